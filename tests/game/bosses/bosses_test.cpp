// The bosses on the shipped boss map: hits that never kill, the stun for
// good at the last points and the finishing move that alone ends a boss,
// the level completed a second after its death, the strike through the
// weapon collider, the coin multiplier, the health bar; the horns, the
// shield, and the minions that are never stunned.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/content/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/Shapes.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/bosses/Boss.h"
#include "game/bosses/Boss1Minion.h"
#include "game/bosses/Boss2Horn.h"
#include "game/bosses/BossEnemy.h"
#include "game/bosses/BossShild.h"
#include "game/bosses/EnemyHB.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/Map.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/NewSpawnerController.h"
#include "game/weapons/ColdWeapon.h"
#include "game/weapons/DamageHelper.h"
#include "game/weapons/Weapon.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

// The boss events, with the game time each was heard at.
class Recorder : public Component {
public:
    // Game times in seconds, one entry for each event, so a test can check both the delay and that
    // it came once.
    std::vector<double> completed;
    int bossHits = 0;
    // The damage carried by each blow on the player, in the order they landed.
    std::vector<float> blows;
    void onActivate() override {
        EventSystem::StartListening(EventKey::LevelCompleted, this, &Recorder::Completed);
        EventSystem::StartListening(EventKey::DamageOnBoss, this, &Recorder::BossHit);
        EventSystem::StartListening(EventKey::DamageOnPlayer, this, &Recorder::Blow);
    }
    // The registrations carry this recorder's pointer, so each one made in onActivate is undone
    // here. A new event needs a line in both, or the event system could go on calling a recorder
    // that is gone.
    void onDeactivate() override {
        EventSystem::StopListening(EventKey::LevelCompleted, this, &Recorder::Completed);
        EventSystem::StopListening(EventKey::DamageOnBoss, this, &Recorder::BossHit);
        EventSystem::StopListening(EventKey::DamageOnPlayer, this, &Recorder::Blow);
    }
    void Completed() { completed.push_back(ink::clock().time()); }
    void BossHit() { ++bossHits; }
    void Blow(float d) { blows.push_back(d); }
};

constexpr Vec3 kParked{-30, 20, 0};

// hit() and strike() call the contact handlers by hand, so a blow lands on the line that asks for
// it and not whenever the physics finds the contact.
class Bosses : public test::SceneFixture {
protected:
    void SetUp() override {
        loadMapWithoutSpawners("map8 Boss");
        // A fatal failure inside a helper ends only that helper, so it is checked here before the
        // objects of a map that did not load are used.
        if (HasFatalFailure()) return;
        frames(5);
        rec_ = &scene().find("EventSystem")->add<Recorder>();
        // A plain weapon (a spell's object) and a blade of the melee kind,
        // each with a collider for the trigger areas.
        blade_ = &weapon("Test Blade", false);
        sword_ = &weapon("Test Sword", true);
    }

    // The melee flag picks ColdWeapon, the kind the tests expect to start a finisher and to throw
    // sparks off the shield; a plain Weapon does neither.
    Object& weapon(const char* name, bool melee) {
        Object& o = scene().createObject(name);
        o.setTag("weapon");
        // Parked out of everyone's way: the tests bring it where it strikes.
        o.transform().setPosition(kParked);
        // Kinematic, so gravity does not pull the parked weapon down and it stays where a test
        // puts it.
        o.add<Body>().setBodyType(BodyType::Kinematic);
        BoxCollider& c = o.add<BoxCollider>();
        c.setSize({0.2f, 1.2f});
        c.setTrigger(true);
        Weapon& w = melee ? o.add<ColdWeapon>() : o.add<Weapon>();
        w.damage = 10;
        // A weapon keeps its collider off between swings; these swing always.
        c.setEnabled(true);
        return o;
    }

