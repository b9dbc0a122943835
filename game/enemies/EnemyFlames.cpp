/*
 * Collects the figure's particle systems at creation and stops them on the first Destroy, before
 * the base death begins.
 */
#include "game/enemies/EnemyFlames.h"

#include "engine/scene/Registry.h"

INK_COMPONENT(EnemyFlames) { c.base<Enemy>(); }

void EnemyFlames::onCreate() {
    Enemy::onCreate();
    flames.take(object());
}

void EnemyFlames::Destroy(ink::Vec3 direction) {
    if (isDead()) return;
    flames.putOut();
    Enemy::Destroy(direction);
}
