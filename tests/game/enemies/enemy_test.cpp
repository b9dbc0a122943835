// The enemy base on the shipped templates: scaling, steering, the reach
// stance, blows registered once per swing, the stun and its cap, the kill
// zone and falls, and death into a ragdoll with its events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/content/Data.h"
#include "engine/content/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/platform/Input.h"
#include "engine/render/Shapes.h"
#include "engine/runtime/Engine.h"
#include "game/core/Comfort.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/HandGrip.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/Map.h"
#include "game/player/Player.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/PullOfDeath.h"
#include "game/weapons/ColdWeapon.h"
#include "game/weapons/DamageHelper.h"
#include "game/weapons/Weapon.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

// Every event an enemy raises, in order.
class Recorder : public Component {
public:
    std::vector<std::string> seen;
    std::vector<EnemyDestroyedEventData> kills;
    std::vector<float> blows;
    void onActivate() override {
        EventSystem::StartListening(EventKey::EnemyDestroyed, this, &Recorder::Kill);
        EventSystem::StartListening(EventKey::EnemyDestroyed, this, &Recorder::Plain);
        EventSystem::StartListening(EventKey::DamageOnPlayer, this, &Recorder::Blow);
    }
    void onDeactivate() override {
        EventSystem::StopListening(EventKey::EnemyDestroyed, this, &Recorder::Kill);
        EventSystem::StopListening(EventKey::EnemyDestroyed, this, &Recorder::Plain);
        EventSystem::StopListening(EventKey::DamageOnPlayer, this, &Recorder::Blow);
    }
    void Kill(const EnemyDestroyedEventData& d) {
        seen.push_back("data");
        kills.push_back(d);
    }
    void Plain() { seen.push_back("plain"); }
    void Blow(float damage) { blows.push_back(damage); }
};

// The services an enemy meets in a map, a player to the left, and the
// player's blade and one of its spells.
const std::string kScene = test::MapScene{.objects = R"(
  {"name": "Player", "tag": "Player", "position": [-6, 0],
   "components": [{"type": "Body", "bodyType": "Kinematic"}, {"type": "BoxCollider", "size": [0.8, 3], "offset": [0, 1.5]}],
   "children": [
     {"name": "Blade", "tag": "weapon", "components": [{"type": "Weapon", "damage": 10}]},
     {"name": "Sword", "tag": "weapon", "position": [0, 20],
      "components": [{"type": "ColdWeapon", "damage": 10}, {"type": "BoxCollider", "size": [0.2, 1.2]}]},
     {"name": "Spell", "tag": "weapon", "components": [{"type": "Weapon", "damage": 10}]}]})"}
                               .json();

class Enemies : public test::SceneFixture {
protected:
    void SetUp() override {
        loadSceneJson(kScene);
        scene().find("EventSystem")->add<Recorder>();
        Map::Location = 1;
        Battleground::globalPower = 1;
    }
    Recorder& rec() { return *scene().find("EventSystem")->get<Recorder>(); }

    Template* tpl(const std::string& path) { return engine().library().load<Template>(path); }

    // A copy of an enemy template under the battleground, past its first run.
    Enemy& spawn(const std::string& kind = "Enemy1", Vec3 at = {0, 0, 0}) {
        Template* t = tpl("Enemies/" + kind);
        EXPECT_NE(t, nullptr) << kind;
        Object& o = scene().instantiate(*t, at, {}, scene().find("Battleground"));
        Battleground::Child += 1;
        frames(1);
        return *o.get<Enemy>();
    }

    // A blade or spell collider touching the enemy's root.
    void hit(Enemy& e, const char* weapon = "Blade", bool stunning = false) {
        Object& w = *scene().find(std::string("Player/") + weapon);
        w.get<Weapon>()->stunningAttack = stunning;
        Collision c;
        c.object = &w;
        c.contactCount = 1;
        c.contacts[0].point = Vec2{e.transform().position().x - 0.4f, 1.5f};
        e.onCollisionEnter(c);
    }
    void touch(Enemy& e, Object& other) {
        Collision c;
        c.object = &other;
        e.onCollisionEnter(c);
    }
    Collider& playerCollider() { return *scene().find("Player")->get<Collider>(); }
};

