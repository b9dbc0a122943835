// Every kind of enemy a shipped map sends can hurt the player on that map.
// Some kinds scale their reach down map by map; a reach that falls under the
// distance the bodies keep between them makes a kind that walks up and stands
// there, harmless. Each map is loaded as shipped, every kind its spawners
// would send is placed beside a player who stands still, and it must land a
// blow within a few seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/scene/Object.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/enemies/Enemy.h"
#include "game/finishing/FinishingSystem.h"
#include "game/player/Player.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/NewSpawnerController.h"
#include "tests/game/enemies/Blows.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

std::string campaignScene(int map) { return "map" + std::to_string(map) + (map % 8 == 0 ? " Boss" : ""); }

class ShippedReach : public test::SceneFixture, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        FinishingSystem::enableStunningAttack = false;
        FinishingSystem::globalEpic = false;
    }

    // The kinds the map's spawners would send: a point counts when a rank of
    // the map's list with enemies in it is its template's.
    std::vector<Wrag> kindsSent() {
        std::vector<Wrag> kinds;
        const auto* controller = scene().findFirst<NewSpawnerController>(/*includeInactive=*/true);
        if (!controller) return kinds;
        const Object* spawners = &controller->object();
        std::vector<NewSpawner*> points;
        spawners->getAllInChildren(points, /*includeInactive=*/true);
        for (NewSpawner* p : points) {
            Template* t = engine().library().load<Template>("Enemies/" + enumName(p->enanies));
            const Enemy* e = t ? t->root().get<Enemy>() : nullptr;
            if (!e) continue;
            const Rank rank = e->ranked;
            const bool sent = std::any_of(controller->EnamyRanked.begin(), controller->EnamyRanked.end(),
                                          [&](const EnemyCluster& c) { return c.ranked == rank && c.count > 0; });
            if (sent && std::find(kinds.begin(), kinds.end(), p->enanies) == kinds.end()) kinds.push_back(p->enanies);
        }
        return kinds;
    }

    // Blows the kind lands on a player who stands still, over `s` seconds.
    int blowsFrom(Wrag kind, float s) {
        loadMapWithoutSpawners(campaignScene(GetParam()));
        Object* playerObj = scene().find("Player");
        if (!playerObj) return -1;
        auto* player = playerObj->get<Player>();
        auto* blows = &scene().find("EventSystem")->add<Blows>();
        frames(30);
        // A player who cannot die: a dead one stops every enemy.
        player->stats->healtPoint = 1e7f;
        player->currentHealthPoints = 1e7f;
        playerObj->transform().setPosition({0, 0, 0});
        if (!player->FacingRight) player->Flip();
        frames(5);

        Template* t = engine().library().load<Template>("Enemies/" + enumName(kind));
        if (!t) return -1;
        Object& o = scene().instantiate(*t, Vec3{4, 0, 0}, {}, scene().find("Battleground"));
        Battleground::Child += 1;
        frames(1);
        if (Stats* st = o.get<Stats>()) st->healtPoint = 1e7f;
        seconds(s);
        return blows->count;
    }
};

TEST_P(ShippedReach, EveryKindAMapSendsLandsABlow) {
    loadMapWithoutSpawners(campaignScene(GetParam()));
    const std::vector<Wrag> kinds = kindsSent();
    ASSERT_FALSE(kinds.empty()) << "the map sends nobody";
    for (Wrag kind : kinds) {
        SCOPED_TRACE(campaignScene(GetParam()) + ": " + enumName(kind));
        EXPECT_GT(blowsFrom(kind, 10), 0) << "stands beside the player and never strikes";
    }
}

INSTANTIATE_TEST_SUITE_P(CampaignMaps, ShippedReach, ::testing::Range(1, 25),
                         [](const ::testing::TestParamInfo<int>& info) { return "map" + std::to_string(info.param); });

}  // namespace