    // A copy of a boss or minion template under the battleground, past its
    // first run, standing still.
    template <class T>
    T& spawn(const std::string& kind, float x = 10) {
        Object& o = scene().instantiate(*engine().library().load<Template>("Enemies/" + kind), Vec3{x, 0, 0}, {},
                                        scene().find("Battleground"));
        // The copy is made directly and not by a spawner, so the battleground's count is raised by
        // hand to match.
        Battleground::Child += 1;
        frames(2);
        T* t = o.get<T>();
        EXPECT_NE(t, nullptr) << kind;
        // Cleared only after the two frames above, so that start-up code run in them cannot set
        // the speed again. A BossEnemy has a second speed, current_Speed, that needs the same.
        t->speed = 0;
        if constexpr (std::is_same_v<T, BossEnemy>) t->current_Speed = 0;
        return *t;
    }

    // One swing of `w` landing on the enemy's root.
    void hit(Enemy& e, Object& w, float damage, bool stunning = false) {
        // Makes every call a swing of its own; otherwise repeated hits with the same weapon could
        // be taken for one swing that has already hurt this enemy.
        DamageHelper::ClearDamaged();
        Weapon* weapon = w.get<Weapon>();
        weapon->damage = damage;
        weapon->stunningAttack = stunning;
        // Only the striking object is filled in; the other fields keep their defaults.
        Collision c;
        c.object = &w;
        e.onCollisionEnter(c);
    }
    // `w` entering a trigger area of a boss part from (dx, dy) off the
    // part's place.
    template <class Part>
    void strike(Part& part, Object& w, float dx, float dy) {
        // Offsets count from where the part is now: a positive dy strikes from above, a negative
        // one from below, and dx decides between front and back.
        const Vec3 at = part.transform().position();
        w.transform().setPosition({at.x + dx, at.y + dy, 0});
        // Gives the weapon's body and collider time to follow the transform before the area
        // handler is called.
        frames(3);
        part.onAreaEnter(*w.get<Collider>());
        // Out of the way again, or it would touch the part anew when the
        // part's body is made over.
        w.transform().setPosition(kParked);
    }

    Recorder* rec_ = nullptr;
    Object* blade_ = nullptr;
    Object* sword_ = nullptr;
};

TEST_F(Bosses, TheStunThresholdIsTwoPercentButNeverUnderOnePoint) {
    // Two percent of the maximum, raised to 1 where it falls below: 1000 gives 20, 450 gives 9 and
    // 50 gives just 1, while 30 would give 0.6 and 1 would give 0.02, so both become 1.
    struct Case {
        float maxHp, threshold;
    } cases[] = {{1000, 20}, {450, 9}, {50, 1}, {30, 1}, {1, 1}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(boss_rules::stunThreshold(c.maxHp), c.threshold) << c.maxHp;
}

TEST_F(Bosses, HitsNeverKillAndTheLastPointsAreTakenOnlyByAFinisher) {
    BossEnemy& b = spawn<BossEnemy>("Enemy22Boss1");
    Stats& st = *b.stat;
    b.MaxHP = 1000;
    st.healtPoint = 1000;

    hit(b, *blade_, 5000);
    EXPECT_FLOAT_EQ(st.healtPoint, 1) << "a hit of 5000 takes 999";
    EXPECT_FALSE(b.isDead());
    EXPECT_EQ(rec_->bossHits, 1);

    // At exactly 2 % the next contact does not damage; it stuns for good.
    st.healtPoint = 20;
    hit(b, *blade_, 10);
    EXPECT_FLOAT_EQ(st.healtPoint, 20);
    EXPECT_TRUE(b.isStunned);
    EXPECT_FLOAT_EQ(b.timeStun, 9000);
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 1);
    seconds(30);
    EXPECT_TRUE(b.isStunned) << "the stun lasts until the finisher";

    // A plain weapon still does nothing; the player's blade finishes it.
    hit(b, *blade_, 10);
    EXPECT_FALSE(FinishingSystem::globalEpic);
    EXPECT_FLOAT_EQ(st.healtPoint, 20);
    hit(b, *sword_, 10);
    ASSERT_TRUE(FinishingSystem::globalEpic);
    // Waits at most 300 frames, five seconds at 60 a second, and stops early once the finisher is
    // over. The check after the loop tells a finished move from one that ran out of time.
    for (int i = 0; i < 60 * 5 && FinishingSystem::globalEpic; ++i) frames(1);
    EXPECT_FALSE(FinishingSystem::globalEpic);
    EXPECT_TRUE(b.isDead() || !b.object().get<BossEnemy>());
    EXPECT_TRUE(b.Sdoh);
}