TEST_F(Enemies, TemplatesCarryTheBaseRigAndTheirKind) {
    struct Case {
        const char* kind;
        Rank rank;
        Wrag type;
    };
    // Kinds 1..8 resolve to Enemy1 because its name is a prefix of theirs.
    const Case cases[] = {
        {"Enemy1", Rank::soldier, Wrag::Enemy1},
        {"Enemy33RoadWorker", Rank::soldier, Wrag::Enemy33RoadWorker},
        {"Enemy12", Rank::serge, Wrag::Enemy1},
        {"Enemy16NotFoot", Rank::serge, Wrag::Enemy1},
        {"Enemy23Dic", Rank::officer, Wrag::Enemy23Dic},
        {"Enemy15Strong", Rank::SuperiorOfficer, Wrag::Enemy1},
        {"Enemy32Swordman", Rank::Commandor, Wrag::Enemy32Swordman},
    };
    for (const Case& c : cases) {
        Enemy& e = spawn(c.kind);
        EXPECT_EQ(e.object().name(), std::string(c.kind) + "(Clone)");
        EXPECT_EQ(e.ranked, c.rank) << c.kind;
        EXPECT_EQ(e.GetEnemyType(), c.type) << c.kind;
        EXPECT_EQ(e.object().layer(), 12) << c.kind;
        ASSERT_NE(e.stat.get(), nullptr) << c.kind;
        EXPECT_GT(e.StartHp, 0) << c.kind;
        ASSERT_NE(e.hip.get(), nullptr) << c.kind;
        EXPECT_EQ(e.hip->name(), "Hip");
        EXPECT_EQ(e.collidersPart.size(), 11u) << c.kind;
        for (auto& part : e.collidersPart) {
            ASSERT_NE(part.get(), nullptr) << c.kind;
            EXPECT_FALSE(part->attachedBody() && part->attachedBody()->simulated()) << "parts are limp only in death";
        }
        ASSERT_NE(e.m_Anim.get(), nullptr);
        EXPECT_TRUE(e.m_Anim->hasParameter("Speed") && e.m_Anim->hasParameter("Eating"));
        EXPECT_FALSE(e.fixedJoint->enabled());
    }
    EXPECT_EQ(log.errors(), 0u);
}

TEST_F(Enemies, ScalingToTheLevel) {
    struct Case {
        int location;
        float power;
        bool randomhp;
        int multiplier;
        float hp;
        float damage;
    };
    // Enemy1's Stats in content: healtPoint 30, damage 5. Health is scaled
    // by the location (times a draw of 1..HpMultipler when randomhp), then
    // by 0.7 of the battleground's power; damage by the location and the
    // power. Worked by hand:
    //   location 1, power 1:     health 30 * 1 * (1 * 0.7) = 21     damage 5 * 1 * 1 = 5
    //   location 2, power 1.5:   health 30 * 2 * (1.5 * 0.7) = 63   damage 5 * 2 * 1.5 = 15
    //   location 3, a draw of 1: health 30 * (1 * 3) * 0.7 = 63     damage 5 * 3 * 1 = 15
    const Case cases[] = {
        {1, 1, false, 3, 21, 5},
        {2, 1.5f, false, 3, 63, 15},
        // A multiplier of 1 leaves the location alone.
        {3, 1, true, 1, 63, 15},
    };
    for (const Case& c : cases) {
        Map::Location = c.location;
        Battleground::globalPower = c.power;
        Object& o = scene().instantiate(*tpl("Enemies/Enemy1"), {});
        Enemy& e = *o.get<Enemy>();
        e.randomhp = c.randomhp;
        e.HpMultipler = c.multiplier;
        frames(1);
        EXPECT_NEAR(e.stat->healtPoint, c.hp, 1e-3f) << c.location;
        EXPECT_NEAR(e.StartHp, c.hp, 1e-3f) << c.location;
        EXPECT_NEAR(e.stat->damage, c.damage, 1e-3f) << c.location;
    }
    // A random multiplier draws 1..HpMultipler.
    Map::Location = 1;
    Battleground::globalPower = 1;
    bool sawAboveOne = false;
    for (int i = 0; i < 20; ++i) {
        Object& o = scene().instantiate(*tpl("Enemies/Enemy1"), {});
        o.get<Enemy>()->randomhp = true;
        frames(1);
        const float k = o.get<Stats>()->healtPoint / 21;  // the health of a draw of 1, as above
        EXPECT_GE(k, 1 - 1e-4f);
        EXPECT_LE(k, 3 + 1e-4f);
        EXPECT_NEAR(k, std::round(k), 1e-4f);
        sawAboveOne |= k > 1.5f;
    }
    EXPECT_TRUE(sawAboveOne);
}

