/*
 * Gives a thrown boulder two endings that share one clock. A routine started at the first run
 * removes the object after its lifetime, and a hit on the player bursts it earlier. Bursting only
 * hides the boulder and stops its physics, so the same routine still clears it away: a hit after 1
 * s leaves 2 s for the effect.
 */
#include "game/bosses/Boulder.h"

#include "engine/audio/AudioClip.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "game/cameras/CamerasController.h"
#include "game/core/EventSystem.h"
#include "game/sound/SoundManager.h"

namespace {
constexpr float kShake = 1.5f;
}

INK_COMPONENT(Boulder) {
    c.field("splinters", &Boulder::splinters);
    c.field("effector", &Boulder::effector);
    c.field("effect", &Boulder::effect);
    c.field("breakBoulder", &Boulder::breakBoulder);
    c.field("damage", &Boulder::damage);
}

// Off until the boulder breaks: content cannot author a component disabled.
void Boulder::onCreate() {
    if (ink::PointForceField* field = effector.get()) field->setEnabled(false);
}

void Boulder::onFirstRun() { startRoutine(Life()); }

ink::Routine Boulder::Life() {
    if (ink::Object* e = effect.get()) e->setActive(false);
    co_await ink::WaitGame{kLifetime};
    scene()->destroy(object());
}

void Boulder::onCollisionEnter(const ink::Collision& collision) {
    // Contacts with anything but the player leave the boulder rolling. The broken_ test keeps a
    // second contact from dealing the damage twice.
    if (broken_ || !collision.object || !collision.object->compareTag("Player")) return;
    Break();
}

void Boulder::Break() {
    broken_ = true;
    for (auto& s : splinters)
        if (ink::Object* o = s.get()) o->setActive(true);
    if (auto* sprite = object().get<ink::ShapeRenderer>()) sprite->setEnabled(false);
    if (auto* body = object().get<ink::Body>()) body->setSimulated(false);
    if (auto* collider = object().get<ink::Collider>()) collider->setEnabled(false);
    if (ink::PointForceField* field = effector.get()) {
        // Both switches are needed: onCreate disabled the component, and content may also keep its
        // object inactive.
        field->setEnabled(true);
        field->object().setActive(true);
        // Out of the boulder, so the push outlives neither more nor less than
        // its own short time, whatever becomes of the boulder.
        ink::Object& holder = field->object();
        // A field that sits on the boulder itself stays there, since destroying its holder would
        // take the boulder and its routine along.
        if (&holder != &object()) {
            holder.setParent(nullptr, /*keepWorld=*/true);
            scene()->destroy(holder, kEffectorLifetime);
        }
    }
    if (ink::Object* e = effect.get()) e->setActive(true);
    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, damage);
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlaySingle(breakBoulder);
    // Does nothing unless the group camera is raised at this moment.
    CamerasController::Shake(kShake);
}
