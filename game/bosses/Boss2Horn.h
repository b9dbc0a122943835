// The horns of a horned boss. A blow that comes down on them dazes the boss
// for a while (asleep, the horns recoloured); every fourth counted blow
// makes it kick at once.
#pragma once

#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

namespace ink {
class ShapeRenderer;
}  // namespace ink

class BossEnemy;

class Boss2Horn : public ink::Component {
public:
    // Configured per instance.
    float zatup = 1.5f;  // length of the daze, game seconds
    ink::Color normal{0.85f, 0.8f, 0.7f, 1};
    ink::Color damaged{0.9f, 0.2f, 0.1f, 1};
    ink::Ref<BossEnemy> boss;

    // Collected at creation: every shape in the horns' subtree.
    std::vector<ink::Ref<ink::ShapeRenderer>> horns;
    // Counted blows since the last kick.
    int gainedDamage = 0;
    bool isStupid = false;

    void onCreate() override;
    // The horns' trigger area: a blade entering it from above.
    void onAreaEnter(ink::Collider& other) override;

    // Dazes the boss for `howLong` game seconds, unless it is stunned.
    void IsStupid(float howLong);
    ink::Routine Stupid(float t);
    void ChangeHornsColor(ink::Color c);
};
