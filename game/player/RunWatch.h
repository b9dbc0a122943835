// Watches the player over a run for the run's summary: the lowest health it
// fell to, and the longest stretch in which its input asked to move and it
// stayed where it was (a sign of a fighter stuck on something).
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Scene;
}  // namespace ink

class Player;

class RunWatch : public ink::Component {
public:
    // Getting less than this further along the ground (m) is not moving.
    static constexpr float kStuckDistance = 0.1f;

    void onFirstRun() override;
    void onFrame() override;

    // Puts a watch on the scene's player; nullptr without one.
    static RunWatch* attach(ink::Scene& scene);

    // Game seconds.
    float longestStuck() const { return longest_; }
    float minHealth() const { return minHealth_; }

private:
    ink::Ref<Player> player_;
    int direction_ = 0;   // asked: -1 left, 1 right, 0 none
    float furthest_ = 0;  // x the current stretch has got to
    float stretch_ = 0;  // its length so far, game seconds
    float longest_ = 0;
    float minHealth_ = 0;
};
