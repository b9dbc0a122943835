#include "engine/camera/CameraDirector.h"

#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace ink {

float easeInOut(float t) {
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

CameraDirector* CameraDirector::main() {
    Camera* c = Camera::main();
    return c ? c->object().get<CameraDirector>() : nullptr;
}

VirtualCamera* CameraDirector::pickLive() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : VirtualCamera::running()) {
        if (!v->isActiveAndEnabled()) continue;
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->raisedOrder() > best->raisedOrder()))
            best = v;
    }
    return best;
}

void CameraDirector::onFirstRun() {
    const Camera* cam = object().get<Camera>();
    output_ = {transform().position().xy(), cam ? cam->orthographicSize : 5};
    // An overlay carried with the picture (a finishing move's) has a camera
    // or two of its own.
    constexpr std::size_t kCarriedCameras = 8;
    carriedCameras_.reserve(kCarriedCameras);
    carried.reserve(carried.size() + 4);
}

void CameraDirector::apply(const CameraState& s) {
    output_ = s;
    const Vec3 p = transform().position();
    transform().setPosition({s.position.x, s.position.y, p.z});
    if (Camera* cam = object().get<Camera>()) cam->orthographicSize = s.orthographicSize;
    std::vector<Camera*>& cams = carriedCameras_;
    for (const Ref<Object>& ref : carried) {
        Object* o = ref.get();
        if (!o) continue;
        const Vec3 at = transform().position();
        o->transform().setPosition(at);
        o->transform().setLocalEuler(transform().localEuler());
        cams.clear();
        o->getAllInChildren<Camera>(cams, true);
        for (Camera* c : cams) c->orthographicSize = s.orthographicSize;
    }
}

void CameraDirector::onLateFrame() {
    const float dt = Engine::current().clock().deltaTime();
    // Cameras on standby are not moved: nobody films through them, and a
    // blend starts from the picture, not from the camera left behind.
    for (VirtualCamera* v : VirtualCamera::running())
        if (v->isActiveAndEnabled()) v->notePriority();

    VirtualCamera* live = pickLive();
    if (!live) return;
    const bool switched = live != live_.get();
    if (switched && started_) live->resumeFromStandby();
    live->updateState(dt);
    if (switched) {
        // The first camera of a scene cuts in; later switches blend from
        // wherever the picture is, even in the middle of another blend.
        const float blend = live->blendIn >= 0 ? live->blendIn : defaultBlend;
        if (started_ && blend > 0) {
            from_ = output_;
            blendElapsed_ = 0;
            blendDuration_ = blend;
        } else {
            blendDuration_ = 0;
        }
        live_ = live;
        started_ = true;
    } else if (blending()) {
        blendElapsed_ += dt;
    }

    const CameraState& to = live->state();
    if (!blending()) {
        blendDuration_ = 0;
        apply(to);
        return;
    }
    const float t = easeInOut(blendElapsed_ / blendDuration_);
    apply({lerp(from_.position, to.position, t), lerp(from_.orthographicSize, to.orthographicSize, t)});
}

INK_COMPONENT(CameraDirector) { c.field("defaultBlend", &CameraDirector::defaultBlend); }

}  // namespace ink
