// The quantity selector in a potion's shop slot: how many the buy button
// buys, shown with their total price on the slot.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"

namespace ink {
class Text;
}  // namespace ink
class SlotItemReferenceHolder;
namespace Items {
class Bottle;
}  // namespace Items

class BottleBuyHandler : public ink::Component {
public:
    // Configured.
    ink::Ref<ink::Text> txtCountBottle;
    // Set when the grid is built.
    Items::Bottle* bottle = nullptr;
    ink::Ref<SlotItemReferenceHolder> sirh;
    int count = 1;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        std::vector<ink::Ref<BottleBuyHandler>> buyHandlers{};
    };
    // The selectors running in the scene. Each registers while active and
    // leaves alone, so a selector hidden with its screen takes no other
    // selector out with it.
    static constexpr ink::SessionValue<&ScenePart::buyHandlers> buyHandlers{};

    void onActivate() override;
    void onDeactivate() override;

    static BottleBuyHandler* GetHandler(const Items::Bottle* bottle);
    void AddBottle();
    // Never below 1.
    void SubBottle();
    void Reset();
    void refreshView();
};
