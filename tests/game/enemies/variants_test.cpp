// The enemy variants on their shipped templates, each where it departs from
// the base: the kinds and their classes, the charge, the ranger's shot and
// its projectile, the armored blow and its invulnerable moments, the
// map-scaled officer, the self-watching charger, the gun's stock and the
// desert creature.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/content/Template.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/enemies/DesertMonster.h"
#include "game/enemies/EnemyArmored.h"
#include "game/enemies/EnemyBullet.h"
#include "game/enemies/EnemyDic.h"
#include "game/enemies/EnemyRanger.h"
#include "game/enemies/EnemySimple.h"
#include "game/enemies/EnemyWeapon.h"
#include "game/enemies/Gun.h"
#include "game/enemies/NewEnemy.h"
#include "game/enemies/NewGun.h"
#include "game/enemies/StrongEnemy.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/Map.h"
#include "game/spawning/Battleground.h"
#include "game/weapons/DamageHelper.h"
#include "game/weapons/Weapon.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

// Keeps the kills and the blows on the player in the order the events arrive. The tests hang it on
// the scene's EventSystem object and read the two lists through rec(), so a count there means an
// event really went out, not just that a method was called.
class Recorder : public Component {
public:
    std::vector<EnemyDestroyedEventData> kills;
    std::vector<float> blows;
    // Each subscription names this component and one of its methods, so onDeactivate has to
    // withdraw the same two pairs. A listener left behind would still point here after the scene
    // is gone.
    void onActivate() override {
        EventSystem::StartListening(EventKey::EnemyDestroyed, this, &Recorder::Kill);
        EventSystem::StartListening(EventKey::DamageOnPlayer, this, &Recorder::Blow);
    }
    void onDeactivate() override {
        EventSystem::StopListening(EventKey::EnemyDestroyed, this, &Recorder::Kill);
        EventSystem::StopListening(EventKey::DamageOnPlayer, this, &Recorder::Blow);
    }
    void Kill(const EnemyDestroyedEventData& d) { kills.push_back(d); }
    void Blow(float damage) { blows.push_back(damage); }
};

// The player stands at x -6 with its collider raised by 1.5, half its height of 3, so its feet are
// at y 0. It is kinematic and stays where a test puts it. The Crate serves as the collider that is
// not the player, the Blade as the weapon hit() strikes with, and the Gun has its own stock test.
const std::string kScene = test::MapScene{.objects = R"(
  {"name": "Player", "tag": "Player", "position": [-6, 0],
   "components": [{"type": "Body", "bodyType": "Kinematic"}, {"type": "BoxCollider", "size": [0.8, 3], "offset": [0, 1.5]}],
   "children": [{"name": "Blade", "tag": "weapon", "components": [{"type": "Weapon", "damage": 10}]}]},
  {"name": "Crate", "components": [{"type": "BoxCollider", "size": [1, 1]}]},
  {"name": "Gun", "position": [5, 1], "components": [{"type": "Gun", "bullet": "Stunned Label", "range": 20}]})"}
                               .json();

// Most tests here call the enemies' handlers directly, with colliders taken from this small scene,
// so a rule can be checked without waiting for physics to bring about the contact.
class Variants : public test::SceneFixture {
protected:
    // The scene comes first because the Recorder needs its EventSystem. Location and power are
    // statics that another test may have left at other values; spawned enemies scale their stats
    // by them, so they are pinned before the first spawn.
    void SetUp() override {
        loadSceneJson(kScene);
        scene().find("EventSystem")->add<Recorder>();
        Map::Location = 1;
        Battleground::globalPower = 1;
    }
    // The officer test points this static at a Map inside its own scene. Clearing it after each
    // test keeps the next one from scaling its enemies by a map that no longer exists.
    void TearDown() override { Map::instance.reset(); }
    Recorder& rec() { return *scene().find("EventSystem")->get<Recorder>(); }
    Object& player() { return *scene().find("Player"); }
    Collider& playerCollider() { return *player().get<Collider>(); }
    Collider& crate() { return *scene().find("Crate")->get<Collider>(); }