TEST_F(Enemies, DetectorWalksTowardsThePlayerAndAStandStill) {
    Enemy& e = spawn("Enemy1", {0, 0, 0});
    Object& player = *scene().find("Player");
    player.transform().setPosition({-30, 0, 0});
    seconds(2.5);  // past the first wait of 0.6..2 s of real time
    EXPECT_LT(e.direcionX, 0) << "the player is to the left";
    EXPECT_FALSE(e.facingRight);
    EXPECT_LT(e.transform().localScale().x, 0) << "turned by mirroring";
    EXPECT_LT(e.transform().position().x, 0);

    // It walks up to the player and stops within reach.
    player.transform().setPosition({e.transform().position().x - 4, 0, 0});
    seconds(3);
    EXPECT_EQ(e.direcionX, 0);
    EXPECT_TRUE(e.m_Anim->getBool("Eating"));
    EXPECT_NEAR(e.transform().position().x - player.transform().position().x, e.distanceToAttack, 0.3f);

    // Exactly at the enemy's x (high above it, out of reach) the direction
    // stays as it was.
    e.speed = 0;
    player.transform().setPosition({e.transform().position().x, 12, 0});
    seconds(2.5);
    e.direcionX = 0.25f;
    seconds(4);
    EXPECT_FLOAT_EQ(e.direcionX, 0.25f);
}

TEST_F(Enemies, ReachStanceAttacksAndSleepStopsIt) {
    Enemy& e = spawn("Enemy1", {-5, 0, 0});
    frames(2);
    e.onAreaStay(playerCollider());
    EXPECT_TRUE(e.m_Anim->getBool("Eating")) << "the player is 1 m away, within reach";
    EXPECT_EQ(e.direcionX, 0);
    e.Attack();
    ASSERT_EQ(rec().blows.size(), 1u);
    EXPECT_FLOAT_EQ(rec().blows[0], e.stat->damage);

    e.onAreaExit(playerCollider());
    EXPECT_FALSE(e.m_Anim->getBool("Eating"));

    // Out of reach: the stance is left.
    scene().find("Player")->transform().setPosition({-10, 0, 0});
    frames(1);
    e.onAreaStay(playerCollider());
    EXPECT_FALSE(e.m_Anim->getBool("Eating"));

    // The player's death puts enemies to sleep for good: no stance, no
    // blows, no steering, even with the player in reach again.
    scene().find("Player")->transform().setPosition({-6, 0, 0});
    EventSystem::TriggerEvent(EventKey::PlayerDestroy);
    frames(2);
    e.onAreaStay(playerCollider());
    EXPECT_FALSE(e.m_Anim->getBool("Eating"));
    e.Attack();
    EXPECT_EQ(rec().blows.size(), 1u);
    const float x = e.transform().position().x;
    seconds(5);
    EXPECT_EQ(e.direcionX, 0);
    EXPECT_FLOAT_EQ(e.transform().position().x, x);
}

