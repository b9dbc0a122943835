// The fight on the shipped first map, with the shipped player, enemy
// template, rig and physics settings: dead bodies lie on the ground without
// walling anyone off, severed limbs keep their length, the blade hits the
// body and not the reach area, a striking player is still struck, the third
// strike stuns at its hit and only it, and the kill floor kills.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/content/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/render/Painter.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/enemies/Enemy.h"
#include "game/finishing/FinishingSystem.h"
#include "game/player/Player.h"
#include "game/spawning/Battleground.h"
#include "game/weapons/ColdWeapon.h"
#include "game/weapons/DamageHelper.h"
#include "tests/game/enemies/Blows.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

constexpr int kRagdollLayer = 13;
constexpr int kPlayerLayer = 9;
constexpr int kEnemyLayer = 12;
constexpr int kGroundLayer = 8;

// Map 1 as shipped, with its spawners switched off so that the test places
// the enemies itself.
class ShippedFight : public test::SceneFixture {
protected:
    void SetUp() override {
        loadMapWithoutSpawners("map1");
        if (HasFatalFailure()) return;
        playerObj = scene().find("Player");
        ASSERT_NE(playerObj, nullptr);
        player = playerObj->get<Player>();
        blows = &scene().find("EventSystem")->add<Blows>();
        frames(30);
        ASSERT_TRUE(player->grounded);
    }
    void TearDown() override {
        FinishingSystem::enableStunningAttack = false;
        FinishingSystem::globalEpic = false;
    }

    // A shipped enemy at x, past its first run, that neither walks nor dies.
    Enemy& spawn(float x, bool pinned = false) {
        Template* t = engine().library().load<Template>("Enemies/Enemy1");
        Object& o = scene().instantiate(*t, Vec3{x, 0, 0}, {}, scene().find("Battleground"));
        Battleground::Child += 1;
        frames(1);
        Enemy& e = *o.get<Enemy>();
        e.speed = 0;
        e.stat->healtPoint = 100000;
        if (pinned) o.get<Body>()->setConstraints(BodyConstraints::FreezeAll);
        return e;
    }
    // Kills an enemy where it stands and lets the body settle.
    Object& corpse(float x) {
        Enemy& e = spawn(x);
        Object& o = e.object();
        e.Destroy({});
        seconds(2);
        return o;
    }

    // The player at x, facing right, standing.
    void placePlayer(float x) {
        playerObj->transform().setPosition({x, 0, 0});
        if (!player->FacingRight) player->Flip();
        frames(10);
    }

    Object* playerObj = nullptr;
    Player* player = nullptr;
    Blows* blows = nullptr;
};

TEST_F(ShippedFight, RagdollPartsLieOnTheirOwnLayerApartFromTheLiving) {
    Object& body = corpse(3);
    for (const char* part : {"Bones/Hip", "Bones/Hip/Torso/Head", "Bones/Hip/LegTopL/LegBottomL"})
        EXPECT_EQ(body.findPath(part)->layer(), kRagdollLayer) << part;
    auto& world = PhysicsWorld::get();
    EXPECT_FALSE(world.layersCollide(kRagdollLayer, kPlayerLayer));
    EXPECT_FALSE(world.layersCollide(kRagdollLayer, kEnemyLayer));
    EXPECT_TRUE(world.layersCollide(kRagdollLayer, kGroundLayer)) << "bodies lie on the ground";
    EXPECT_TRUE(world.layersCollide(kRagdollLayer, kRagdollLayer)) << "and on each other";
    EXPECT_TRUE(world.layersCollide(kPlayerLayer, kEnemyLayer)) << "the living still meet";

    const float hipY = body.findPath("Bones/Hip")->transform().position().y;
    EXPECT_GT(hipY, -0.1f) << "not through the ground";
    EXPECT_LT(hipY, 1.0f) << "down on it";
}