    // Runs one frame after placing the enemy, so its first run is over and its stats are scaled
    // when the caller gets it. A test that needs the moment before that frame has to instantiate
    // the template itself. T may be a base class: asking for Enemy accepts any variant.
    template <class T = Enemy>
    T& spawn(const std::string& kind, Vec3 at = {0, 0, 0}) {
        Template* t = engine().library().load<Template>("Enemies/" + kind);
        EXPECT_NE(t, nullptr) << kind;
        Object& o = scene().instantiate(*t, at, {}, scene().find("Battleground"));
        Battleground::Child += 1;
        frames(1);
        T* e = o.get<T>();
        EXPECT_NE(e, nullptr) << kind;
        return *e;
    }
    // Hands the enemy a made-up collision with the Blade, with one contact point 0.4 to its left
    // at height 1.5. The stunning flag is written on each call, so a stunning hit does not carry
    // over to the next plain one. The Blade's damage is 10, which is the loss a vulnerable enemy
    // should show.
    void hit(Enemy& e, bool stunning = false) {
        Object& w = *scene().find("Player/Blade");
        w.get<Weapon>()->stunningAttack = stunning;
        Collision c;
        c.object = &w;
        c.contactCount = 1;
        c.contacts[0].point = Vec2{e.transform().position().x - 0.4f, 1.5f};
        e.onCollisionEnter(c);
    }
    // Reads the animator and not a field of the enemy, so it tells what the figure is being told
    // to play.
    bool charging(const Enemy& e) const { return e.m_Anim->getBool("Charge"); }
};

TEST_F(Variants, EveryKindCarriesItsClassAndRank) {
    struct Case {
        const char* kind;
        const char* cls;
        Rank rank;
    };
    // Each row ties a template name to the exact class and rank it must come out with. Changing a
    // shipped template's class or rank means changing its row as well.
    const Case cases[] = {
        {"Enemy1", "EnemySimple", Rank::soldier},
        {"Enemy33RoadWorker", "EnemySimple", Rank::soldier},
        {"Enemy12", "EnemySimple", Rank::serge},
        {"Enemy16NotFoot", "EnemySimple", Rank::serge},
        {"Enemy23Dic", "EnemyDic", Rank::officer},
        {"Enemy15Strong", "StrongEnemy", Rank::SuperiorOfficer},
        {"Enemy32Swordman", "EnemyArmored", Rank::Commandor},
        {"Enemy24Krab", "EnemySimple", Rank::soldier},
        {"Enemy21NotFoot2", "EnemySimple", Rank::serge},
        {"Enemy14Ranger", "EnemyRanger", Rank::officer},
        {"Enemy19NewEnemy", "NewEnemy", Rank::officer},
        {"Enemy26Dic2", "EnemyDic", Rank::SuperiorOfficer},
        {"Enemy31Lanser", "EnemyArmored", Rank::Commandor},
        {"Enemy13Flames", "EnemyFlames", Rank::serge},
        {"Enemy17StrongFlames", "StrongEnemy", Rank::SuperiorOfficer},
        {"Enemy34Dic3", "EnemyDic", Rank::officer},
    };
    for (const Case& c : cases) {
        Enemy& e = spawn(c.kind, {10, 0, 0});
        EXPECT_EQ(e.object().name(), std::string(c.kind) + "(Clone)");
        // info() names the concrete class. The spawn above asked for a plain Enemy and would have
        // accepted any subclass, so this is the line that catches a template built on the wrong
        // one.
        EXPECT_EQ(e.info()->name, c.cls) << c.kind;
        EXPECT_EQ(e.ranked, c.rank) << c.kind;
        EXPECT_EQ(e.collidersPart.size(), 11u) << c.kind;
        ASSERT_NE(e.m_Anim.get(), nullptr) << c.kind;
        EXPECT_TRUE(e.m_Anim->hasParameter("Speed") && e.m_Anim->hasParameter("Eating")) << c.kind;
        // Compared for equality, so it fails both ways: a charging class whose animator lacks the
        // parameter, and a kind that cannot charge but whose animator has it.
        const bool charges = dynamic_cast<StrongEnemy*>(&e) || dynamic_cast<NewEnemy*>(&e);
        EXPECT_EQ(e.m_Anim->hasParameter("Charge"), charges) << c.kind;
    }
    // The armed kinds hold what they fight with.
    EXPECT_NE(spawn<EnemyArmored>("Enemy32Swordman").eW.get(), nullptr);
    EXPECT_NE(spawn<EnemyArmored>("Enemy31Lanser").eW.get(), nullptr);
    EXPECT_NE(spawn<EnemyRanger>("Enemy14Ranger").gun(), nullptr);
    EXPECT_FALSE(spawn<StrongEnemy>("Enemy17StrongFlames").flames.flame.empty());
    EXPECT_EQ(log.errors(), 0u);
}

