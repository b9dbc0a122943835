// The dead-body holder: every dying enemy hands its body over, which takes
// it off the battleground; the holder keeps the newest eight bodies and
// counts the deaths of the map.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"
#include "game/enemies/BodyHolder.h"

namespace ink {
class AudioSource;
class Object;
}  // namespace ink

class PullOfDeath : public BodyHolder {
public:
    // Bodies received, oldest first.
    std::vector<ink::Ref<ink::Object>> Body;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<ink::Object> parent{};
        int bodys{0};
        int DeathForAllTime{0};
    };
    // The holder's own object; bodies are moved under it.
    static constexpr ink::SessionValue<&ScenePart::parent> parent{};
    // Bodies held now.
    static constexpr ink::SessionValue<&ScenePart::bodys> bodys{};  // spelling kept: the game's own name
    // Enemies that died since the holder started.
    static constexpr ink::SessionValue<&ScenePart::DeathForAllTime> DeathForAllTime{};
    // More bodies than this and the oldest goes, one per half second.
    static constexpr int kMaxBodies = 8;
    // Bodies a fight hands over faster than the oldest go.
    static constexpr std::size_t kRoomForBodies = 64;

    void onCreate() override;
    void onFirstRun() override;

    // Moves a dying enemy's object under the holder and counts it.
    void GetBody(ink::Object* enemi) override;

    ink::Routine BodyCount();
};

// Holds one-shot sound objects; while it holds any, their sounds play at
// half speed.
class OneShotPull : public ink::Component {
public:
    // Child objects seen in the last frame.
    int sound = 0;

    void onFrame() override;

private:
    std::vector<ink::AudioSource*> sources_;
};