TEST_F(Bosses, ABossWithASmallMaximumCanStillBeFinished) {
    BossEnemy& b = spawn<BossEnemy>("Enemy22Boss1");
    b.MaxHP = 30;
    b.stat->healtPoint = 30;
    // The points go 30, 20, 10 and then 1, as the third hit may not kill. The threshold for 30 is
    // 1, so the fourth hit stuns and takes nothing, and the fifth finds the boss already stunned.
    for (int i = 0; i < 5; ++i) hit(b, *blade_, 10);
    EXPECT_FLOAT_EQ(b.stat->healtPoint, 1);
    EXPECT_TRUE(b.isStunned) << "at 1 point of 30 the boss is at its last";
    hit(b, *sword_, 10);
    EXPECT_TRUE(FinishingSystem::globalEpic);
}

TEST_F(Bosses, StunningAttacksStunUnlessTheBossIsUnstoppable) {
    struct Case {
        bool unstoppable;
        bool stunned;
    } cases[] = {{false, true}, {true, false}};
    // The bosses stand at 10 and 20, apart from each other, because the first is still alive when
    // the second comes.
    float x = 0;
    for (const Case& c : cases) {
        BossEnemy& b = spawn<BossEnemy>("Enemy22Boss1", x += 10);
        b.unstoppable = c.unstoppable;
        hit(b, *blade_, 10, /*stunning=*/true);
        EXPECT_EQ(b.isStunned, c.stunned) << c.unstoppable;
        EXPECT_FLOAT_EQ(b.stat->healtPoint, b.MaxHP - 10);
        // At the last points it is stunned regardless, and stoppable from then.
        seconds(2);
        // Two points are within the threshold for any maximum from 100 up (2 % of 100 is 2), so
        // the next hit stuns even an unstoppable boss.
        b.stat->healtPoint = 2;
        hit(b, *blade_, 10, true);
        EXPECT_TRUE(b.isStunned) << c.unstoppable;
        EXPECT_FALSE(b.unstoppable);
        // Empties the list of the stunned, so the next case does not start with this boss in it.
        FinishingSystem::ClearStunned();
    }
}

TEST_F(Bosses, TheDeathCompletesTheLevelOneSecondLaterExceptOnTheEndlessMap) {
    struct Case {
        bool endless;
        std::size_t completions;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endless);
        Map::instance->isInfinity = c.endless;
        Map::lvlActive = true;
        rec_->completed.clear();
        BossEnemy& b = spawn<BossEnemy>("Enemy22Boss1");
        // A Ref turns false once its component is gone, so the later checks can ask it whether the
        // boss still exists; the plain reference b must not be used after that.
        Ref<BossEnemy> boss = &b;
        const double died = clock().time();
        b.Destroy({});
        EXPECT_TRUE(b.Sdoh);
        EXPECT_EQ(Map::lvlActive, c.endless) << "the level stops with its boss";
        // Stops short of both the completion at 1.0 s and the removal at 1.01 s. The further 0.1 s
        // brings the time to about 1.05 s, past the two of them.
        seconds(0.95);
        EXPECT_TRUE(rec_->completed.empty());
        EXPECT_TRUE(boss) << "the component outlives the death by 1.01 s";
        seconds(0.1);
        ASSERT_EQ(rec_->completed.size(), c.completions);
        if (c.completions) {
            // A delay can only end on a frame, so it may be off by one frame, 1/60 s; the 1e-6 is
            // for rounding.
            EXPECT_NEAR(rec_->completed[0] - died, 1.0, 1.0 / 60 + 1e-6);
        }
        frames(1);
        EXPECT_FALSE(boss);
        // Leaves time for a second completion to show itself, should the death be handled twice.
        seconds(2);
        EXPECT_EQ(rec_->completed.size(), c.completions) << "once";
    }
}