// Gathers the enemy kinds named in the player's finishing pairs, then asks an enemy of each kind
// which one it takes itself for. A kind missing from the pairs would leave the player without a
// finishing move for it.
TEST_F(Variants, EveryKindMeetsAFinishingPair) {
    Template* p = engine().library().load<Template>("Player");
    ASSERT_NE(p, nullptr);
    const FinishingSystem* fs = p->root().get<FinishingSystem>();
    ASSERT_NE(fs, nullptr);
    std::set<Wrag> listed;
    for (const auto& group : fs->finishingAnimators)
        for (const auto& pair : group.pairsAnimators) listed.insert(pair.enemyTypes.begin(), pair.enemyTypes.end());
    for (int i = 0; i < kWragCount; ++i) {
        const std::string name(ink::EnumNames<Wrag>::names[i]);
        // The bare enemy has nothing but its object's name to tell its kind by, so the name
        // carries the same "(Clone)" suffix an instantiated template gets. The object is switched
        // off before the component is added, so the enemy does not start running.
        Object& o = scene().createObject(name + "(Clone)");
        o.setActive(false);
        const Wrag kind = o.add<EnemySimple>().GetEnemyType();
        // The resolved kind need not equal the one in the name; it only has to be in some pair.
        // The message prints both to show where a name ended up.
        EXPECT_TRUE(listed.count(kind)) << name << " resolves to " << ink::enumName(kind) << ", in no pair";
    }
}

TEST_F(Variants, AStrongEnemyChargesUntilInReachAndWalksAfterThePlayerLeaves) {
    StrongEnemy& e = spawn<StrongEnemy>("Enemy15Strong", {-2, 0, 0});
    frames(1);  // a physics step to see the player
    // speed is what the enemy moves at now, current_Speed the walking pace it returns to. Both are
    // set to 10, so the charge must read 15, half as much again, and the end of the charge exactly
    // 10.
    e.current_Speed = 10;
    e.speed = 10;
    e.onAreaEnter(playerCollider());
    EXPECT_TRUE(charging(e));
    EXPECT_FLOAT_EQ(e.speed, 15);
    e.onAreaStay(playerCollider());
    EXPECT_FLOAT_EQ(e.speed, 15) << "4 m away, out of reach";
    EXPECT_FALSE(e.m_Anim->getBool("Eating"));

    // Now 1.5 from the enemy instead of 4. The frame after the move lets the enemy notice the new
    // position before the stay handler judges the distance.
    player().transform().setPosition({-3.5f, 0, 0});
    frames(1);
    e.onAreaStay(playerCollider());
    EXPECT_FALSE(charging(e)) << "within reach it stops to strike";
    EXPECT_TRUE(e.m_Anim->getBool("Eating"));
    EXPECT_FLOAT_EQ(e.speed, 10);

    e.onAreaExit(playerCollider());
    EXPECT_FALSE(charging(e));
    EXPECT_FALSE(e.m_Anim->getBool("Eating"));
    EXPECT_FLOAT_EQ(e.speed, 10);

    // A stunned charger drops the charge at its next step and hears nobody.
    e.Charge(true);
    // Only the flag is set, without StartStun, so the charge can end no sooner than the enemy's
    // own update. That is why a frame runs before the check.
    e.isStunned = true;
    frames(1);
    EXPECT_FALSE(charging(e));
    e.onAreaEnter(playerCollider());
    EXPECT_FALSE(charging(e));
    // The stun is lifted first, so that sleep alone can be the reason the next call starts no
    // charge.
    e.isStunned = false;
    e.Sleep();
    e.onAreaEnter(playerCollider());
    EXPECT_FALSE(charging(e)) << "asleep";
}

// spawn() would run a frame too early here, so the template is instantiated by hand and charged
// before its first run. With a walking speed of 10, that run must record 10 and not the charging
// 15; otherwise the second charge would reach 22.5.
TEST_F(Variants, AChargeHeardBeforeTheFirstRunLeavesTheWalkingSpeed) {
    Template* t = engine().library().load<Template>("Enemies/Enemy15Strong");
    Object& o = scene().instantiate(*t, Vec3{-4, 0, 0}, {}, scene().find("Battleground"));
    StrongEnemy& e = *o.get<StrongEnemy>();
    const float walking = e.speed;
    e.Charge(true);
    frames(1);
    EXPECT_FLOAT_EQ(e.current_Speed, walking);
    e.Charge(true);
    EXPECT_FLOAT_EQ(e.speed, walking * 1.5f);
}

TEST_F(Variants, BurningFiguresPutTheirFlamesOutAsTheyDie) {
    for (const char* kind : {"Enemy13Flames", "Enemy17StrongFlames"}) {
        Enemy& e = spawn(kind, {4, 0, 0});
        // The flames are collected while the enemy lives and checked right after Destroy with no
        // frame between, so they have to go out within the call itself.
        std::vector<ParticleSystem*> flames;
        e.object().getAllInChildren<ParticleSystem>(flames);
        ASSERT_FALSE(flames.empty()) << kind;
        for (ParticleSystem* f : flames) EXPECT_TRUE(f->isEmitting()) << kind;
        e.Destroy({});
        for (ParticleSystem* f : flames) EXPECT_FALSE(f->isEmitting()) << kind;
    }
}

