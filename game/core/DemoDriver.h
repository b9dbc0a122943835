// Drives the demo scene: pooled hit splashes on a timer, a kill raised and
// heard through the bus, and an image gliding and fading between two points.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/EventKey.h"

namespace ink {
class Image;
}  // namespace ink

class DemoDriver : public ink::Component {
public:
    // Configured.
    float spawnInterval = 0.4f;
    float glideTime = 0.3f;
    ink::Vec3 pointA{-300, 0};
    ink::Vec3 pointB{300, 0};
    ink::Ref<ink::Image> glider;

    // Heard through the bus.
    int kills = 0;
    int expTotal = 0;
    int coinsTotal = 0;
    int plainKills = 0;

    void onFirstRun() override;

    void OnEnemyDestroy(const EnemyDestroyedEventData& data);
    void OnEnemyDestroyPlain();

private:
    ink::Routine splashes();
    ink::Routine glides();
    ink::RoutineHandle glide_;
    ink::RoutineHandle fade_;
};
