// Registration of the small weapon kinds that have no code of their own.
#include "engine/animation/Animator.h"
#include "engine/scene/Registry.h"
#include "game/weapons/PlayerBullet.h"
#include "game/weapons/WeaponCluster.h"

INK_COMPONENT(PlayerBullet) { c.base<Weapon>(); }

INK_COMPONENT(WeaponCluster) {
    c.field("animator", &WeaponCluster::animator);
    c.field("Spell", &WeaponCluster::Spell);
}
