#include "game/enemies/NewGun.h"

#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "game/core/EventSystem.h"
#include "game/enemies/EnemyBullet.h"

INK_COMPONENT(NewGun) { c.field("bullet", &NewGun::bullet); }

INK_COMPONENT(EnemyBullet) {
    c.field("speed", &EnemyBullet::speed);
    c.op("WeapBack", &EnemyBullet::WeapBack);
}

void NewGun::Shot(float damage) {
    EnemyBullet* b = bullet.get();
    if (!b) return;
    b->damage = damage;
    b->WeapBack();
}

// The projectile goes with the gun: a shot cut off in flight by its
// shooter's death would otherwise hang in the air, still armed.
void NewGun::WeaponDestrouy() {
    if (EnemyBullet* b = bullet.get()) scene()->destroy(b->object());
    scene()->destroy(object());
}

void EnemyBullet::onCreate() { collider(); }

// A projectile that waits inactive for its first flight is created only
// when the flight shows it, which may be after the shot that arms it.
ink::CircleCollider* EnemyBullet::collider() {
    if (!my_collider) my_collider = object().get<ink::CircleCollider>();
    return my_collider.get();
}

void EnemyBullet::WeapBack() {
    ink::CircleCollider* c = collider();
    if (!c) {
        ink::log::info("enemyWeapon is missing ");
        return;
    }
    c->setEnabled(true);
}

bool EnemyBullet::armed() const {
    const ink::CircleCollider* c = my_collider.get();
    return c && c->enabled();
}

void EnemyBullet::meet(const ink::Object& other) {
    // Disarmed, it may still report a contact begun in the same step.
    if (!armed() || !other.compareTag("Player")) return;
    collider()->setEnabled(false);
    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, damage);
}

void EnemyBullet::onAreaEnter(ink::Collider& other) { meet(other.object()); }

void EnemyBullet::onCollisionEnter(const ink::Collision& collision) {
    if (collision.object) meet(*collision.object);
}
