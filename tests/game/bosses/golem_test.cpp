// The desert golem on its shipped map: buried, then risen on time; its
// choice of attack by the player's distance and height; the camera framing;
// its boulders; the sand wave; and its end, which only a finishing move
// brings.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "game/bosses/BossGolemDesert.h"
#include "game/bosses/Boulder.h"
#include "game/cameras/CamerasController.h"
#include "game/core/Stats.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/Map.h"
#include "game/player/Player.h"
#include "game/spawning/Battleground.h"
#include "game/weapons/ColdWeapon.h"
#include "game/weapons/DamageHelper.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

class Golem : public test::SceneFixture {
protected:
    void SetUp() override { loadMap(); }

    void loadMap() {
        loadMapWithoutSpawners("map24 Boss");
        if (HasFatalFailure()) return;
        playerObj = scene().find("Player");
        ASSERT_NE(playerObj, nullptr);
        player = playerObj->get<Player>();
        frames(2);
    }
    // A golem at x, made as its spawner makes one; `before` runs before
    // its first frame.
    BossGolemDesert& golemAt(float x, const std::function<void(BossGolemDesert&)>& before = {}) {
        Object& o = scene().instantiate(*engine().library().load<Template>("Enemies/Enemy30BossDesert"), Vec3{x, 0, 0},
                                        {}, scene().find("Battleground"));
        Battleground::Child += 1;
        BossGolemDesert& g = *o.get<BossGolemDesert>();
        if (before) before(g);
        frames(1);
        return g;
    }
    // Holds the player where the test puts it: off the world's steps.
    void holdPlayerAt(Vec3 p) {
        if (Body* b = player->body()) b->setSimulated(false);
        playerObj->transform().setPosition(p);
    }
    static bool attacking(const BossGolemDesert& g, const char* which) { return g.animator->getBool(which); }
    // A blow of the player's own blade on the golem's body.
    void strike(BossGolemDesert& g) {
        Collision hit;
        hit.object = &blade()->object();
        g.onCollisionEnter(hit);
    }
    ColdWeapon* blade() { return scene().findFirst<ColdWeapon>(true); }

    Object* playerObj = nullptr;
    Player* player = nullptr;
};