TEST_F(ShippedFight, APileOfBodiesNeitherStopsNorCarriesThePlayer) {
    placePlayer(-2);
    corpse(2);
    corpse(2.3f);
    bool alwaysGrounded = true;
    float highest = 0;
    for (int i = 0; i < 60 * 2; ++i) {
        player->Move(1);
        frames(1);
        alwaysGrounded &= player->grounded;
        highest = std::max(highest, playerObj->transform().position().y);
    }
    EXPECT_GT(playerObj->transform().position().x, 6) << "walked through the pile";
    EXPECT_TRUE(alwaysGrounded) << "never standing on a body";
    EXPECT_LT(highest, 0.1f);
}

// Enemies crowding under a jump used to carry the player on their heads: not
// grounded, it could neither walk, jump nor reach them, and the run timed out.
TEST_F(ShippedFight, APlayerComingDownOnEnemiesHeadsWalksOffThem) {
    for (float x : {-0.8f, 0.0f, 0.8f}) spawn(x, true);
    for (float x : {0.0f, -0.7f, 0.7f}) {
        SCOPED_TRACE("dropped at x " + std::to_string(x));
        playerObj->transform().setPosition({x, 3.5f, 0});
        playerObj->get<Body>()->setVelocity({0, 0});
        seconds(1.5f);
        EXPECT_TRUE(player->grounded) << "back on the ground";
        EXPECT_LT(playerObj->transform().position().y, 0.1f);
        EXPECT_GT(std::fabs(playerObj->transform().position().x), 1.5f) << "beside the crowd";
        const float before = playerObj->transform().position().x;
        const float away = before > 0 ? 1.0f : -1.0f;
        for (int i = 0; i < 30; ++i) {
            player->Move(away);
            frames(1);
        }
        EXPECT_GT(std::fabs(playerObj->transform().position().x - before), 2) << "walks again";
    }
}

TEST_F(ShippedFight, ABodyDoesNotStopTheEnemyBehindIt) {
    placePlayer(-6);
    corpse(0);
    Enemy& e = spawn(5);
    e.speed = 10;
    seconds(6);
    EXPECT_LT(e.transform().position().x, -3) << "walked past the body to the player";
}

// Everything the figure paints, as the pieces of its triangles.
class EdgeRecorder : public Painter {
public:
    float longest = 0;
    Vec2 size() const override { return {1000, 1000}; }
    void clear(Color) override {}
    void triangles(const Vec2* p, int count, Color) override {
        for (int i = 0; i + 2 < count; i += 3)
            for (int k = 0; k < 3; ++k) longest = std::max(longest, (p[i + k] - p[i + (k + 1) % 3]).length());
    }
    void text(std::string_view, Vec2, Vec2, float, Color, int) override {}
};

TEST_F(ShippedFight, ASeveredLimbKeepsItsLength) {
    Enemy& e = spawn(3);
    Object& body = e.object();
    e.Destroy({});
    // Cut a forearm and a shin off, as the ragdoll does at random, and fling
    // them far from the body.
    for (const char* part : {"Bones/Hip/Torso/ArmTopR/ArmBottomR", "Bones/Hip/LegTopL/LegBottomL"}) {
        Object& limb = *body.findPath(part);
        if (HingeJoint* hinge = limb.get<HingeJoint>()) limb.removeComponent(*hinge);
        if (!limb.get<DetachedBone>()) limb.add<DetachedBone>();
        frames(1);
        limb.get<Body>()->setVelocity({40, 30});
    }
    seconds(0.4f);
    const Vec2 hip = body.findPath("Bones/Hip")->transform().position().xy();
    const Vec2 hand = body.findPath("Bones/Hip/Torso/ArmTopR/ArmBottomR")->transform().position().xy();
    ASSERT_GT((hand - hip).length(), 4) << "the forearm flew off";

    EdgeRecorder painter;
    View view;  // one pixel per metre, so edges read in metres
    body.get<Figure>()->draw(painter, view);
    // The longest bone is the torso, 0.9 m; a round cap adds its thickness.
    EXPECT_LT(painter.longest, 1.3f) << "no limb is drawn as a rod to where it was cut off";
}

