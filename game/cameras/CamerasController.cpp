/*
 * Chooses the view by virtual camera priority: a switch raises its camera to 10, or 11 for the
 * shaking copy, and puts the ones it replaces at 9. First run publishes the configured and found
 * cameras as scene-lifetime session values, which the static switches read. A shake raises the
 * copy, waits, then hands back to the group camera.
 */
#include "game/cameras/CamerasController.h"

#include <iterator>

#include "engine/camera/CameraConfiner.h"
#include "engine/camera/CameraDirector.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"

using ink::Ref;
using ink::VirtualCamera;

namespace {

constexpr float kBlendSeconds = 1.1f;

// A camera that is unset or gone is skipped, so a scene may lack some of them.
void setPriority(const Ref<VirtualCamera>& cam, int p) {
    if (VirtualCamera* c = cam.get()) c->setPriority(p);
}

VirtualCamera* cameraOn(const char* name) {
    ink::Object* o = ink::find(name);
    VirtualCamera* c = o ? o->get<VirtualCamera>() : nullptr;
    if (!c) ink::log::info(std::string("CamerasController: no virtual camera on \"") + name + "\"");
    return c;
}

}  // namespace

void CamerasController::onFirstRun() {
    vcam1Group = m_Vcam1Group;
    vcam1GroupNoise = m_Vcam1GroupNoise;
    player = ink::scene().findWithTag("Player");
    targetGroup = ink::find("Target Group");
    vcam1 = cameraOn("CM vcam1");
    vcamNoise = cameraOn("CM vcam1 Noise");
    instance = this;

    if (ink::CameraDirector* d = ink::CameraDirector::main()) d->defaultBlend = kBlendSeconds;
    fitRig();
}

void CamerasController::fitRig() {
    ink::Object* camCollider = ink::find("Cam Collider");
    ink::Object* p = player.get();
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        ink::Object& child = *object().child(i);
        // Only direct children are visited. A follow target already set is kept, while a
        // confiner's shape is replaced whenever the scene has a "Cam Collider".
        if (auto* v = child.get<VirtualCamera>(); v && !v->follow && p) v->follow = p;
        if (auto* c = child.get<ink::CameraConfiner>(); c && camCollider) c->boundingShape = camCollider;
    }
}

void CamerasController::SwitchToPlayerTarget() {
    if (framingHeld) return;
    setPriority(vcam1, 10);
    setPriority(vcam1Group, 9);
    setPriority(vcam1GroupNoise, 9);
}

void CamerasController::SwitchToGroupTarget(ink::Object* secondTarget) {
    if (framingHeld) return;
    ink::Object* p = player.get();
    // Called every frame while a boss keeps the player framed: the lists
    // keep their room, so this allocates nothing after the first call.
    const ink::TargetGroup::Target entries[2] = {{p ? p->findPath("Bones/Hip") : nullptr, 1.0f, 5.5f},
                                                 {secondTarget, 0.7f, 4.1f}};
    if (ink::Object* g = targetGroup.get())
        if (auto* tg = g->get<ink::TargetGroup>()) tg->targets.assign(std::begin(entries), std::end(entries));
    targets.assign(std::begin(entries), std::end(entries));
    // The shaking copy is left alone here: during a shake it stays at 11, so calls that raise this
    // camera to 10 each frame do not cut the shake short.
    setPriority(vcam1Group, 10);
    setPriority(vcam1, 9);
}

void CamerasController::SwitchToGroupTargetNoise() {
    if (framingHeld) return;
    setPriority(vcam1GroupNoise, 11);
    setPriority(vcam1Group, 9);
    setPriority(vcam1, 9);
}

void CamerasController::Shake(float duration) {
    VirtualCamera* group = vcam1Group.get();
    CamerasController* self = instance.get();
    // A priority above 9 means the group camera is raised. After SwitchToPlayerTarget it is 9, so
    // a shake asked for then is dropped.
    if (!group || !self || group->priority <= 9 || framingHeld) return;
    self->startRoutine(StartShake(duration));
}

ink::Routine CamerasController::StartShake(float duration) {
    SwitchToGroupTargetNoise();
    co_await ink::WaitGame{duration};
    setPriority(vcam1GroupNoise, 9);
    setPriority(vcam1Group, 10);
}

INK_COMPONENT(CamerasController) {
    c.field("m_Vcam1Group", &CamerasController::m_Vcam1Group);
    c.field("m_Vcam1GroupNoise", &CamerasController::m_Vcam1GroupNoise);
}
