// The soul of a dead enemy: a pooled copy that flies from where the enemy
// fell to the player's melee weapon along a wavy path, fades as it arrives
// and hides itself, which frees the copy for the next kill.
#pragma once

#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Object;
class ShapeRenderer;
}  // namespace ink

class Spirit : public ink::Component {
public:
    // Configured: key times along the path (0 at the weapon, 1 at the
    // start) and two sets of vertical offsets (m) at those times; a flight
    // takes the second set for good five times out of eight.
    std::vector<float> timeKeys;
    std::vector<float> valueKeys;
    std::vector<float> valueKeys2;

    void onCreate() override;
    // A pooled soul's path room, made while the pool fills.
    void onWarm() override;
    void onActivate() override;
    void onFrame() override;

    // Deactivates the soul: back in its pool.
    void Hide();

private:
    // A path coordinate as a function of the path parameter: smooth through
    // its keys, holding the end values outside them.
    struct Curve {
        std::vector<std::pair<float, float>> keys;  // (time, value), by time
        void addKey(float time, float value);
        void moveKey(std::size_t index, float time, float value);
        float evaluate(float time) const;
    };

    Curve ax, ay;
    float dist = 0;
    float t = 0;      // path parameter, 1 at the start down to 0 at the weapon
    float speed = 0;  // path parameter per second
    ink::Ref<ink::Object> target;
    ink::Ref<ink::ShapeRenderer> sprite_;
};
