// The local stand-in for an advertising network: its "advertisements" are
// the game's own full-screen house panels (tips, the endless mode), shown in
// turn. A panel holds the game still while it is up, can be closed once it
// has been up a few real seconds, and is put back into the next scene when
// a scene loads under it (the menus load one right after asking). It calls
// itself ready only when its own cap allows, at most one panel per interval;
// the game's cadence of asking stays the game's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {

class Object;

struct HouseAdsOptions {
    // Real seconds from the start of one panel until the next is ready.
    float minSecondsBetween = 90;
    // Real seconds a panel stays up before its close button works.
    float closableAfter = 3;
    // Templates of the panels, shown in this order and round again. Each has
    // a HouseAdPanel and a button named "Btn Close" calling its Close.
    std::vector<std::string> panels{"Ads/HouseTips", "Ads/HouseEndless"};
};

class HouseAds : public AdService {
public:
    explicit HouseAds(HouseAdsOptions options = {}) : options_(std::move(options)) {}
    void configure(HouseAdsOptions options) { options_ = std::move(options); }
    const HouseAdsOptions& options() const { return options_; }

    void disableLocationCheck() override { locationCheckDisabled_ = true; }
    void initialize(const AdStart& start) override;
    bool initialized() const override { return initialized_; }
    bool isLoaded(AdKind kind) const override;
    void show(AdKind kind) override;
    void setAutoCache(AdKind, bool) override {}
    // The panels are the game's own: there is nothing to fetch.
    void cache(AdKind) override {}
    bool showing() const override { return showing_; }
    void frame(Engine& engine) override;
    void sceneLoaded(Engine& engine) override;

    // Whether the shown panel's close button works yet, and the whole
    // seconds until it does (0 once it does).
    bool closable() const;
    int secondsToClose() const;
    // The close button: the panel goes and the game runs on.
    void close();

    const AdStart& started() const { return start_; }
    bool locationCheckDisabled() const { return locationCheckDisabled_; }
    // Panels shown since the service was made.
    int shownCount() const { return shownCount_; }
    // The panel on the screen, if any.
    Object* panel() const { return panel_.get(); }

private:
    void place(Engine& engine);
    // The close button: working or not, and its countdown on its label.
    void showCloseButton();
    void release(Engine& engine);

    HouseAdsOptions options_;
    AdStart start_;
    bool initialized_ = false;
    bool locationCheckDisabled_ = false;
    bool showing_ = false;
    bool pauseHeld_ = false;
    // Real time of the last panel's start; below 0 before the first.
    double shownAt_ = -1;
    // The panel on the screen, and the one whose turn is next.
    std::size_t current_ = 0;
    std::size_t next_ = 0;
    int shownCount_ = 0;
    // The seconds the close button's label counts now; -1 before it has.
    int shownCountdown_ = -1;
    Ref<Object> panel_;
};

// The component of a house panel: its close button calls Close.
class HouseAdPanel : public Component {
public:
    void Close();
};

}  // namespace ink