TEST_F(Variants, ARangerStandsAndItsShotHurtsOncePerShot) {
    EnemyRanger& e = spawn<EnemyRanger>("Enemy14Ranger", {2, 0, 0});
    e.onAreaEnter(playerCollider());
    EXPECT_TRUE(charging(e));
    EXPECT_EQ(e.speed, 0) << "it stands to shoot";
    e.onAreaExit(playerCollider());
    EXPECT_FLOAT_EQ(e.speed, e.current_Speed);

    ASSERT_NE(e.gun(), nullptr);
    EnemyBullet& b = *e.gun()->bullet;
    // Firing arms the bullet and gives it the ranger's present damage. The bullet disarms itself
    // when it meets the player, so the second of two touches in a row does nothing until another
    // shot is fired.
    e.RangetAttack();
    EXPECT_TRUE(b.armed());
    EXPECT_FLOAT_EQ(b.damage, e.stat->damage);
    EXPECT_FLOAT_EQ(b.damage, e.shotDamage());

    b.onAreaEnter(crate());
    EXPECT_TRUE(b.armed()) << "what is not the player leaves the shot flying";
    EXPECT_TRUE(rec().blows.empty());
    b.onAreaEnter(playerCollider());
    b.onAreaEnter(playerCollider());
    ASSERT_EQ(rec().blows.size(), 1u) << "a shot hurts once";
    EXPECT_FLOAT_EQ(rec().blows[0], e.stat->damage);
    EXPECT_FALSE(b.armed());

    e.RangetAttack();
    b.onAreaEnter(playerCollider());
    EXPECT_EQ(rec().blows.size(), 2u) << "the next shot re-arms it";

    // A ranger shoots nothing while stunned or asleep.
    e.isStunned = true;
    // The last touch left the bullet disarmed, so finding it still disarmed after this call shows
    // that the stunned ranger did not fire.
    e.RangetAttack();
    EXPECT_FALSE(b.armed());
    e.isStunned = false;

    Object& body = e.object();
    ASSERT_NE(body.findChild("Gun"), nullptr);
    // Fired once more so that a shot is under way at the moment of death. The gun and the bullet
    // are gone only after the next frame, and isDead() is read before it.
    e.RangetAttack();
    e.Destroy({});
    EXPECT_TRUE(e.isDead());
    frames(1);
    EXPECT_EQ(body.findChild("Gun"), nullptr) << "the gun goes with it";
    EXPECT_EQ(body.findChild("Bullet"), nullptr) << "and so does a shot still in the air";
}

// gun() turns null once the gun object has been destroyed and a frame has passed. Both the attack
// and the death have to cope with that null, and the death must still be reported once.
TEST_F(Variants, ARangerWhoLostItsGunStillDies) {
    EnemyRanger& e = spawn<EnemyRanger>("Enemy14Ranger", {2, 0, 0});
    scene().destroy(e.gun()->object());
    frames(1);
    EXPECT_EQ(e.gun(), nullptr);
    e.RangetAttack();
    e.Destroy({});
    EXPECT_TRUE(e.isDead());
    EXPECT_EQ(rec().kills.size(), 1u);
}

TEST_F(Variants, AProjectileWithoutItsColliderSaysSo) {
    Object& o = scene().createObject("Stray");
    EnemyBullet& b = o.add<EnemyBullet>();
    // The bullet was added to an empty object, so there is no collider for it to work with. The
    // call must log this and leave the bullet disarmed.
    b.WeapBack();
    EXPECT_TRUE(log.contains("enemyWeapon is missing "));
    EXPECT_FALSE(b.armed());
}

TEST_F(Variants, AnArmoredBlowHurtsOnlyWhenItsWeaponTouchedThePlayer) {
    for (const char* kind : {"Enemy32Swordman", "Enemy31Lanser"}) {
        // Both kinds share one Recorder, so the blows of the first are dropped before the second
        // is counted.
        rec().blows.clear();
        EnemyArmored& e = spawn<EnemyArmored>(kind, {-4, 0, 0});
        EnemyWeapon& w = *e.eW;
        EXPECT_EQ(w.eA.get(), &e) << kind;
        e.Attack();
        EXPECT_TRUE(rec().blows.empty()) << kind << ": the weapon missed";
        EXPECT_TRUE(log.contains("я с пухой"));

        w.onAreaEnter(crate());
        e.Attack();
        EXPECT_TRUE(rec().blows.empty()) << kind << ": it touched only a crate";

        // The weapon passes the touch to its owner through eA, which sets weaponCollision. Attack
        // spends that flag: the first blow lands, the second finds it cleared and adds nothing.
        w.onAreaEnter(playerCollider());
        EXPECT_TRUE(e.weaponCollision);
        e.Attack();
        ASSERT_EQ(rec().blows.size(), 1u) << kind;
        EXPECT_FLOAT_EQ(rec().blows[0], e.stat->damage);
        EXPECT_TRUE(log.contains("бью по ебалу"));
        e.Attack();
        EXPECT_EQ(rec().blows.size(), 1u) << kind << ": the touch lives for one blow";

        // The clips clear the touch as each swing starts.
        w.onAreaEnter(playerCollider());
        // Clears the touch just made, so the blow that follows misses and the count stays at 1.
        e.WeaponAttack(false);
        e.Attack();
        EXPECT_EQ(rec().blows.size(), 1u) << kind;

        // Unarmed, it strikes as the base does.
        e.eW.reset();
        e.Attack();
        EXPECT_EQ(rec().blows.size(), 2u) << kind;
        e.Destroy({});
    }
}

