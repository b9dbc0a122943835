// A virtual camera: where the main camera would stand and how much it would
// show. The director films through the live one, the one of highest
// priority, ties going to the one raised last. On the same object a
// `CameraConfiner` keeps its view inside a shape and a `CameraNoise` shakes
// it. Following an object with a `TargetGroup` frames the whole group.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {

class Object;

struct CameraState {
    Vec2 position;
    float orthographicSize = 5;
};

class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Object> follow;
    Vec2 followOffset{};
    // Seconds the camera takes to catch up with its target; 0 is rigid.
    float damping = 0;
    float orthographicSize = 5;
    // Group framing: the group's extent times this, within these sizes.
    float groupPadding = 1.1f;
    float minOrthographicSize = 2;
    float maxOrthographicSize = 30;
    // Seconds the director blends into this camera when it goes live;
    // negative leaves it to the director. A close-up cuts in fast.
    float blendIn = -1;

    // Changing the priority marks the camera as the latest raised, which
    // wins ties. Writing `priority` directly does too, seen at the next
    // update.
    void setPriority(int p);
    std::uint64_t raisedOrder() const { return raised_; }

    // Where the camera stands this frame, noise included. Only the live
    // camera is kept up to date: a camera on standby keeps the state of its
    // last live frame.
    const CameraState& state() const { return state_; }
    // Sees a priority written directly since the last frame.
    void notePriority();
    // The director moves the live camera once per frame.
    void updateState(float deltaTime);
    // Going live after standby: the camera did not follow its target while
    // nobody filmed through it, so its next update places it on the target
    // instead of damping from where it was left. The director's blend hides
    // the jump.
    void resumeFromStandby() { placed_ = false; }

    void onActivate() override;

    // The running virtual cameras, in the order they became active. Each
    // joins on activation and leaves on deactivation, so the director never
    // walks the scene to find them.
    static const std::vector<VirtualCamera*>& running();

private:
    friend struct VirtualCameraRoster;
    void markRaised();
    CameraState state_;
    Vec2 velocity_{};
    Vec2 base_{};
    bool placed_ = false;
    int seenPriority_ = 0;
    std::uint64_t raised_ = 0;
};

}  // namespace ink