TEST_F(Bosses, TheCoinsAreMultipliedOnAFirstClearOnly) {
    struct Case {
        bool finishedBefore;
        int coins;
    } cases[] = {{false, 30}, {true, 10}};
    for (const Case& c : cases) {
        Map::isFinished = c.finishedBefore;
        Object& o = scene().instantiate(*engine().library().load<Template>("Enemies/Enemy22Boss1"), Vec3{10, 0, 0}, {});
        // Set before the first frame, since the boss multiplies its coins in its first run: 10
        // times 3 gives 30, or stays 10 on a map finished before.
        o.get<Stats>()->coins = 10;
        o.get<BossEnemy>()->GoldMultipler = 3;
        frames(1);
        EXPECT_EQ(o.get<Stats>()->coins, c.coins) << c.finishedBefore;
    }
}

TEST_F(Bosses, AStrikeLandsOnlyWhenTheWeaponColliderTouchedThePlayer) {
    BossEnemy& b = spawn<BossEnemy>("Enemy22Boss1");
    const float damage = b.stat->damage;
    ASSERT_TRUE(b.bW);
    b.WeaponAttack(false);
    b.Attack();
    EXPECT_TRUE(rec_->blows.empty());
    // Reports the touch by hand. The next strike uses it up, which is why the one after it lands
    // nothing.
    b.bW->onAreaStay(*scene().find("Player")->get<Collider>());
    b.Attack();
    EXPECT_EQ(rec_->blows, std::vector<float>{damage});
    b.Attack();
    EXPECT_EQ(rec_->blows.size(), 1u) << "one touch, one strike";
    // Without a weapon collider every strike lands, whatever the distance.
    b.bW.reset();
    b.Attack();
    b.Attack();
    // One blow from the touch and two without a collider.
    EXPECT_EQ(rec_->blows.size(), 3u);
}

TEST_F(Bosses, TheBarFollowsTheBossAndEmptiesWhenItDies) {
    Object* hb = scene().find("HUD")->findChild("Healthbar Boss");
    ASSERT_NE(hb, nullptr);
    EXPECT_FALSE(hb->activeSelf()) << "hidden until a boss comes";
    EXPECT_FALSE(EnemyHB::shownHealth());
    BossEnemy& b = spawn<BossEnemy>("Enemy22Boss1");
    EXPECT_TRUE(hb->activeInHierarchy());
    EnemyHB& bar = *hb->get<EnemyHB>();
    RectTransform& fill = *bar.bar->rectTransform();
    const float full = bar.sizeX;
    ASSERT_GT(full, 0);
    // The fill's sizeDelta is what it lacks of its full width: 0 when the boss is whole, -full
    // when it is dead.
    EXPECT_FLOAT_EQ(fill.sizeDelta.x, 0);

    // Ten points above half, so that the hit of 10 leaves exactly half.
    b.stat->healtPoint = b.MaxHP / 2 + 10;
    hit(b, *blade_, 10);
    EXPECT_NEAR(fill.sizeDelta.x, -full / 2, 1e-3f);
    // Narrowing draws the left end in by half the lost width, and the shift to the left puts it
    // back. With a full width of 200, half health gives a sizeDelta of -100 and a shift of -50.
    EXPECT_NEAR(fill.anchoredPosition.x, -full / 4, 1e-3f) << "the left end stays";
    EXPECT_NEAR(*EnemyHB::shownHealth(), b.MaxHP / 2, 1e-3f);

    b.Destroy({});
    EXPECT_NEAR(fill.sizeDelta.x, -full, 1e-3f);
    EXPECT_NEAR(fill.anchoredPosition.x, -full / 2, 1e-3f);
    seconds(1.5);
    // The boss component is gone by now, 1.01 s after the death, yet the bar must still report a
    // value, and that value is 0.
    EXPECT_FLOAT_EQ(*EnemyHB::shownHealth(), 0);
}

