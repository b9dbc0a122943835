// The advertising service as the game sees it: started once with the
// application key, asked whether an advertisement of a kind is ready, told to
// show one. A real network's SDK goes behind this face; the default is the
// local stand-in (HouseAds), which shows the game's own house panels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"

namespace ink {

enum class AdKind { Interstitial, Video };

struct AdStart {
    // The application's key with the network (a setting of the game).
    std::string appKey;
    std::vector<AdKind> kinds{AdKind::Interstitial, AdKind::Video};
    // Whether the player consented to advertisements chosen for them. A
    // declined consent still gets advertisements, never personalised ones.
    bool personalised = false;
};

class AdService {
public:
    virtual ~AdService() = default;
    // Skips the network's own location-permission question.
    virtual void disableLocationCheck() = 0;
    virtual void initialize(const AdStart& start) = 0;
    virtual bool initialized() const = 0;
    virtual bool isLoaded(AdKind kind) const = 0;
    // Shows one if one is ready; else nothing.
    virtual void show(AdKind kind) = 0;
    // Whether the service loads the next advertisement of a kind by itself.
    virtual void setAutoCache(AdKind kind, bool on) = 0;
    virtual void cache(AdKind kind) = 0;
    // An advertisement is on the screen.
    virtual bool showing() const = 0;

    // The frame loop, for a service that draws in the game's scenes.
    virtual void frame(Engine&) {}
    virtual void sceneLoaded(Engine&) {}
};

// Carries the run's advertising service through the frame.
class AdsModule : public EngineModule {
public:
    explicit AdsModule(std::unique_ptr<AdService> service) : service_(std::move(service)) {}
    AdService& service() { return *service_; }
    void beginFrame() override { service_->frame(Engine::current()); }
    void sceneLoaded(Scene&) override { service_->sceneLoaded(Engine::current()); }

private:
    std::unique_ptr<AdService> service_;
};

// The running engine's service; nullptr for a run without one (headless
// runs, most tests).
AdService* ads();

}  // namespace ink