TEST_F(Golem, LiesBuriedWithoutCollidersThenRisesAfterTwoPointOneSeconds) {
    BossGolemDesert& g = golemAt(6);
    auto solid = [&] {
        const auto* box = g.object().get<BoxCollider>();
        const auto* circle = g.object().get<CircleCollider>();
        const auto* body = g.object().get<Body>();
        return std::vector<bool>{box->enabled(), circle->enabled(), body->simulated()};
    };
    seconds(2.0);
    EXPECT_FALSE(g.rised);
    EXPECT_EQ(solid(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(g.animator->isInState("Buried"));
    seconds(0.2);
    EXPECT_TRUE(g.rised);
    EXPECT_EQ(solid(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(g.animator->isInState("Rise"));
    EXPECT_FLOAT_EQ(g.maxHP, g.object().get<Stats>()->healtPoint);
}

// Distances from the player to the golem's feet, with the golem's own reaches:
// near 1, far 1.8, sight 10. The bools stay from one pass to the next, so
// each case starts from a new golem and may move the player once more.
TEST_F(Golem, ChoosesItsAttackByDistance) {
    struct Case {
        float first, then;
        bool boulder, far, near;
    };
    const Case cases[] = {
        {0.5f, 0.5f, true, true, true},
        {1.5f, 1.5f, true, true, false},
        {5, 5, true, false, false},
        {10.5f, 10.5f, false, false, false},
        // Out of sight the near attack and the throw stop; the far attack
        // keeps what it had.
        {0.5f, 10.5f, false, true, false},
        // Stepping back out of far range ends both the blows, not the throw.
        {0.5f, 5, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.then);
        loadMap();
        BossGolemDesert& g = golemAt(-5);
        g.distanceToNearAttack = 1;
        g.distanceToFarAttack = 1.8f;
        g.VisionX = 10;
        // Buried, the golem already chooses; its controller only waits for
        // "Rise", so no clip acts on the choice.
        holdPlayerAt({-5 + c.first, 0, 0});
        frames(3);
        holdPlayerAt({-5 + c.then, 0, 0});
        frames(3);
        ASSERT_FALSE(g.rised);
        EXPECT_EQ(attacking(g, "Boulder Attack"), c.boulder);
        EXPECT_EQ(attacking(g, "Far Attack"), c.far);
        EXPECT_EQ(attacking(g, "Near Attack"), c.near);
    }
}

TEST_F(Golem, DoesNotAttackAPlayerAboveItsHeightMarker) {
    float marker = 0;
    BossGolemDesert& g = golemAt(-5, [&](BossGolemDesert& fresh) {
        marker = fresh.heightCheck->transform().position().y;
        holdPlayerAt({-3, marker + 0.5f, 0});
    });
    ASSERT_LT(g.DistanceToPlayer(), g.VisionX);
    frames(5);
    EXPECT_FALSE(attacking(g, "Boulder Attack")) << "on the ledge, within reach";
    EXPECT_FALSE(attacking(g, "Far Attack"));
    holdPlayerAt({-3, 0, 0});
    frames(3);
    EXPECT_TRUE(attacking(g, "Boulder Attack"));
    EXPECT_TRUE(attacking(g, "Far Attack"));
}

TEST_F(Golem, FramesItselfWithThePlayerWithinThirteenUnitsWhenItSeesTen) {
    BossGolemDesert& g = golemAt(-10);
    g.VisionX = 10;
    struct Case {
        float distance;
        bool group;
    };
    for (const Case c : {Case{12.9f, true}, Case{13.1f, false}, Case{4, true}, Case{20, false}}) {
        holdPlayerAt({-10 + c.distance, 0, 0});
        frames(2);
        EXPECT_EQ(CamerasController::vcam1Group->priority, c.group ? 10 : 9) << c.distance;
        EXPECT_EQ(CamerasController::vcam1->priority, c.group ? 9 : 10) << c.distance;
    }
}

TEST_F(Golem, ThrownBouldersCarryHalfThePlayersHealthAndBurstOnThePlayer) {
    Stats* ps = player->stats.get();
    ps->healtPoint = 200;
    ps->armor = 0;
    player->currentHealthPoints = 200;
    // The share the class gives when content sets none.
    BossGolemDesert& g = golemAt(-8, [](BossGolemDesert& fresh) {
        fresh.damageBoulderByPercentPlayerHp = BossGolemDesert().damageBoulderByPercentPlayerHp;
    });
    ASSERT_FLOAT_EQ(g.damageBoulderByPercentPlayerHp, 50);
    EXPECT_FLOAT_EQ(g.damageBoulder, 100);
    g.SpawnBoulder();
    Object* thrown = scene().find("Boulder(Clone)");
    ASSERT_NE(thrown, nullptr);
    EXPECT_FLOAT_EQ(thrown->get<Boulder>()->damage, 100);
    scene().destroy(*thrown);
    frames(1);

    // One dropped on the player's head.
    const Vec3 at = playerObj->transform().position() + Vec3{0, 4, 0};
    Object& rock = scene().instantiate(*engine().library().load<Template>("Effects/Boulder"), at, {});
    Boulder* b = rock.get<Boulder>();
    b->damage = g.damageBoulder;
    Ref<Object> burst = rock.findChild("Burst");
    for (int i = 0; i < 120 && !b->broken(); ++i) frames(1);
    ASSERT_TRUE(b->broken());
    // The player's regeneration goes on meanwhile, a little every tenth of
    // a second.
    EXPECT_NEAR(player->currentHealthPoints, 100, 0.5);
    for (const auto& s : b->splinters) EXPECT_TRUE(s->activeSelf());
    EXPECT_TRUE(b->effect->activeSelf());
    EXPECT_FALSE(rock.get<ShapeRenderer>()->enabled());
    EXPECT_FALSE(rock.get<Body>()->simulated());
    EXPECT_FALSE(rock.get<Collider>()->enabled());
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->parent(), nullptr) << "the push leaves the boulder";
    EXPECT_TRUE(b->effector->enabled());
    seconds(0.15);
    EXPECT_FALSE(burst) << "and lasts a tenth of a second";
    frames(10);
    EXPECT_NEAR(player->currentHealthPoints, 100, 0.5) << "a burst boulder hurts once";
}

TEST_F(Golem, ABoulderThatMissesRollsOnAndIsGoneAfterThreeSecondsWithItsSplinters) {
    Object& rock = scene().instantiate(*engine().library().load<Template>("Effects/Boulder"), Vec3{20, 1, 0}, {});
    rock.get<Body>()->setVelocity({6, 0});
    Ref<Object> alive = &rock;
    Ref<Object> splinter = rock.get<Boulder>()->splinters.front();
    seconds(2.9);
    ASSERT_TRUE(alive) << "the ground does not break it";
    EXPECT_FALSE(alive->get<Boulder>()->broken());
    EXPECT_GT(alive->transform().position().x, 21) << "it rolled on";
    seconds(0.2);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(splinter);
}

TEST_F(Golem, OnlyAFinishingMoveTakesItsLastPointsAndItsDeathCompletesTheLevel) {
    BossGolemDesert& g = golemAt(-4);
    seconds(2.3);
    ASSERT_TRUE(g.rised);
    Stats* st = g.object().get<Stats>();
    const float threshold = g.maxHP * 2 / 100;
    ColdWeapon* w = blade();
    ASSERT_NE(w, nullptr);
    w->stunningAttack = true;

    // Above the last points: damage, clamped to leave one point, and never
    // a stun, even from a stunning attack.
    st->healtPoint = threshold + 5;
    strike(g);
    EXPECT_FLOAT_EQ(st->healtPoint, std::max(1.0f, threshold + 5 - w->damage));
    EXPECT_FALSE(g.isStunned);
    DamageHelper::ClearDamaged();

    st->healtPoint = threshold;
    log.clear();
    strike(g);
    EXPECT_TRUE(g.isStunned);
    EXPECT_TRUE(log.contains("URururu"));
    EXPECT_FLOAT_EQ(st->healtPoint, threshold) << "the stunning contact does no damage";
    EXPECT_FALSE(FinishingSystem::globalEpic);
    seconds(1.0);
    EXPECT_TRUE(g.isStunned) << "for good";
    EXPECT_TRUE(g.isAlive);

    Ref<BossGolemDesert> golem = &g;
    strike(g);
    ASSERT_TRUE(FinishingSystem::globalEpic) << "the next blade contact starts the finishing move";
    for (int i = 0; i < 60 * 5 && FinishingSystem::globalEpic; ++i) frames(1);
    ASSERT_TRUE(golem);
    EXPECT_FALSE(golem->isAlive);
    EXPECT_EQ(Map::outcome, LevelOutcome::Running) << "the move ends before the level does";
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 0);
    seconds(1.2);
    EXPECT_EQ(Map::outcome, LevelOutcome::Completed);
    EXPECT_FALSE(golem) << "the component goes just after";
}

TEST_F(Golem, SandWaveStunsOnceOnEntryAndPushesAwayFromTheGolemWhileInside) {
    // A golem that stays put and starts nothing of its own. The wave is
    // part of its risen body: buried, nothing of it is solid.
    BossGolemDesert& g = golemAt(-3, [](BossGolemDesert& fresh) {
        fresh.animationSpeed = 0;
        fresh.VisionX = 0;
    });
    seconds(2.3);
    ASSERT_TRUE(g.rised);
    ASSERT_FALSE(player->isStun);
    g.effectSandWave->setActive(true);
    const float x0 = playerObj->transform().position().x;
    frames(10);
    EXPECT_TRUE(player->isStun);
    EXPECT_GT(playerObj->transform().position().x, x0 + 0.3f) << "pushed away, to the right of the golem";
    // Kept inside for longer than the stun: no new stun while staying.
    for (int i = 0; i < 60 * 6; ++i) {
        playerObj->transform().setPosition({x0, playerObj->transform().position().y, 0});
        frames(1);
    }
    EXPECT_FALSE(player->isStun);
}

}  // namespace