TEST_F(Variants, AnInvulnerableArmoredEnemyIsHitButNotHarmed) {
    EnemyArmored& e = spawn<EnemyArmored>("Enemy32Swordman", {0, 0, 0});
    e.AbsoluteImmunity(1);
    const float hp = e.stat->healtPoint;
    const float x = e.transform().position().x;
    // The hit is a stunning one, to separate what immunity blocks from what it lets through:
    // health and position stay as they were, while the mark on the swing, the splash and the stun
    // still come. The two frames give a knock-back time to show.
    hit(e, /*stunning=*/true);
    frames(2);
    EXPECT_FLOAT_EQ(e.stat->healtPoint, hp);
    EXPECT_NEAR(e.transform().position().x, x, 1e-3f) << "no knock-back";
    EXPECT_TRUE(DamageHelper::IsDamaged(&e)) << "the swing still counts it";
    EXPECT_NE(scene().find("PoolObjects/SplashHitWave(Clone)"), nullptr);
    EXPECT_TRUE(e.isStunned) << "a stunning swing stuns all the same";

    // The second hit must differ from the first only in immunity, so the stun and the sleep are
    // ended too. The enemy is also taken off the list of those already damaged, as it would be for
    // a new swing.
    e.CancelStun();
    e.WakeUp();
    e.AbsoluteImmunity(0);
    DamageHelper::ClearDamaged();
    hit(e);
    EXPECT_NEAR(e.stat->healtPoint, hp - 10, 1e-4f);
}

TEST_F(Variants, AFrozenArmoredEnemyNeitherWalksNorWatches) {
    EnemyArmored& e = spawn<EnemyArmored>("Enemy31Lanser", {0, 0, 0});
    const Vec3 seen = e.playerPos;
    const float x = e.transform().position().x;
    e.FreezMomingInAnim = true;
    // The enemy is given a direction to walk in and the player is moved, so both walking and
    // watching have something to do. While frozen, position and playerPos must stay as they were;
    // five frames after release both have changed.
    e.direcionX = -1;
    player().transform().setPosition({-9, 0, 0});
    frames(5);
    EXPECT_FLOAT_EQ(e.transform().position().x, x);
    EXPECT_EQ(e.playerPos, seen);
    e.FreezMomingInAnim = false;
    e.direcionX = -1;
    frames(5);
    EXPECT_LT(e.transform().position().x, x);
    EXPECT_FLOAT_EQ(e.playerPos.x, -9);
}

TEST_F(Variants, AnArmoredDeathHidesItsSlash) {
    EnemyArmored& e = spawn<EnemyArmored>("Enemy32Swordman", {0, 0, 0});
    // The slash is made by hand and hung on the weapon, so the test does not depend on one being
    // shown at the time. It is checked without a frame, so Destroy itself must hide it.
    Object& slash = scene().createObject("Slash", &e.eW->object());
    e.eW->Slash = &slash;
    e.Destroy({});
    EXPECT_FALSE(slash.activeSelf());
}

