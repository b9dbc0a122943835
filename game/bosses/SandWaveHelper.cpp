/*
 * Stuns the player on entering the wave's area and pushes them away from the golem while they
 * stay, using the two objects looked up at the first run.
 */
#include "game/bosses/SandWaveHelper.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "game/bosses/BossGolemDesert.h"
#include "game/player/Player.h"

INK_COMPONENT(SandWaveHelper) {}

void SandWaveHelper::onFirstRun() {
    player = scene()->findFirst<Player>();
    boss = scene()->findFirst<BossGolemDesert>();
}

void SandWaveHelper::onAreaEnter(ink::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    if (Player* p = player.get()) p->Stun(kStunSeconds);
}

void SandWaveHelper::onAreaStay(ink::Collider& other) {
    if (!other.object().compareTag("Player")) return;
    Player* p = player.get();
    const BossGolemDesert* b = boss.get();
    if (!p || !b) return;
    // A player at x 3 with the golem at 5 gives -1; equal positions give 1.
    p->Blowing(p->transform().position().x >= b->transform().position().x ? 1.0f : -1.0f);
}
