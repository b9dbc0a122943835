/*
 * Works out where a virtual camera stands and how much it shows. An update picks a target and
 * size, damps towards the target, confines the result and adds noise last; `base_` carries the
 * noise-free position from frame to frame, while `state_` is what the director reads. A shared
 * counter stamps each raise to settle ties, and a shared roster lists the active cameras.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraConfiner.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/TargetGroup.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"

namespace ink {
namespace {
std::uint64_t g_raiseCounter = 0;
std::vector<VirtualCamera*>& roster() {
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}
}  // namespace

INK_STATIC_RESET(VirtualCamera) { g_raiseCounter = 0; }

const std::vector<VirtualCamera*>& VirtualCamera::running() { return roster(); }

struct VirtualCameraRoster {
    static void join(VirtualCamera& v) {
        auto& r = roster();
        if (std::find(r.begin(), r.end(), &v) == r.end()) r.push_back(&v);
    }
    // A leave may come without its join (see Component.h), so a miss is fine.
    static void leave(VirtualCamera& v) { std::erase(roster(), &v); }
};

void VirtualCamera::markRaised() {
    seenPriority_ = priority;
    raised_ = ++g_raiseCounter;
}

void VirtualCamera::setPriority(int p) {
    // Setting the same priority again does not raise the camera. Both values are compared: after a
    // direct write of 20 over a seen 10, setPriority(10) must still restore 10.
    if (p == seenPriority_ && p == priority) return;
    priority = p;
    markRaised();
}

void VirtualCamera::onActivate() { markRaised(); }

void VirtualCamera::notePriority() {
    if (priority != seenPriority_) markRaised();
}

void VirtualCamera::updateState(float dt) {
    notePriority();

    Vec2 target = transform().position().xy();
    float size = orthographicSize;
    if (Object* f = follow.get()) {
        target = f->transform().position().xy();
        if (const TargetGroup* g = f->get<TargetGroup>()) {
            Vec2 lo, hi;
            if (g->bounds(lo, hi)) {
                target = (lo + hi) * 0.5f;
                const float halfH = (hi.y - lo.y) * 0.5f;
                // The size is a half height, so the width is divided by the aspect. A 16 by 4
                // group at aspect 2 needs max(2, 8 / 2) = 4, or 4.4 with the default padding.
                const float halfW = (hi.x - lo.x) * 0.5f / std::max(Camera::aspect, 0.1f);
                size = std::clamp(std::max(halfH, halfW) * groupPadding, minOrthographicSize, maxOrthographicSize);
            }
        }
        target += followOffset;
    }

    // A first or resumed placement snaps to the target, as does zero damping. When only dt is
    // zero, `base_` stays put, so a paused frame does not cut the damping short.
    if (!placed_ || damping <= 0 || dt <= 0) {
        if (!placed_ || damping <= 0) base_ = target;
        velocity_ = {};
        placed_ = true;
    } else {
        base_ = smoothDamp(base_, target, velocity_, damping, dt);
    }
    // Confining `base_` itself makes the next damping step start from the confined position, not
    // from one beyond the bounds.
    if (const CameraConfiner* c = object().get<CameraConfiner>(); c && c->isActiveAndEnabled())
        base_ = c->confine(base_, size);

    // The camera's own object stands where it films, shake left out.
    const Vec3 own = transform().position();
    // With nothing to follow, the object's own position is the input, so writing the confined
    // result back would lose where it was placed.
    if (follow) transform().setPosition({base_.x, base_.y, own.z});

    state_.position = base_;
    state_.orthographicSize = size;
    // Noise goes into the state alone; in `base_` it would feed the next frame's damping.
    if (const CameraNoise* n = object().get<CameraNoise>(); n && n->isActiveAndEnabled())
        state_.position += n->offset(Engine::current().clock().time());
}

INK_COMPONENT(VirtualCamera) {
    c.whileActive(&VirtualCameraRoster::join, &VirtualCameraRoster::leave);
    c.field("priority", &VirtualCamera::priority);
    c.field("follow", &VirtualCamera::follow);
    c.field("followOffset", &VirtualCamera::followOffset);
    c.field("blendIn", &VirtualCamera::blendIn);
    c.field("damping", &VirtualCamera::damping);
    c.field("orthographicSize", &VirtualCamera::orthographicSize);
    c.field("groupPadding", &VirtualCamera::groupPadding);
    c.field("minOrthographicSize", &VirtualCamera::minOrthographicSize);
    c.field("maxOrthographicSize", &VirtualCamera::maxOrthographicSize);
}

}  // namespace ink
