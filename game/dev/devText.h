// The level readout for developers: once a second while the level runs, its
// label shows whether the map was completed before, the live and killed
// enemies, the bodies lying in the scene, the enemies still queued, and the
// player's level and experience. It acts only with --dev; without it the
// label keeps its authored text.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"
#include "game/core/GameSession.h"

namespace ink {
class Text;
}

class devText : public ink::Component {
public:
    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<devText> Instance{};
        ink::Ref<ink::Text> thisText{};
    };
    static constexpr ink::SessionValue<&ScenePart::Instance> Instance{};
    // The label on this object, taken at first run.
    static constexpr ink::SessionValue<&ScenePart::thisText> thisText{};

    void onCreate() override;
    void onFirstRun() override;
    void onActivate() override;

    // The text the label shows, from the game's counters as they are now.
    static std::string Readout();

private:
    ink::Routine Refresh();
};