TEST_F(Enemies, PlayerDeathAndGameOverStopEveryEnemy) {
    scene().find("Player")->transform().setPosition({-30, 0, 0});
    Enemy& a = spawn("Enemy1", {0, 0, 0});
    seconds(2.5);
    ASSERT_NE(a.direcionX, 0);
    EventSystem::TriggerEvent(EventKey::GameOver);
    EXPECT_TRUE(a.isAsleep());
    Enemy& b = spawn("Enemy1", {4, 0, 0});
    seconds(2.5);
    ASSERT_NE(b.direcionX, 0);
    EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "GAME OVER");
    EXPECT_FALSE(b.isAsleep()) << "the enemies hear the form without payload";
    EventSystem::TriggerEvent(EventKey::LevelCompleted);
    EXPECT_FALSE(b.isAsleep()) << "a finished level changes nothing for the base enemy";
    EventSystem::TriggerEvent(EventKey::PlayerDestroy);
    seconds(4);
    EXPECT_EQ(a.direcionX, 0);
    EXPECT_EQ(b.direcionX, 0);
}

TEST_F(Enemies, WakeUpLeavesNoSecondDetector) {
    Enemy& e = spawn();
    e.WakeUp();
    e.WakeUp();
    e.Sleep();
    seconds(5);
    EXPECT_EQ(e.direcionX, 0) << "a detector left over from a wake-up would steer again";
    EXPECT_FALSE(log.contains("Карутина не запущена"));
}

TEST_F(Enemies, SleepBeforeAnyDetectorLogs) {
    Object& o = scene().createObject("Bare");
    o.setActive(false);
    Enemy& e = o.add<Enemy>();
    e.Sleep();
    EXPECT_TRUE(log.contains("Карутина не запущена"));
    EXPECT_EQ(e.direcionX, 0);
}

TEST_F(Enemies, ABladeHitsOncePerSwing) {
    Enemy& e = spawn();
    const float hp = e.stat->healtPoint;
    hit(e);
    EXPECT_NEAR(e.stat->healtPoint, hp - 10, 1e-4f);
    EXPECT_TRUE(DamageHelper::IsDamaged(&e));
    EXPECT_NE(scene().find("PoolObjects/SplashHitWave(Clone)"), nullptr);
    hit(e);
    EXPECT_NEAR(e.stat->healtPoint, hp - 10, 1e-4f) << "the same swing touched it again";
    DamageHelper::ClearDamaged();
    hit(e);
    EXPECT_NEAR(e.stat->healtPoint, hp - 20, 1e-4f) << "the next swing";
    frames(1);
    EXPECT_GT(e.transform().position().x, 0) << "pushed back, away from the player";
    EXPECT_TRUE(rec().seen.empty());
}

TEST_F(Enemies, AKillingBlowDiesIntoARagdoll) {
    Enemy& e = spawn();
    Object& body = e.object();
    e.stat->healtPoint = 10;  // exactly one blow
    const int live = Battleground::Child;
    hit(e, "Blade", /*stunning=*/true);

    EXPECT_TRUE(e.isDead());
    EXPECT_FALSE(e.isStunned) << "a killing blow never stuns";
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 0);
    ASSERT_EQ(rec().seen, (std::vector<std::string>{"data", "plain"}));
    EXPECT_GE(rec().kills[0].exp, 3);
    EXPECT_LE(rec().kills[0].exp, 6);
    EXPECT_EQ(rec().kills[0].coins, 2);
    EXPECT_EQ(rec().kills[0].expWeapon, 1);
    EXPECT_EQ(body.parent(), scene().find("PullOfDeath"));
    EXPECT_EQ(Battleground::Child, live - 1);
    EXPECT_EQ(PullOfDeath::DeathForAllTime, 1);

    Object* hip = body.findPath("Bones/Hip");
    EXPECT_TRUE(hip->get<Body>()->simulated());
    for (const char* part : {"Bones/Hip/Torso", "Bones/Hip/Torso/Head", "Bones/Hip/LegTopL/LegBottomL",
                             "Bones/Hip/Torso/ArmTopR/ArmBottomR"})
        EXPECT_TRUE(body.findPath(part)->get<Body>()->simulated()) << part;
    std::vector<Collider*> own;
    body.getAll<Collider>(own);
    for (Collider* c : own) EXPECT_FALSE(c->enabled());
    FixedJoint* joint = body.get<FixedJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_TRUE(joint->enabled());
    EXPECT_EQ(joint->connectedBody(), hip->get<Body>());

    // A second death before the component goes counts for nothing.
    e.Destroy({});
    EXPECT_EQ(rec().seen.size(), 2u);

    frames(1);
    EXPECT_EQ(body.get<Enemy>(), nullptr);
    EXPECT_EQ(body.get<Stats>(), nullptr);
    EXPECT_EQ(body.get<Animator>(), nullptr);
    seconds(1);
    EXPECT_LT(hip->transform().position().y, 1.5f) << "the ragdoll falls";
    EXPECT_NE(scene().find("PoolObjects/Soul(Clone)"), nullptr) << "the soul came out within half a second";
    EXPECT_EQ(log.errors(), 0u);
}