TEST_F(Bosses, HornsStruckFromAboveDazeTheBossAndEveryFourthMakesItKick) {
    BossEnemy& b = spawn<BossEnemy>("Enemy25Boss2MrKrabs");
    Boss2Horn& horns = *b.object().findChild("Horns")->get<Boss2Horn>();
    ASSERT_FALSE(horns.horns.empty());
    strike(horns, *blade_, 0, -0.5f);
    EXPECT_EQ(horns.gainedDamage, 0) << "a blow from below does nothing";
    EXPECT_FALSE(b.sleep);

    // The count runs 1, 2, 3 and returns to 0 on the fourth blow, the one that starts the Foot
    // state.
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        strike(horns, *blade_, 0, 0.3f);
        EXPECT_TRUE(horns.isStupid);
        EXPECT_TRUE(b.sleep);
        EXPECT_EQ(horns.horns[0]->color, horns.damaged);
        if (i < 4) {
            EXPECT_EQ(horns.gainedDamage, i);
            // Blows while dazed are not counted.
            strike(horns, *blade_, 0, 0.3f);
            EXPECT_EQ(horns.gainedDamage, i);
        } else {
            EXPECT_EQ(horns.gainedDamage, 0);
            EXPECT_TRUE(b.m_Anim->isInState("Foot")) << "the fourth makes it kick";
        }
        // The daze lasts zatup seconds, and the extra 0.1 gets past its last frame. The boss has
        // to be awake before the next round, as blows during a daze are not counted.
        seconds(horns.zatup + 0.1);
        EXPECT_FALSE(horns.isStupid);
        EXPECT_FALSE(b.sleep);
        EXPECT_EQ(horns.horns[0]->color, horns.normal);
    }
}

TEST_F(Bosses, TheShieldPinsTheBossOnlyFromTheFrontAndSparksOnlyForTheBlade) {
    BossEnemy& b = spawn<BossEnemy>("Enemy22Boss1");
    // Asleep, it keeps facing the way it does.
    b.Sleep();
    Object& shieldObj = *b.object().findChild("Shield");
    BossShild& shield = *shieldObj.get<BossShild>();
    Body& body = *b.object().get<Body>();
    // Multiplying an offset by this sign puts the weapon before the boss for a positive dx and
    // behind it for a negative one, whichever way it faces.
    const float front = b.facingRight ? 1.0f : -1.0f;
    // Looks up the spawned copy under the shield anew at each call, so it tells the state at that
    // moment.
    auto sparks = [&] { return shieldObj.findChild("Sparks(Clone)") != nullptr; };
    ASSERT_FALSE(shield.pipka->activeSelf());

    strike(shield, *blade_, -front * 0.5f, 0);
    EXPECT_EQ(body.bodyType(), BodyType::Dynamic) << "a blow from behind is ignored";

    strike(shield, *blade_, front * 0.5f, 0);
    EXPECT_EQ(body.bodyType(), BodyType::Static);
    EXPECT_TRUE(shield.pipka->activeSelf());
    EXPECT_FALSE(sparks()) << "only the player's blade throws sparks";
    // The pin wears off by itself within this time. The boss must be free again before the sword's
    // strike, or the Static check after it would prove nothing.
    seconds(0.35);
    EXPECT_EQ(body.bodyType(), BodyType::Dynamic);
    EXPECT_FALSE(shield.pipka->activeSelf());

    // The sword comes after the plain blade, because sparks it leaves behind could spoil the check
    // that the blade throws none.
    strike(shield, *sword_, front * 0.5f, 0);
    EXPECT_EQ(body.bodyType(), BodyType::Static);
    EXPECT_TRUE(sparks());
}

