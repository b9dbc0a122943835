// Ranks read at a glance: one table of colours, distinct from each other and
// from the black player, and every shipped enemy template drawn by it with
// its eye riding on its head.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/render/Shapes.h"
#include "engine/runtime/Engine.h"
#include "game/bosses/BossGolemDesert.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/RankLook.h"
#include "game/levels/Map.h"
#include "game/spawning/Battleground.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

constexpr Rank kRanks[] = {Rank::soldier,         Rank::serge,     Rank::officer,
                           Rank::SuperiorOfficer, Rank::Commandor, Rank::miniBoss};

float apart(Color a, Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

TEST(RankLook, EveryRankHasItsOwnColoursAndNoneLooksLikeThePlayer) {
    const Color playerBlack{0, 0, 0, 1};
    for (Rank a : kRanks) {
        SCOPED_TRACE(static_cast<int>(a));
        EXPECT_GT(apart(rankLook(a).body, playerBlack), 0.35f) << "a body too close to the player's black";
        EXPECT_GT(apart(rankLook(a).band, rankLook(a).body), 0.2f) << "a band that vanishes on its own body";
        for (Rank b : kRanks)
            if (a != b) {
                EXPECT_GT(apart(rankLook(a).band, rankLook(b).band), 0.25f) << "bands of two ranks alike";
                EXPECT_GT(apart(rankLook(a).body, rankLook(b).body), 0.15f) << "bodies of two ranks alike";
            }
    }
}

class RankLooks : public test::SceneFixture {
protected:
    void SetUp() override {
        loadSceneJson(test::MapScene{}.json());
        Map::Location = 1;
        Battleground::globalPower = 1;
    }
    // Every template in the enemies' folder, those added later included,
    // by kind.
    std::vector<std::pair<std::string, Template*>> shippedEnemies() {
        std::vector<std::pair<std::string, Template*>> out;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(INK_CONTENT_DIR) + "/templates/Enemies")) {
            if (entry.path().extension() != ".json") continue;
            const std::string kind = entry.path().stem().string();
            Template* t = engine().library().load<Template>("Enemies/" + kind);
            EXPECT_NE(t, nullptr) << kind;
            if (t) out.emplace_back(kind, t);
        }
        return out;
    }
};

// Every template in the enemies' folder, those added later included: the
// figure wears its rank's colours whatever the template said, and the eye
// hangs on the head bone, so it nods and falls with the head.
TEST_F(RankLooks, EveryShippedEnemyWearsItsRankAndCarriesItsEyeOnItsHead) {
    int seen = 0;
    for (const auto& [kind, t] : shippedEnemies()) {
        SCOPED_TRACE(kind);
        Object& o = scene().instantiate(*t, {0, 0, 0}, {}, scene().find("Battleground"));
        frames(1);
        const Enemy* e = o.get<Enemy>();
        const Figure* f = o.get<Figure>();
        if (!e || !f) continue;
        ++seen;
        // The desert golem is of stone: it wears its rank on its rim and
        // band only.
        if (!o.get<BossGolemDesert>()) {
            EXPECT_EQ(f->color, rankLook(e->ranked).body);
        }
        EXPECT_EQ(f->band, rankLook(e->ranked).band);
        // On the shared rig; a kind with a rig of its own keeps its eye where
        // its template put it.
        const Object* head = o.findPath("Bones/Hip/Torso/" + f->headBone);
        if (const Object* eye = e->Eye.get(); eye && head) {
            EXPECT_EQ(eye->parent(), head);
        }
        scene().destroy(o);
        frames(1);
    }
    EXPECT_GT(seen, 0) << "no enemy template with a figure";
}

// The tree's shape: names, child order and the number of components on
// each object, which a part added twice or not at all changes.
std::string shape(const Object& o) {
    std::string out = o.name() + "[" + std::to_string(o.components().size()) + "](";
    for (std::size_t i = 0; i < o.childCount(); ++i) out += shape(*o.child(i)) + ",";
    return out + ")";
}

// A spawner takes copies made while the map loads, which prepare their own
// parts then; a copy made on the spot prepares them at creation. Both come
// up the same for every shipped kind: one joint, off, the copy's own
// colliders, the rank's colours, the eye on the head.
TEST_F(RankLooks, EveryShippedEnemyCopiedAheadComesUpAsOneCopiedOnTheSpot) {
    int seen = 0;
    for (const auto& [kind, t] : shippedEnemies()) {
        SCOPED_TRACE(kind);
        if (!t->root().get<Enemy>()) continue;
        scene().keepWarm(*t, 1);
        Object& warm = scene().instantiate(*t, {0, 0, 0}, {}, scene().find("Battleground"));
        Object& cold = scene().instantiate(*t, {6, 0, 0}, {}, scene().find("Battleground"));
        ASSERT_EQ(scene().warmCopies(t->root()), 0);
        frames(1);
        ++seen;
        EXPECT_EQ(shape(warm), shape(cold));
        for (Object* o : {&warm, &cold}) {
            const Enemy* e = o->get<Enemy>();
            ASSERT_NE(e, nullptr);
            std::vector<FixedJoint*> joints;
            o->getAll(joints);
            ASSERT_EQ(joints.size(), 1u);
            EXPECT_EQ(e->fixedJoint.get(), joints[0]);
            EXPECT_FALSE(joints[0]->enabled()) << "off until the death";
            std::vector<Collider*> own;
            o->getAll(own);
            ASSERT_EQ(e->mainColliders.size(), own.size());
            for (std::size_t i = 0; i < own.size(); ++i) EXPECT_EQ(e->mainColliders[i].get(), own[i]);
        }
        const Figure* fw = warm.get<Figure>();
        const Figure* fc = cold.get<Figure>();
        if (fw && fc) {
            EXPECT_EQ(fw->color, fc->color);
            EXPECT_EQ(fw->band, fc->band);
            const Object* ew = warm.get<Enemy>()->Eye.get();
            const Object* ec = cold.get<Enemy>()->Eye.get();
            ASSERT_EQ(ew != nullptr, ec != nullptr);
            if (ew) {
                EXPECT_EQ(ew->parent()->name(), ec->parent()->name());
            }
        }
        scene().destroy(warm);
        scene().destroy(cold);
        frames(1);
    }
    EXPECT_GT(seen, 0) << "no enemy template";
}

}  // namespace
