// A boss's shield. A blow on it from the side the boss faces pins the boss
// in place for a moment and, from the player's blade, throws sparks.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

namespace ink {
class Collider;
class Template;
}  // namespace ink

class BossShild : public ink::Component {  // spelling kept: content names the class so
public:
    // Configured per instance.
    // Shown for a moment after a blocked blow.
    ink::Ref<ink::Object> pipka;
    // The boss object, with its BossEnemy and its body.
    ink::Ref<ink::Object> Boss;
    ink::Template* sparks = nullptr;

    // Taken at creation: the shield's own collider.
    ink::Ref<ink::Collider> ShildColl;

    void onCreate() override;
    void onAreaEnter(ink::Collider& other) override;

    void SpawnSparks();
    // Lets the boss go again after the pin.
    ink::Routine Pipkaoff();
};