// Calls the static scaling directly, without a scene. The map number n adds 20 health per map,
// multiplies damage by n and shortens the reach by 0.2 per map. For n 3: 100 + 60 = 160, 10 * 3 =
// 30 and 2 - 0.6 = 1.4. With n 0 the damage becomes 0.
TEST(EnemyDicScaling, GrowsWithTheMapAndTheEndlessWaves) {
    struct Case {
        int n;
        bool endless;
        int wave;
        float hp;
        float hpAfter;
        float damageAfter;
        float reachAfter;
    };
    // Health 100 or as given, damage 10, reach 2 before the second scaling.
    const Case cases[] = {
        {3, false, 0, 100, 160, 30, 1.4f},
        {1, false, 250, 50, 70, 10, 1.8f},  // the waves count only on the endless map
        {1, true, 100, 50, 70, 10, 1.8f},   // no hundred past the first
        {1, true, 101, 50, 140, 10, 1.8f},  // a partial hundred counts
        {1, true, 200, 50, 140, 10, 1.8f},
        {1, true, 201, 50, 280, 10, 1.8f},
        {1, true, 250, 100, 480, 10, 1.8f},  // 120 below 250: doubled twice
        {1, true, 250, 300, 320, 10, 1.8f},  // strong enough already
        {0, false, 0, 100, 100, 0, 2},       // no map
    };
    for (const Case& c : cases) {
        Stats s;
        s.healtPoint = c.hp;
        s.damage = 10;
        float reach = 2;
        // On the endless map, health still below the wave number doubles once for each hundred
        // begun after the first. Wave 201 has begun two more, so 50 + 20 = 70 becomes 280. At wave
        // 250 a start of 300 gives 320, already above the wave, and stays.
        EnemyDic::ScaleByMap(s, reach, c.n, c.endless, c.wave);
        EXPECT_FLOAT_EQ(s.healtPoint, c.hpAfter) << c.n << " " << c.wave;
        EXPECT_FLOAT_EQ(s.damage, c.damageAfter) << c.n << " " << c.wave;
        EXPECT_NEAR(reach, c.reachAfter, 1e-5f) << c.n << " " << c.wave;
    }
}

TEST_F(Variants, AMapScaledOfficerTakesItsStartHealthBeforeTheMap) {
    Object& m = scene().createObject("Map");
    // The map and its number must be in place before the spawn, because the scaling is finished
    // within the one frame spawn() runs.
    m.setActive(false);
    Map& map = m.add<Map>();
    map.number = 3;
    // Not run (inactive), so it is made the level's controller by hand.
    Map::instance = &map;
    ink::session().part<LevelState::Scene>().controller = &map;
    Template* t = engine().library().load<Template>("Enemies/Enemy23Dic");
    // The expected values are worked out from the template's own stats, so retuning the shipped
    // officer does not break the test.
    const Stats& raw = *t->root().get<Stats>();
    const float reach = t->root().get<Enemy>()->distanceToAttack;
    Enemy& e = spawn("Enemy23Dic", {8, 0, 0});
    // Location 1 and power 1 scale health by 0.7 and leave damage alone.
    EXPECT_NEAR(e.StartHp, raw.healtPoint * 0.7f, 1e-3f);
    // StartHp leaves out the map's bonus, while the live health has it: for a raw 100 that is 70
    // at the start and 70 + 3 * 20 = 130 now.
    EXPECT_NEAR(e.stat->healtPoint, raw.healtPoint * 0.7f + 60, 1e-3f);
    EXPECT_NEAR(e.stat->damage, raw.damage * 3, 1e-4f);
    EXPECT_NEAR(e.distanceToAttack, reach - 0.6f, 1e-4f);
}

TEST_F(Variants, ANewEnemyChargesOnSightAndStrikesInReach) {
    NewEnemy& e = spawn<NewEnemy>("Enemy19NewEnemy", {0, 0, 0});
    ASSERT_NE(e.Hight.get(), nullptr);
    // Within sight but above the height mark: not seen.
    player().transform().setPosition({-5, 6, 0});
    seconds(0.5);
    EXPECT_FALSE(charging(e));
    EXPECT_LT(e.direcionX, 0) << "it still walks towards the player";

    player().transform().setPosition({-8, 0, 0});
    seconds(0.3);
    EXPECT_TRUE(charging(e));
    EXPECT_FLOAT_EQ(e.speed, e.current_Speed * e.chargeSpeed);
    EXPECT_FALSE(e.m_Anim->getBool("Eating"));

    // Placed relative to the enemy, which has been moving since the test began and is no longer at
    // x 0.
    player().transform().setPosition({e.transform().position().x - 1.2f, 0, 0});
    seconds(0.3);
    EXPECT_FALSE(charging(e));
    EXPECT_TRUE(e.m_Anim->getBool("Eating"));
    EXPECT_FLOAT_EQ(e.speed, e.current_Speed);

    // The reach area's rules are the detector's now.
    e.onAreaExit(playerCollider());
    EXPECT_TRUE(e.m_Anim->getBool("Eating"));

    e.Sleep();
    EXPECT_FALSE(charging(e));
    EXPECT_FALSE(e.m_Anim->getBool("Eating"));
    EXPECT_TRUE(log.contains("Жду Пиздюлей"));
}

