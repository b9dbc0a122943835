#include "game/player/RunWatch.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/enemies/Enemy.h"
#include "game/finishing/FinishingSystem.h"
#include "game/player/InputJoystick.h"
#include "game/player/Player.h"

INK_COMPONENT(RunWatch) {}

RunWatch* RunWatch::attach(ink::Scene& scene) {
    ink::Object* p = scene.findWithTag("Player");
    if (!p || !p->get<Player>()) return nullptr;
    if (RunWatch* w = p->get<RunWatch>()) return w;
    return &p->add<RunWatch>();
}

void RunWatch::onFirstRun() {
    player_ = object().get<Player>();
    if (const Player* p = player_.get()) minHealth_ = p->currentHealthPoints;
    startRoutine(watchDrawnFrames());
}

ink::Routine RunWatch::watchDrawnFrames() {
    for (;;) {
        co_await ink::EndOfFrame{};
        checkFinishingFrame();
    }
}

ink::Vec2 RunWatch::torsoCentre(const ink::Object& fighter) {
    const ink::Object* hip = fighter.findPath("Bones/Hip");
    if (const Enemy* e = fighter.get<Enemy>(); e && e->hip) hip = e->hip.get();
    const ink::Object* torso = hip ? hip->findChild("Torso") : nullptr;
    const ink::Object* part = torso ? torso : hip ? hip : &fighter;
    if (const ink::Collider* c = part->get<ink::Collider>()) return c->worldCenter();
    return part->transform().position().xy();
}

bool RunWatch::insideMiddle(const ink::Camera& cam, ink::Vec2 p, float share) {
    const ink::Vec2 c = cam.transform().position().xy();
    const float halfH = cam.orthographicSize * share;
    const float halfW = halfH * ink::Camera::aspect;
    return std::abs(p.x - c.x) <= halfW && std::abs(p.y - c.y) <= halfH;
}

// The victim is drawn by the finishing overlay while it is up, the player
// by the main camera; each is judged by the camera that drew it. The count
// runs from the start of the move until the player has its own controller
// back, which is when the move stops being a move.
void RunWatch::checkFinishingFrame() {
    constexpr float kMiddle = 0.8f;
    const FinishingSystem* fs = FinishingSystem::instance.get();
    const Finishable* victim = fs ? fs->victim() : nullptr;
    const ink::Camera* main = ink::Camera::main();
    if (!victim || !main) return;
    const ink::Camera* overlay = fs->overlayCamera();
    if (!overlay || !overlay->isActiveAndEnabled()) overlay = main;
    const bool playerIn = insideMiddle(*main, torsoCentre(object()), kMiddle);
    const bool victimIn = insideMiddle(*overlay, torsoCentre(victim->object()), kMiddle);
    if (!playerIn || !victimIn) ++offscreenFrames_;
}

// The move asked for is along the ground, so only x counts: a fighter that
// jumps in place against an obstacle is still stuck. Moving means getting
// 0.1 m further in the asked direction than the stretch has been: a fighter
// pressed against a wall rocks back and forth by more than that each time
// its step is undone, without getting anywhere.
void RunWatch::onFrame() {
    const Player* p = player_.get();
    if (!p) return;
    minHealth_ = std::min(minHealth_, p->currentHealthPoints);

    const float ask = InputJoystick::getHorizontal();
    const int dir = ask > 0 ? 1 : ask < 0 ? -1 : 0;
    const float x = transform().position().x;
    if (dir == 0) {
        direction_ = 0;
        return;
    }
    if (dir != direction_ || dir * (x - furthest_) >= kStuckDistance) {
        direction_ = dir;
        furthest_ = x;
        stretch_ = 0;
        return;
    }
    stretch_ += ink::clock().deltaTime();
    longest_ = std::max(longest_, stretch_);
}
