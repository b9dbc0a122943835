// Watches the player over a run for the run's summary: the lowest health it
// fell to, the longest stretch in which its input asked to move and it
// stayed where it was (a sign of a fighter stuck on something), and the
// frames of finishing moves that lost a fighter from the close-up.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

namespace ink {
class Camera;
class Object;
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
    // Frames drawn during finishing moves with the player's or the victim's
    // torso outside the middle 80 % of the view that drew it.
    int finisherOffscreenFrames() const { return offscreenFrames_; }

    // The fighter's root body: the torso, else the hip, else the object.
    static ink::Vec2 torsoCentre(const ink::Object& fighter);
    // Whether `p` lies in the middle `share` of the camera's view, in width
    // and in height.
    static bool insideMiddle(const ink::Camera& cam, ink::Vec2 p, float share);

private:
    // After drawing, when the cameras have made their moves of the frame.
    ink::Routine watchDrawnFrames();
    void checkFinishingFrame();

    ink::Ref<Player> player_;
    int direction_ = 0;   // asked: -1 left, 1 right, 0 none
    float furthest_ = 0;  // x the current stretch has got to
    float stretch_ = 0;   // its length so far, game seconds
    float longest_ = 0;
    float minHealth_ = 0;
    int offscreenFrames_ = 0;
};