TEST_F(Variants, ANewEnemyStunIsLoggedAtBothEnds) {
    NewEnemy& e = spawn<NewEnemy>("Enemy19NewEnemy", {0, 0, 0});
    e.StartStun();
    EXPECT_TRUE(e.isStunned);
    EXPECT_TRUE(log.contains("Стан " + e.object().name()));
    // A tenth of a second past the stun's length, so rounding in the frame times cannot leave it
    // unfinished. The count of stunned enemies must be back at zero as well.
    seconds(e.timeStun + 0.1f);
    EXPECT_FALSE(e.isStunned);
    EXPECT_TRUE(log.contains("СтанCнят " + e.object().name()));
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 0);
}

TEST_F(Variants, ANewEnemyDeathPaysItsFullExperience) {
    // Four deaths, each paying exactly the maximum, make it unlikely that a payout varying from
    // kill to kill would pass unnoticed.
    for (int i = 0; i < 4; ++i) {
        NewEnemy& e = spawn<NewEnemy>("Enemy19NewEnemy", {static_cast<float>(2 * i), 0, 0});
        Object& o = e.object();
        const int most = e.stat->MaxExpPoint;
        e.Destroy({});
        // The second call must be ignored: the number of kills grows by one per enemy, not two.
        e.Destroy({});
        ASSERT_EQ(rec().kills.size(), static_cast<std::size_t>(i + 1)) << "one death, once";
        EXPECT_EQ(rec().kills.back().exp, most);
        EXPECT_EQ(rec().kills.back().expWeapon, 1);
        EXPECT_TRUE(e.Sdoh);
        // The Enemy component is removed during this frame, so e is not used past this point and
        // the rest is read through the object. The root body goes, and the hip's own body takes
        // over as part of the ragdoll.
        frames(1);
        EXPECT_EQ(o.get<Body>(), nullptr) << "its own body goes";
        EXPECT_EQ(o.get<Enemy>(), nullptr);
        EXPECT_TRUE(o.findPath("Bones/Hip")->get<Body>()->simulated());
    }
}

TEST_F(Variants, TheDesertCreatureComesBackOnTheRight) {
    struct Case {
        float x;
        float after;
    };
    // The creature wraps only when it is strictly left of -80: at -80.5 it moves to the right
    // edge, at exactly -80 it stays. Height and depth must survive the jump.
    const Case cases[] = {{-80.5f, DesertMonster::kRightEdge}, {-80, -80}, {0, 0}};
    Template* t = engine().library().load<Template>("Levels/DesertMonster");
    ASSERT_NE(t, nullptr);
    for (const Case& c : cases) {
        Object& o = scene().instantiate(*t, Vec3{c.x, 2, 5}, {});
        frames(1);
        EXPECT_FLOAT_EQ(o.transform().position().x, c.after) << c.x;
        EXPECT_FLOAT_EQ(o.transform().position().y, 2);
        EXPECT_FLOAT_EQ(o.transform().position().z, 5);
        scene().destroy(o);
    }
    Object& o = scene().instantiate(*t, Vec3{0, 0, 5}, {});
    const float delay = o.get<DesertMonster>()->delay;
    // Stops 0.2 s short of the delay, then runs 1 s more, which ends about 0.8 s after it. Both
    // checks thus keep clear of the exact moment of the change.
    seconds(delay - 0.2f);
    EXPECT_TRUE(o.get<Animator>()->isInState("Idle"));
    EXPECT_FLOAT_EQ(o.transform().position().x, 0);
    seconds(1);
    EXPECT_TRUE(o.get<Animator>()->isInState("Walk"));
    EXPECT_LT(o.transform().position().x, 0) << "it walks to the left";
}

TEST_F(Variants, AGunKeepsAStockOfCopiesThatComeBack) {
    Object& gunObj = *scene().find("Gun");
    Gun& gun = *gunObj.get<Gun>();
    ASSERT_EQ(gun.stock().size(), 10u);
    for (std::size_t i = 0; i < gun.stock().size(); ++i) {
        Object* b = gun.stock()[i].get();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->name(), "Stunned Label(Clone) " + std::to_string(i));
        EXPECT_FALSE(b->activeSelf());
        EXPECT_EQ(b->parent(), &gunObj);
    }
    // Detached and switched on as a bullet in flight would be. Back() has to undo all of it:
    // switch the copy off, hang it on the gun again and put it at the gun's position.
    Object& flying = *gun.stock()[3].get();
    flying.setParent(nullptr);
    flying.setActive(true);
    flying.transform().setPosition({12, 4, 0});
    frames(1);
    EXPECT_TRUE(flying.activeSelf()) << "7 m out, within range";
    gun.Back(flying);
    EXPECT_FALSE(flying.activeSelf());
    EXPECT_EQ(flying.parent(), &gunObj);
    EXPECT_EQ(flying.transform().position(), gunObj.transform().position());

    // One that flew out of the arena is taken back.
    Object& lost = *gun.stock()[0].get();
    lost.setActive(true);
    // 55 away from the gun at x 5, well past its range of 20. Nobody calls Back() here; the copy
    // must be taken in within a single frame.
    lost.transform().setPosition({60, 1, 0});
    frames(1);
    EXPECT_FALSE(lost.activeSelf());
    EXPECT_EQ(lost.transform().position(), gunObj.transform().position());
}