// What a figure holds falls from the dead hand as a piece of its own (the
// grip no longer puts it back every frame), and the body, its parts and the
// piece come to rest on the ground and sleep there, where the simulation
// leaves them alone, though limbs falling that fast still tremble a little.
TEST_F(Enemies, ADeadFigureLetsGoOfWhatItHeldAndComesToRest) {
    Object& ground = scene().createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.setLayer(8);
    ground.add<BoxCollider>().setSize({60, 1});
    Enemy& e = spawn("Enemy24Krab", {4, 0, 0});
    Object& body = e.object();
    Object* claw = body.findPath("ClawR");
    ASSERT_NE(claw, nullptr);
    ASSERT_NE(claw->get<HandGrip>(), nullptr);
    e.Destroy({});
    frames(1);
    EXPECT_EQ(claw->get<HandGrip>(), nullptr);
    ASSERT_NE(claw->get<Body>(), nullptr);
    seconds(4);
    std::vector<Body*> bodies;
    body.getAllInChildren<Body>(bodies);
    ASSERT_GT(bodies.size(), 10u);
    for (const Body* b : bodies) {
        if (!b->simulated()) continue;
        EXPECT_FALSE(b->isAwake()) << b->object().path() << " still simulated";
    }
    EXPECT_GT(claw->transform().position().y, -0.05f) << "on the ground, not in it";
}

// Bodies thrown onto each other against a wall, as a fight leaves them:
// the heap settles and sleeps instead of creeping for as long as it lies.
TEST_F(Enemies, AHeapOfDeadBodiesComesToRest) {
    Object& ground = scene().createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.setLayer(8);
    ground.add<BoxCollider>().setSize({60, 1});
    Object& wall = scene().createObject("Wall");
    wall.transform().setPosition({10.5f, 5, 0});
    wall.setLayer(8);
    wall.add<BoxCollider>().setSize({1, 10});
    std::vector<Object*> dead;
    for (int i = 0; i < 5; ++i) {
        Enemy& e = spawn("Enemy1", {8.5f + 0.3f * static_cast<float>(i), 0, 0});
        dead.push_back(&e.object());
        e.Destroy({15, 5, 0});
        frames(12);
    }
    seconds(8);
    std::size_t awake = 0, all = 0;
    for (Object* o : dead) {
        std::vector<Body*> bodies;
        o->getAllInChildren<Body>(bodies);
        for (const Body* b : bodies)
            if (b->simulated()) {
                ++all;
                awake += b->isAwake();
            }
    }
    EXPECT_GT(all, 50u);
    EXPECT_EQ(awake, 0u) << "of " << all << " bodies in the heap";
}

TEST_F(Enemies, TheEndOfTheGameReachesTheLivingAndTheJustDeadButNoCopyOfTheDead) {
    Enemy& alive = spawn("Enemy1", {5, 0, 0});
    Enemy& dying = spawn("Enemy1", {8, 0, 0});
    dying.Destroy({});
    // Copied in the frame it died, before its components go: the copy comes up dead.
    Enemy* twin = scene().instantiate(dying.object(), {12, 0, 0}, {}).get<Enemy>();
    ASSERT_NE(twin, nullptr);
    ASSERT_TRUE(twin->isDead());
    EventSystem::TriggerEvent(EventKey::GameOver);
    EXPECT_TRUE(alive.isAsleep());
    EXPECT_TRUE(dying.isAsleep()) << "it listens until its component goes at the end of the frame";
    EXPECT_FALSE(twin->isAsleep()) << "a copy that came up dead never listened";
}