// Where the blade reaches: the body at 1.2 to 2.8 m is hit; an enemy whose
// reach area, 4.2 m wide, is all the blade touches is not.
TEST_F(ShippedFight, TheBladeHitsTheBodyNotTheReachArea) {
    struct Case {
        float distance;
        bool hit;
    };
    for (const Case c : {Case{1.2f, true}, Case{2.0f, true}, Case{2.8f, true}, Case{4.0f, false}, Case{4.75f, false}}) {
        placePlayer(0);
        Enemy& e = spawn(c.distance, /*pinned=*/true);
        const float hp = e.stat->healtPoint;
        player->Action(true);
        seconds(0.8);
        player->Action(false);
        seconds(0.6);
        EXPECT_EQ(e.stat->healtPoint < hp, c.hit) << "at " << c.distance << " m";
        scene().destroy(e.object());
        Battleground::Child -= 1;
        frames(1);
    }
}

TEST_F(ShippedFight, AnEnemyInReachStrikesAPlayerWhoKeepsAttacking) {
    placePlayer(0);
    spawn(1.2f, /*pinned=*/true);
    player->Action(true);
    seconds(10);
    player->Action(false);
    EXPECT_GE(blows->count, 8) << "a blow about every 0.9 s of its attack clip";
}

// The stun is read at the moment of each hit: with the rage full, the third
// strike stuns at its first touch, and the first strike after it does not.
// The blade of a stunning strike asks at once for the finishing move; with
// the moves taken away here it gives up, spending the rage and ending the
// stun, so the request is how the stun shows and the victim stays to be
// struck again.
TEST_F(ShippedFight, OnlyTheThirdStrikeStunsAtItsHit) {
    const char* const kNoMove = "-=| НЕТ АНИМАТОРОВ! |=-";
    playerObj->get<FinishingSystem>()->finishingAnimators.clear();
    struct Case {
        float distance;
        std::vector<std::string> hits;
    };
    const std::vector<std::string> wholeCombo{"Atack_1", "Atack_2", "Atack_3 stuns", "Atack_1"};
    // At 2.8 m only the long first strike reaches the body.
    const Case cases[] = {{1.2f, wholeCombo}, {2.0f, wholeCombo}, {2.8f, {"Atack_1", "Atack_1", "Atack_1", "Atack_1"}}};
    for (const Case& c : cases) {
        placePlayer(0);
        FinishingSystem::enableStunningAttack = true;
        Enemy& e = spawn(c.distance, /*pinned=*/true);
        Animator* anim = player->animator();
        std::vector<std::string> hits;
        float hp = e.stat->healtPoint;
        std::size_t finishes = log.count(kNoMove);
        player->Action(true);
        for (int i = 0; i < 60 * 4 && hits.size() < c.hits.size(); ++i) {
            frames(1);
            if (e.stat->healtPoint >= hp) continue;
            hp = e.stat->healtPoint;
            const bool stunned = e.isStunned || log.count(kNoMove) > finishes;
            hits.push_back(anim->currentStateName() + (stunned ? " stuns" : ""));
            if (stunned) {
                // The rage fills again, so that a leaking stun would show.
                finishes = log.count(kNoMove);
                FinishingSystem::enableStunningAttack = true;
                if (e.isStunned) e.CancelStun();
                e.WakeUp();
            }
        }
        player->Action(false);
        EXPECT_EQ(hits, c.hits) << "at " << c.distance << " m";
        scene().destroy(e.object());
        Battleground::Child -= 1;
        seconds(1);
    }
}

TEST_F(ShippedFight, TheKillFloorKillsAnEnemyThatTouchesIt) {
    Object* floor = scene().find("Kill Floor");
    ASSERT_NE(floor, nullptr);
    ASSERT_TRUE(floor->get<Collider>()->isTrigger()) << "the shipped floor is an area";
    Enemy& e = spawn(0);
    Object& o = e.object();
    o.transform().setPosition({0, -11, 0});
    frames(3);
    EXPECT_EQ(o.get<Enemy>(), nullptr) << "dead at once, not after a fall below -20";
    EXPECT_GT(o.transform().position().y, -20);
}

}  // namespace
