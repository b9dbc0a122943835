/*
 * A one-time routine fires the animator's Play trigger, while a separate per-frame check wraps the
 * position.
 */
#include "game/enemies/DesertMonster.h"

#include "engine/animation/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

INK_COMPONENT(DesertMonster) { c.field("delay", &DesertMonster::delay).range(0, 600); }

void DesertMonster::onFirstRun() { startRoutine(Begin()); }

ink::Routine DesertMonster::Begin() {
    co_await ink::WaitGame{delay};
    if (ink::Animator* a = object().get<ink::Animator>()) a->setTrigger("Play");
}

void DesertMonster::onFrame() {
    const ink::Vec3 p = transform().position();
    // Reappearing at 88, far right of -80, cannot trigger another wrap next frame.
    if (p.x < kLeftEdge) transform().setPosition({kRightEdge, p.y, p.z});
}