TEST_F(Enemies, StunSleepsLabelsAndEnds) {
    Enemy& e = spawn("Enemy1", {-5, 0, 0});
    hit(e, "Spell", /*stunning=*/true);
    ASSERT_TRUE(e.isStunned);
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 1);
    Object* label = e.object().findChild("Stunned Label(Clone)");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->transform().localPosition(), (Vec3{0, 0, -1}));

    // Stunned, the enemy neither takes a stance nor strikes.
    e.onAreaStay(playerCollider());
    EXPECT_FALSE(e.m_Anim->getBool("Eating"));
    e.Attack();
    EXPECT_TRUE(rec().blows.empty());
    // Nor does another spell hit it.
    const float hp = e.stat->healtPoint;
    DamageHelper::ClearDamaged();
    hit(e, "Spell");
    EXPECT_FLOAT_EQ(e.stat->healtPoint, hp);

    seconds(e.timeStun + 0.1);
    EXPECT_FALSE(e.isStunned);
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 0);
    EXPECT_EQ(e.object().findChild("Stunned Label(Clone)"), nullptr);
    e.transform().setPosition({-5, 0, 0});
    frames(1);
    e.onAreaStay(playerCollider());
    EXPECT_TRUE(e.m_Anim->getBool("Eating")) << "awake again";
}

TEST_F(Enemies, AtMostFiveStunnedAndDeadOnesFreeTheirPlace) {
    std::vector<Enemy*> es;
    for (int i = 0; i < 6; ++i) es.push_back(&spawn("Enemy1", {static_cast<float>(i), 0, 0}));
    for (int i = 0; i < 5; ++i) hit(*es[i], "Spell", true);
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 5);
    const float hp = es[5]->stat->healtPoint;
    hit(*es[5], "Spell", true);
    EXPECT_FALSE(es[5]->isStunned);
    EXPECT_LT(es[5]->stat->healtPoint, hp) << "damaged all the same";

    // A stunned enemy that falls into the kill zone leaves the list.
    Object& zone = scene().createObject("Kill Zone");
    zone.setLayer(19);
    touch(*es[0], zone);
    EXPECT_TRUE(es[0]->isDead());
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 4);
    frames(1);
    DamageHelper::ClearDamaged();
    hit(*es[5], "Spell", true);
    EXPECT_TRUE(es[5]->isStunned);
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 5);
    EXPECT_EQ(rec().seen, (std::vector<std::string>{"data", "plain"})) << "the kill zone counts as a kill";
}

TEST_F(Enemies, FallingOutOfTheLevelIsAKill) {
    Enemy& e = spawn();
    Object& body = e.object();
    e.transform().setPosition({0, -25, 0});
    body.get<Body>()->setSimulated(false);
    seconds(2.5);
    EXPECT_EQ(body.get<Enemy>(), nullptr);
    EXPECT_EQ(body.parent(), scene().find("PullOfDeath"));
    ASSERT_EQ(rec().kills.size(), 1u);
    EXPECT_GE(rec().kills[0].exp, 3);
    EXPECT_EQ(rec().kills[0].coins, 2);
}

TEST_F(Enemies, DeveloperKeysOnlyInDeveloperRuns) {
    Enemy& e = spawn();
    scene().find("Player")->transform().setPosition({-30, 0, 0});
    seconds(2.5);
    ASSERT_NE(e.direcionX, 0);
    Input::press(Key::K);
    frames(1);
    Input::release(Key::K);
    EXPECT_NE(e.direcionX, 0) << "K is a developer key";
}

TEST_F(Enemies, FinishedBodiesAreThrownTheWayTheMoveSays) {
    Enemy& e = spawn();
    Object& body = e.object();
    e.DestroyFromFinishing(DirectionRagdoll::Up);
    frames(1);
    // An impulse of (0, 15) plus -15..14 on each axis, per part.
    const Vec2 v = body.findPath("Bones/Hip/Torso/Head")->get<Body>()->velocity();
    EXPECT_GT(v.y, 0);
    EXPECT_EQ(rec().seen, (std::vector<std::string>{"data", "plain"}));
}

}  // namespace

