/*
 * Runs a blade through a cycle of fall, hit and return. Activation stores the return point and
 * turns gravity on; a collision or an area contact leads to OnSpellHit, which starts the delayed
 * return. The return turns gravity off, and only the next activation turns it on again. The body
 * is optional: without one the blade is still put back, but nothing here makes it fall.
 */
#include "game/weapons/WeaponSpell.h"

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "game/effects/SpecialEffect3.h"
#include "game/items/ItemSprite.h"
#include "game/weapons/ColdWeapon.h"

INK_COMPONENT(WeaponSpell) {
    c.base<Spells>();
    c.field("particle", &WeaponSpell::particle);
    c.field("effectPosition", &WeaponSpell::effectPosition);
    c.field("collider_on", &WeaponSpell::collider_on);
}
INK_COMPONENT(ShovelSpell) { c.base<WeaponSpell>(); }

void WeaponSpell::onCreate() {
    Spells::onCreate();
    body = object().get<ink::Body>();
}

void WeaponSpell::onFirstRun() {
    Spells::onFirstRun();
    // Creation has switched the collider off, so the configured state can only be applied
    // afterwards, here.
    if (ink::Collider* c = coll.get()) c->setEnabled(collider_on);
}

void WeaponSpell::onActivate() {
    parentpos = transform().position();
    if (ink::Body* b = body.get()) b->setGravityScale(kFallGravityScale);
}

void WeaponSpell::onCollisionEnter(const ink::Collision& collision) {
    if (collision.object) OnSpellHit(*collision.object);
}

// A blade made a trigger, so that it never shoves the figures it cuts,
// reports areas instead; it comes back from them all the same.
void WeaponSpell::onAreaEnter(ink::Collider& other) { OnSpellHit(other.object()); }

void WeaponSpell::OnSpellHit(ink::Object& other) {
    // Only an object with exactly this name sets off the explosion; any other contact just sends
    // the blade back.
    if (other.name() == "Bridge Foreground")
        if (SpecialEffect3* fx = SpecialEffect3::Instance())
            if (ink::Object* at = effectPosition.get()) fx->Explosion(at->transform().position(), particle);
    startRoutine(Comback());
}

ink::Routine WeaponSpell::Comback() {
    co_await ink::WaitGame{kReturnDelay};
    transform().setPosition(parentpos);
    transform().setEuler({0, 0, -180});
    if (ink::Body* b = body.get()) {
        b->setGravityScale(0);
        // Weightless but still moving would drift off its rest.
        b->setVelocity({0, 0});
    }
}

void ShovelSpell::onFirstRun() {
    WeaponSpell::onFirstRun();
    ink::log::info("Start Shovel");
}

// Borrows the look of the player's current blade. If any link is missing (scene, player, weapon,
// sprite or own renderer), the present look stays.
void ShovelSpell::GetSprite() {
    ink::Scene* s = scene();
    ink::Object* player = s ? s->find("Player") : nullptr;
    const ColdWeapon* blade = player ? player->getInChildren<ColdWeapon>(true) : nullptr;
    const WeaponSprite* look = blade ? blade->GetWeaponSprite() : nullptr;
    ink::ShapeRenderer* own = object().getInChildren<ink::ShapeRenderer>(true);
    if (look && own) look->applyTo(*own);
}