TEST_F(Bosses, MinionsAreHurtButNeverStunnedAndSleepWhenTheLevelEnds) {
    Boss1Minion& m = spawn<Boss1Minion>("Enemy18Boss1Minions");
    const float hp = m.stat->healtPoint;
    // Two hits of 1 point follow, and the minion has to survive both for the checks after them.
    ASSERT_GT(hp, 2);
    hit(m, *blade_, 1, /*stunning=*/true);
    EXPECT_FLOAT_EQ(m.stat->healtPoint, hp - 1);
    EXPECT_FALSE(m.isStunned);
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 0);
    hit(m, *sword_, 1, true);
    EXPECT_FALSE(FinishingSystem::globalEpic) << "never finished";

    Object& floor = *scene().find("Kill Floor");
    Collision c;
    c.object = &floor;
    m.onCollisionEnter(c);
    EXPECT_FALSE(m.isDead()) << "the kill zone spares a boss's minion";

    EventSystem::TriggerEvent(EventKey::LevelCompleted);
    EXPECT_TRUE(m.isAsleep());

    // The fight is over: a blow after the end hurts no one left standing.
    Ref<Boss1Minion> alive = &m;
    // Taken anew, since the two hits above have already lowered the points below hp.
    const float hpAtTheEnd = m.stat->healtPoint;
    // As strong as the minion's starting points and so more than it has left: if this blow
    // counted, it would kill.
    hit(m, *blade_, hp);
    frames(1);
    ASSERT_TRUE(alive);
    EXPECT_FALSE(m.isDead());
    EXPECT_FLOAT_EQ(m.stat->healtPoint, hpAtTheEnd);
}

// Each boss map releases its one boss and its minions from the spawner
// points, and a boss stands out from its minions: its own class, the
// mini-boss rank, twice the size, and the part that gives it its character.
TEST(BossMaps, EachReleasesItsBossAndMinionsToldApartAtAGlance) {
    struct Case {
        const char* scene;
        Wrag boss, minion;
        int minions;
        const char* part;
    } cases[] = {
        {"map8 Boss", Wrag::Enemy22Boss1, Wrag::Enemy18Boss1Minions, 8, "Shield"},
        {"map16 Boss", Wrag::Enemy25Boss2MrKrabs, Wrag::Enemy29Boss2Minion, 8, "Horns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Opened before the engine, so that errors logged while the map loads count towards the
        // check at the end.
        LogCapture log;
        Engine engine(test::testConfig());
        std::string error;
        ASSERT_TRUE(engine.loadSceneNow(c.scene, &error)) << error;
        engine.runFrames(1);
        std::vector<NewSpawner*> points;
        engine.scene().findAll(points);
        int bosses = 0, minions = 0, others = 0;
        const NewSpawner* bossPoint = nullptr;
        const NewSpawner* minionPoint = nullptr;
        for (const NewSpawner* p : points) {
            if (p->enanies == c.boss) {
                // Summed over the points, since one kind may be spread over several of them. The
                // last point seen of each kind is kept for the comparison below.
                bosses += p->count_enemy;
                bossPoint = p;
            } else if (p->enanies == c.minion) {
                minions += p->count_enemy;
                minionPoint = p;
            } else {
                others += p->count_enemy;
            }
        }
        EXPECT_EQ(bosses, 1);
        EXPECT_EQ(minions, c.minions);
        EXPECT_EQ(others, 0);
        // The controller's own total has to agree with the points: 1 boss and 8 minions make 9.
        EXPECT_EQ(NewSpawnerController::AllCurrentEnemies, 1 + c.minions);
        // Both pointers are followed right below, so the test must stop here if either kind has no
        // point.
        ASSERT_TRUE(bossPoint && minionPoint);
        const Object& boss = bossPoint->enemy->root();
        const Object& minion = minionPoint->enemy->root();
        ASSERT_NE(boss.get<BossEnemy>(), nullptr);
        ASSERT_NE(minion.get<Boss1Minion>(), nullptr);
        EXPECT_EQ(boss.get<BossEnemy>()->ranked, Rank::miniBoss);
        EXPECT_EQ(minion.get<Boss1Minion>()->ranked, Rank::soldier);
        // Asks for 1.8 times, a little under twice, to leave some room: a minion with a scale of
        // 0.5 needs a boss of at least 0.9.
        EXPECT_GE(boss.transform().localScale().y, 1.8f * minion.transform().localScale().y);
        EXPECT_NE(boss.findChild(c.part), nullptr);
        EXPECT_EQ(log.errors(), 0u);
    }
}

}  // namespace