namespace {

// The same road through the physics world: the enemy walks up, its reach
// area finds the player, the attack clip strikes; a blade collider moved
// onto it registers one hit.
TEST_F(Enemies, InTheWorldItWalksUpStrikesAndIsStruck) {
    Enemy& e = spawn("Enemy1", {0, 0, 0});
    seconds(6);
    EXPECT_TRUE(e.m_Anim->getBool("Eating"));
    EXPECT_TRUE(e.m_Anim->isInState("Attack"));
    ASSERT_FALSE(rec().blows.empty()) << "the attack clip calls Attack at the blow";
    EXPECT_FLOAT_EQ(rec().blows[0], e.stat->damage);

    Object& sword = scene().createObject("Sword", scene().find("Player"));
    sword.setTag("weapon");
    sword.transform().setPosition({-5, 8, 0});
    sword.add<Body>().setBodyType(BodyType::Kinematic);
    sword.add<BoxCollider>().setSize({0.2f, 1.5f});
    Weapon& w = sword.add<Weapon>();
    w.damage = 7;
    sword.get<BoxCollider>()->setEnabled(true);
    frames(2);
    const float hp = e.stat->healtPoint;
    sword.transform().setPosition({e.transform().position().x, 1.5f, 0});
    frames(3);
    EXPECT_NEAR(e.stat->healtPoint, hp - 7, 1e-4f) << "one hit however long the blade stays";
}

}  // namespace

namespace {

// The developer keys work only with --dev: this engine runs with it.
class EnemyDevKeys : public test::SceneFixture {
protected:
    EnemyDevKeys() : test::SceneFixture(INK_CONTENT_DIR, /*dev=*/true) {}
};

TEST_F(EnemyDevKeys, KStandsEnemiesStillAndQSetsThemGoing) {
    loadSceneJson(kScene);
    Map::Location = 1;
    scene().find("Player")->transform().setPosition({-30, 0, 0});
    Object& o = scene().instantiate(*engine().library().load<Template>("Enemies/Enemy1"), {}, {});
    Enemy& e = *o.get<Enemy>();
    seconds(2.5);
    ASSERT_LT(e.direcionX, 0);

    Input::press(Key::K);
    frames(1);
    Input::release(Key::K);
    EXPECT_EQ(e.direcionX, 0);
    seconds(3);
    EXPECT_EQ(e.direcionX, 0) << "its detector is stopped";

    Input::press(Key::Q);
    frames(1);
    Input::release(Key::Q);
    seconds(2.5);
    EXPECT_LT(e.direcionX, 0) << "a new detector steers it";
}

}  // namespace

