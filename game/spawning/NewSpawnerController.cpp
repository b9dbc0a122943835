#include "game/spawning/NewSpawnerController.h"

#include <algorithm>
#include <string>

#include "engine/content/Library.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/core/LevelState.h"
#include "game/enemies/Enemy.h"
#include "game/spawning/Battleground.h"

namespace {
// More live enemies than any battleground holds, and more in one map than a
// run could fight: past these a number is a slip of the keyboard.
constexpr int kMostAtOnce = 1000;
constexpr int kMostPerMap = 100000;
// Copies made ahead per spawner point; a point with more enemies copies the
// rest as it goes.
constexpr int kWarmPerPoint = 16;

std::string templateOf(Wrag kind) { return "Enemies/" + ink::enumName(kind); }
}  // namespace

INK_COMPONENT(NewSpawner) {
    c.field("enanies", &NewSpawner::enanies);
    // The point copies its enemy in the middle of play: a broken one must
    // stop the scene from loading, not leave the queue empty.
    c.check([](NewSpawner& s, ink::LoadContext& ctx) {
        ctx.field = "NewSpawner.enanies";
        ink::requireTemplate(templateOf(s.enanies), ctx);
    });
}

INK_COMPONENT(NewSpawnerController) {
    c.field("EnamyRanked", &NewSpawnerController::EnamyRanked);
    c.field("MaxEnemyOneTime", &NewSpawnerController::MaxEnemyOneTime).range(0, kMostAtOnce);
    c.check([](NewSpawnerController& s, ink::LoadContext& ctx) {
        if (s.MaxEnemyOneTime <= 0)
            ctx.fail("NewSpawnerController.MaxEnemyOneTime", "the cap on live enemies must be at least 1");
        // An empty list is the endless map's way (its waves come from elsewhere);
        // a campaign map refuses it in Map's own check.
        long long total = 0;
        for (const EnemyCluster& cluster : s.EnamyRanked) total += cluster.count;
        if (total > kMostPerMap)
            ctx.fail("NewSpawnerController.EnamyRanked",
                     "counts add up to " + std::to_string(total) + ", more than " + std::to_string(kMostPerMap));
    });
}

INK_COMPONENT(SpawnerController) {}
INK_COMPONENT(SpawnerEnemies) {}

// --- the spawner point ----------------------------------------------------

void NewSpawner::onCreate() { enemy = scene()->engine().library().load<ink::Template>(templateOf(enanies)); }

void NewSpawner::onFirstRun() {
    if (ink::Object* bg = scene()->find("Battleground")) forge_instanse = bg;
}

bool NewSpawner::templateRank(Rank& out) const {
    if (!enemy) return false;
    const Enemy* e = enemy->root().get<Enemy>();
    if (!e) return false;
    out = e->ranked;
    return true;
}

void NewSpawner::Spawn() {
    if (!enemy) return;
    scene()->instantiate(*enemy, transform().position(), transform().euler(), forge_instanse.get());
    count_enemy -= 1;
    Battleground::Child += 1;
    NewSpawnerController::AllCurrentEnemies -= 1;
}

// --- the controller ---------------------------------------------------------

void NewSpawnerController::onCreate() {
    battleground = scene()->find("Battleground");
    SpawnerCount = static_cast<int>(object().childCount());
    TotalEnemiesForMap = 0;
    for (const EnemyCluster& c : EnamyRanked) TotalEnemiesForMap += c.count;
    AllCurrentEnemies = TotalEnemiesForMap;
}

void NewSpawnerController::onFirstRun() {
    distribute();
    // Each point's enemies are copied now, while the map starts, rather
    // than one by one in the middle of the fight.
    for (auto& ref : Spawners)
        if (NewSpawner* s = ref.get(); s && s->enemy && s->count_enemy > 0)
            scene()->keepWarm(*s->enemy, std::min(s->count_enemy, kWarmPerPoint));
    startRoutine(StartSpawn());
}

void NewSpawnerController::distribute() {
    std::vector<NewSpawner*> found;
    object().getAllInChildren<NewSpawner>(found);
    Spawners.assign(found.begin(), found.end());

    // A child without a point would otherwise send the count past the list.
    const std::size_t counted = std::min(static_cast<std::size_t>(std::max(SpawnerCount, 0)), Spawners.size());
    for (const EnemyCluster& cluster : EnamyRanked) {
        const std::string rank = ink::enumName(cluster.ranked);
        int j = 0;
        for (std::size_t i = 0; i < counted; ++i) {
            Rank r{};
            NewSpawner* s = Spawners[i].get();
            if (!s || !s->enemy) {
                ink::log::info("Враг не найден" + rank);
                continue;
            }
            if (s->templateRank(r) && r == cluster.ranked) ++j;
        }
        if (SpawnerCount == 0 || j == 0) {
            ink::log::error("Нет спавнера на этот ранг  -" + rank + "   либо нет врага с таким рангом");
            continue;
        }
        const int q = cluster.count / j;
        int rest = cluster.count % j;
        for (auto& ref : Spawners) {
            NewSpawner* s = ref.get();
            if (!s || !s->enemy) {
                ink::log::info("== null");
                continue;
            }
            Rank r{};
            if (!s->templateRank(r) || r != cluster.ranked) continue;
            if (rest > 0) {
                s->count_enemy = q + 1;
                --rest;
            } else {
                s->count_enemy = q;
            }
        }
    }

    // The queue holds what the points will really create: enemies of a rank
    // no point can make, or shares overwritten by a rank listed twice, would
    // otherwise keep the map from ever being cleared.
    int assigned = 0;
    for (auto& ref : Spawners)
        if (NewSpawner* s = ref.get()) assigned += std::max(s->count_enemy, 0);
    if (assigned != TotalEnemiesForMap)
        ink::log::error("Ошибка карты " + object().path() + ": враги по рангам " + std::to_string(TotalEnemiesForMap) +
                        ", назначено спавнерам " + std::to_string(assigned) + "; в очереди только назначенные");
    AllCurrentEnemies = assigned;
}

ink::Routine NewSpawnerController::StartSpawn() {
    if (AllCurrentEnemies <= 0) co_return;
    for (std::size_t i = 0; i < Spawners.size(); ++i) {
        NewSpawner* s = Spawners[i].get();
        if (!s || s->count_enemy <= 0) continue;
        co_await ink::WaitGame{0.2f};
        // A panel before the fight (points carried over) holds the spawning.
        while (LevelState::held() && LevelState::isActive()) co_await ink::WaitGame{0.1f};
        Battleground::BGLock(static_cast<float>(MaxEnemyOneTime));
        if (Battleground::IsLocked) {
            startRoutine(StayHold(0.1f));
            co_return;
        }
        // The point may have gone during the wait.
        if (NewSpawner* again = Spawners[i].get()) again->Spawn();
    }
    startRoutine(StayHold(0.1f));
}

ink::Routine NewSpawnerController::StayHold(float delay) {
    while (LevelState::isActive()) {
        co_await ink::WaitGame{delay};
        Battleground::BGLock(static_cast<float>(MaxEnemyOneTime));
        if (!Battleground::IsLocked) {
            startRoutine(StartSpawn());
            co_return;
        }
    }
}