// The armed kinds as shipped, on a location-2 map with its physics and the
// real player standing still: their weapons and shots reach the player
// through the world, not only through calls.
class ShippedArmed : public test::SceneFixture {
protected:
    void SetUp() override {
        loadMapWithoutSpawners("map9");
        // A fatal failure inside the loader returns only from the loader, so SetUp has to stop by
        // itself before it touches a scene that may not be there.
        if (HasFatalFailure()) return;
        scene().find("EventSystem")->add<Recorder>();
        frames(30);
    }
    Recorder& rec() { return *scene().find("EventSystem")->get<Recorder>(); }
    Enemy& spawn(const std::string& kind, float x) {
        Template* t = engine().library().load<Template>("Enemies/" + kind);
        Object& o = scene().instantiate(*t, Vec3{x, 0, 0}, {}, scene().find("Battleground"));
        Battleground::Child += 1;
        frames(1);
        Enemy& e = *o.get<Enemy>();
        // Enough health that nothing in the fight ends it early. The damage is left as shipped,
        // since the tests compare the blows with it.
        e.stat->healtPoint = 100000;
        return e;
    }
};

TEST_F(ShippedArmed, AnArmoredWeaponStrikesThePlayerAndIsUntouchableWhileItWindsUp) {
    for (const char* kind : {"Enemy32Swordman", "Enemy31Lanser"}) {
        // Read again for each kind, because the previous turn moved the player 8 to the left.
        const float px = scene().find("Player")->transform().position().x;
        EnemyArmored& e = static_cast<EnemyArmored&>(spawn(kind, px + 5));
        bool wasImmune = false, wasFrozen = false;
        for (int i = 0; i < 60 * 8 && rec().blows.empty(); ++i) {
            frames(1);
            // Immunity and the freeze last for only part of an attack, so they are gathered frame
            // by frame; a single look after the blow could miss them.
            wasImmune |= e.Immunity;
            wasFrozen |= e.FreezMomingInAnim;
        }
        ASSERT_FALSE(rec().blows.empty()) << kind << " never struck the player";
        EXPECT_FLOAT_EQ(rec().blows[0], e.stat->damage);
        EXPECT_TRUE(wasImmune) << kind;
        EXPECT_TRUE(wasFrozen) << kind;

        // The player steps away in the middle of a wind-up: the blow ends,
        // and the figure walks after the player again, hittable.
        for (int i = 0; i < 120 && !e.Immunity; ++i) frames(1);
        ASSERT_TRUE(e.Immunity) << kind;
        Object& p = *scene().find("Player");
        p.transform().setPosition(p.transform().position() - Vec3{8, 0, 0});
        const float x = e.transform().position().x;
        seconds(2.5);
        EXPECT_FALSE(e.Immunity) << kind;
        EXPECT_FALSE(e.FreezMomingInAnim) << kind;
        EXPECT_LT(e.transform().position().x, x - 1) << kind;
        EXPECT_EQ(log.errors(), 0u);
        // The enemy dies before the list is cleared, so it cannot add a blow to the next kind's
        // record. The waiting loop above needs an empty list to start.
        e.Destroy({});
        rec().blows.clear();
        seconds(1);
    }
}

TEST_F(ShippedArmed, ARangerShootsThePlayerFromItsStand) {
    const float px = scene().find("Player")->transform().position().x;
    EnemyRanger& e = static_cast<EnemyRanger&>(spawn("Enemy14Ranger", px + 7));
    // A second to take up its stand before the position is noted. From there it may drift no more
    // than 0.05 while the test waits up to 360 frames for a shot to land.
    seconds(1);
    const float x = e.transform().position().x;
    for (int i = 0; i < 60 * 6 && rec().blows.empty(); ++i) frames(1);
    ASSERT_FALSE(rec().blows.empty()) << "no shot reached the player";
    EXPECT_FLOAT_EQ(rec().blows[0], e.stat->damage);
    EXPECT_NEAR(e.transform().position().x, x, 0.05f) << "it shot from where it stood";
    EXPECT_GT(e.transform().position().x - scene().find("Player")->transform().position().x, 4)
        << "from afar, not within reach";
    EXPECT_EQ(log.errors(), 0u);
}

}  // namespace