namespace {

// The melee blade on a stunned enemy starts a finishing move instead of a
// hit; with no move for the fighter the fight simply goes on.
TEST_F(Enemies, TheBladeOnAStunnedEnemyAsksForTheFinish) {
    Object& player = *scene().find("Player");
    player.add<FinishingSystem>();
    frames(1);
    Enemy& e = spawn("Enemy1", {0, 0, 0});
    hit(e, "Spell", /*stunning=*/true);
    ASSERT_TRUE(e.isStunned);
    FinishingSystem::ragePoint = 3;
    const float hp = e.stat->healtPoint;
    DamageHelper::ClearDamaged();
    hit(e, "Sword");
    EXPECT_FLOAT_EQ(e.stat->healtPoint, hp) << "handed over, not hit";
    EXPECT_TRUE(log.contains("-=| НЕТ АНИМАТОРОВ! |=-"));
    EXPECT_FALSE(e.isStunned);
    EXPECT_EQ(FinishingSystem::ragePoint, 0);
    EXPECT_FALSE(e.isAsleep());
    frames(1);
    EXPECT_EQ(e.object().findChild("Stunned Label(Clone)"), nullptr);
}

// A finishing clip's cut: blood where the blade touches the body, under the
// part it touches, turned by the clip's angle towards the side the blade
// came from.
TEST_F(Enemies, ACutBleedsWhereTheBladeTouches) {
    Enemy& e = spawn("Enemy1", {0, 0, 0});
    for (auto& c : e.collidersPart) c->object().get<Body>()->setSimulated(true);
    e.SpawnBlood(30);
    EXPECT_TRUE(rec().seen.empty());
    std::vector<Object*> before;
    auto bloodUnder = [&](std::vector<Object*>& out) {
        out.clear();
        for (auto& c : e.collidersPart)
            for (std::size_t i = 0; i < c->object().childCount(); ++i)
                if (c->object().child(i)->name().find("Blood") != std::string::npos)
                    out.push_back(c->object().child(i));
    };
    bloodUnder(before);
    EXPECT_TRUE(before.empty()) << "no blade near, no blood";

    Object& sword = *scene().find("Player/Sword");
    sword.get<BoxCollider>()->setEnabled(true);
    sword.transform().setPosition({-0.3f, 2.0f, 0});
    frames(1);
    for (auto& c : e.collidersPart) c->object().get<Body>()->setSimulated(true);
    e.SpawnBlood(30);
    std::vector<Object*> after;
    bloodUnder(after);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NEAR(after[0]->transform().euler().z, 30, 1e-3f) << "the blade is to the left of the body";
}

// A death with full gore cuts some limbs off: each cut limb loses its hinge
// and carries one mark of where it sat on its parent, whether the enemy was
// copied ahead (its marks made then) or on the spot.
TEST_F(Enemies, CutLimbsAreMarkedAlikeForCopiesMadeAheadAndOnTheSpot) {
    const Comfort::Gore gore = Comfort::gore;
    Comfort::gore = Comfort::Gore::Full;
    Template* t = tpl("Enemies/Enemy1");
    scene().keepWarm(*t, 4);
    int cut = 0;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Enemy& e = spawn("Enemy1", {4.0f * static_cast<float>(i), 0, 0});
        e.Destroy({0, 5, 0});
        std::vector<Object*> stack{&e.object()};
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            for (std::size_t k = 0; k < o->childCount(); ++k) stack.push_back(o->child(k));
            std::vector<DetachedBone*> marks;
            o->getAll(marks);
            if (!o->compareTag("DETACHABLE")) {
                EXPECT_TRUE(marks.empty()) << o->path();
                continue;
            }
            ASSERT_LE(marks.size(), 1u) << o->path();
            EXPECT_EQ(marks.size() == 1, o->get<HingeJoint>() == nullptr) << o->path() << ": cut, or whole";
            if (marks.empty()) continue;
            ++cut;
            EXPECT_EQ(marks[0]->restOffset, o->transform().localPosition().xy()) << o->path();
            EXPECT_TRUE(marks[0]->isActiveAndEnabled()) << o->path();
        }
        frames(1);
    }
    Comfort::gore = gore;
    EXPECT_GT(cut, 0) << "no limb came off in eight deaths";
    EXPECT_EQ(log.errors(), 0u);
}

}  // namespace

namespace {

// The shipped player against a shipped enemy: held attacks with the sword
// kill it once, and its blows reach the player.
TEST_F(Enemies, TheShippedPlayerKillsTheShippedEnemy) {
    loadSceneJson(test::MapScene{.player = true}.json());
    scene().find("EventSystem")->add<Recorder>();
    Map::Location = 1;
    frames(2);
    Enemy& e = spawn("Enemy1", {5, 0, 0});
    Object& body = e.object();
    seconds(3);
    const bool struck = !rec().blows.empty();
    Player* p = scene().find("Player")->get<Player>();
    for (int i = 0; i < 600 && body.get<Enemy>(); ++i) {
        p->Action(true);
        frames(1);
    }
    p->Action(false);
    frames(2);
    EXPECT_TRUE(struck) << "the enemy reached the player and struck";
    EXPECT_EQ(body.get<Enemy>(), nullptr) << "the sword killed it";
    EXPECT_EQ(rec().seen, (std::vector<std::string>{"data", "plain"}));
    EXPECT_EQ(body.parent(), scene().find("PullOfDeath"));
}

}  // namespace
