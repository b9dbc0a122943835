/*
 * Runs the base's first-run setup before its own scaling, so the map's factors apply to values the
 * base has finished with. An enemy already dead by then is left alone.
 */
#include "game/enemies/EnemyDic.h"

#include "engine/scene/Registry.h"
#include "game/core/FightState.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"

namespace {
constexpr float kHealthPerMap = 20;
constexpr float kReachPerMap = -0.2f;
constexpr int kWavesPerDoubling = 100;
}  // namespace

INK_COMPONENT(EnemyDic) { c.base<Enemy>(); }

void EnemyDic::onFirstRun() {
    Enemy::onFirstRun();
    if (isDead()) return;
    if (Stats* st = stat.get())
        ScaleByMap(*st, distanceToAttack, LevelState::mapNumber(), LevelState::isEndless(),
                   FightState::program().currentWave);
}

void EnemyDic::ScaleByMap(Stats& stats, float& reach, int n, bool endless, int wave) {
    const float m = static_cast<float>(n);
    stats.healtPoint += kHealthPerMap * m;
    stats.damage *= m;
    reach += m * kReachPerMap;
    // The test sees health after the map's bonus, and only once: on map 3 that is 60 more.
    if (!endless || !(stats.healtPoint < static_cast<float>(wave))) return;
    // A partial hundred past the first counts as a full one.
    const int doublings = wave > kWavesPerDoubling ? (wave - 1) / kWavesPerDoubling : 0;
    // Wave 100 gives no doubling, 101 to 200 one, and 250 gives 249 / 100 = 2, so fourfold health.
    for (int i = 0; i < doublings; ++i) stats.healtPoint *= 2;
}
