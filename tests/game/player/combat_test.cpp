// The fighting side of the player: the combo driven by the clip that plays,
// the air attack, spell moves, the calls the clips make (weapon collider,
// immunity, camera shake), the stun, kill earnings and slow motion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/content/Library.h"
#include "engine/content/Template.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/runtime/Engine.h"
#include "game/core/EventKey.h"
#include "game/weapons/ColdWeapon.h"
#include "game/weapons/DamageHelper.h"
#include "tests/game/player/FightScene.h"

using namespace ink;

namespace {

// Helpers for putting the animator into a chosen state and reading back what the attack update
// asks of it.
class Combat : public fight::FightScene {
protected:
    // Runs the attack update once with the given state playing.
    void updateIn(const char* state) {
        // No frame runs between play and onFrame, so the animator cannot leave the state before
        // the update looks at it. A failed assertion returns from this helper only; the calling
        // test goes on.
        ASSERT_TRUE(anim->play(state));
        player->onFrame();
    }
    // Joins the names of the set combo flags in a fixed order, so comparing with "h2" also proves
    // that h1 and h3 are clear, and an empty string means no request at all.
    std::string bools() const {
        std::string s;
        for (const char* p : {"h1", "h2", "h3"})
            if (anim->getBool(p)) s += p;
        return s;
    }
    // Gives null when the sword is not at this bone path, so a test checks the pointer before
    // using it.
    Collider* blade() const {
        Object* s = playerObj->findPath("Bones/Hip/Torso/ArmR/ForearmR/SwordRed");
        return s ? s->get<Collider>() : nullptr;
    }
};

TEST_F(Combat, HeldButtonRequestsTheStepAfterTheCurrentStrike) {
    EXPECT_EQ(player->animatorName, "Player");
    struct Case {
        const char* state;
        bool held;
        const char* expected;
    };
    // Each strike asks for the next, the third wraps round to the first, and a state outside the
    // combo asks for the first. The released case follows a held one, so it also shows that the
    // old request is withdrawn.
    const Case cases[] = {
        {"Atack_1", true, "h2"}, {"Atack_2", true, "h3"}, {"Atack_3", true, "h1"},
        {"Idle", true, "h1"},    {"Run", true, "h1"},     {"Atack_1", false, ""},
    };
    for (const Case& c : cases) {
        player->Action(c.held);
        updateIn(c.state);
        EXPECT_EQ(bools(), c.expected) << c.state << (c.held ? " held" : " released");
    }
}

TEST_F(Combat, TheSwordKnowsItsPlayer) {
    ASSERT_NE(player->currentWeapon.get(), nullptr);
    EXPECT_EQ(player->currentWeapon->player(), player);
    EXPECT_TRUE(player->currentWeapon->object().compareTag("weapon"));
}

TEST_F(Combat, HoldingAttackPlaysTheThreeStrikesInOrderAndSwingsTheBlade) {
    ASSERT_NE(blade(), nullptr);
    EXPECT_FALSE(blade()->enabled());
    player->Action(true);
    auto* noise = scene().find("CM vcam1 Noise")->get<VirtualCamera>();
    std::vector<std::string> visited;
    bool bladeOnDuringStrike = false, shookInTheThird = false;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        // The shake lifts the noise camera's priority to 11. It is sampled together with the
        // state, so a shake outside the third strike does not count.
        shookInTheThird |= anim->currentStateName() == "Atack_3" && noise->priority == 11;
        const std::string& s = anim->currentStateName();
        // Records a state only when it differs from the last one noted, so a strike lasting many
        // frames appears once. Idle is left out.
        if (s != "Idle" && (visited.empty() || visited.back() != s)) visited.push_back(s);
        bladeOnDuringStrike |= s.starts_with("Atack") && blade()->enabled();
    }
    // Has to be fatal, since the lines below index the first four entries.
    ASSERT_GE(visited.size(), 4u);
    EXPECT_EQ(visited[0], "Atack_1");
    EXPECT_EQ(visited[1], "Atack_2");
    EXPECT_EQ(visited[2], "Atack_3");
    EXPECT_EQ(visited[3], "Atack_1") << "the combo starts over while the button stays down";
    EXPECT_TRUE(bladeOnDuringStrike);
    EXPECT_TRUE(shookInTheThird) << "the heavy strike shakes the camera";

    player->Action(false);
    seconds(1.0);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FALSE(blade()->enabled()) << "the blade stays off between swings";
}

TEST_F(Combat, EveryStrikeStartsWithAnEmptyHitRegistry) {
    // Any component can stand for the victim here; Stats is just a handy one.
    Component& enemy = scene().createObject("Enemy").add<Stats>();
    for (const char* strike : {"Atack_1", "Atack_2", "Atack_3", "AirAttack"}) {
        DamageHelper::AddDamaged(&enemy);
        // Without this check the test could pass with a registry that never took the entry.
        ASSERT_TRUE(DamageHelper::IsDamaged(&enemy));
        ASSERT_TRUE(anim->play(strike));
        // The strike's clip makes the reset call while it plays, so it needs a frame. Leaving for
        // Land, further down, clears the registry at once.
        frames(1);
        EXPECT_FALSE(DamageHelper::IsDamaged(&enemy)) << strike << " calls DamageReset";
        // Leaving the strike ends the swing too.
        DamageHelper::AddDamaged(&enemy);
        ASSERT_TRUE(anim->play("Land"));
        EXPECT_FALSE(DamageHelper::IsDamaged(&enemy)) << "leaving " << strike;
    }
}

TEST_F(Combat, InTheAirOrStunnedTheComboRequestsStand) {
    // Mid-combo: a step already requested survives a moment off the ground.
    player->Action(true);
    // Leaves h2 requested and the button held for the rest of the test.
    updateIn("Atack_1");
    ASSERT_TRUE(player->hit2);
    lift();
    player->onFrame();
    EXPECT_FALSE(player->hit1);
    EXPECT_TRUE(player->hit2);

    // Time to fall back down, so that the stun, not the air, is what blocks the next request.
    seconds(1.5);
    ASSERT_TRUE(player->grounded);
    player->Stun(1);
    updateIn("Idle");
    EXPECT_FALSE(player->hit1) << "a stunned fighter does not start a combo";
}

TEST_F(Combat, OneAirAttackPerTimeInTheAir) {
    player->AiraAttack();
    EXPECT_FALSE(player->AirAttack) << "no air attack from the ground";

    lift(3);
    // Two frames of falling have passed since the lift, so the gain is measured from this speed
    // and not from zero.
    const float before = body->velocity().y;
    player->AiraAttack();
    EXPECT_TRUE(player->AirAttack);
    EXPECT_GT(body->velocity().y, before + 10) << "the attack lifts the figure";
    EXPECT_TRUE(reaches("AirAttack", 20));

    // Read right before the second press. Another lift would add more than 10, far outside the
    // tolerance of 1.
    const float v = body->velocity().y;
    player->AiraAttack();
    EXPECT_NEAR(body->velocity().y, v, 1.0f) << "a second air attack before landing does nothing";

    seconds(2.0);
    ASSERT_TRUE(player->grounded);
    EXPECT_FALSE(player->AirAttack) << "landing clears the flag";
}

TEST_F(Combat, AirAttackNeedsAModerateVerticalSpeed) {
    // High enough that a frame at 30 units a second still leaves the figure in the air; otherwise
    // the ground would be the reason for the refusal.
    lift(20);
    body->setVelocity({0, -30});
    frames(1);  // the physics step writes vSpeed
    ASSERT_LT(anim->getFloat("vSpeed"), -12);
    player->AiraAttack();
    EXPECT_FALSE(player->AirAttack);
}

TEST_F(Combat, SpellMoveOnlyFromTheGroundAndNotDuringASpell) {
    player->SpecialHit("Spell2");
    EXPECT_EQ(anim->currentStateName(), "Spell2");
    player->SpecialHit("Weapon_Spell");
    EXPECT_EQ(anim->currentStateName(), "Spell2") << "a spell playing blocks the next";

    // Lets Spell2 run out first, so the refusal below comes from being in the air and not from a
    // spell still playing.
    seconds(1.0);
    lift();
    player->SpecialHit("Spell3");
    EXPECT_NE(anim->currentStateName(), "Spell3");
}

TEST_F(Combat, ImmunitySwitchesEveryColliderOfThePlayerObject) {
    std::vector<Collider*> own;
    playerObj->getAll<Collider>(own);
    ASSERT_FALSE(own.empty());
    // Drops the lines logged during set-up, since the count below expects exactly one per
    // collider.
    log.clear();
    player->AbsoluteImmunity(1);
    for (Collider* c : own) EXPECT_FALSE(c->enabled());
    EXPECT_EQ(log.count("Immunity"), own.size());
    // No frame passes while the colliders are off, so the figure cannot sink through the ground.
    player->AbsoluteImmunity(0);
    for (Collider* c : own) EXPECT_TRUE(c->enabled());
}

TEST_F(Combat, CameraShakeRaisesTheNoiseCameraForItsTime) {
    auto* noise = scene().find("CM vcam1 Noise")->get<VirtualCamera>();
    player->CameraShakeOn(0.3f);
    EXPECT_EQ(noise->priority, 11);
    // At 0.2 s the 0.3 s shake still holds; after the second wait, at 0.4 s, the priority is back
    // to 5.
    seconds(0.2);
    EXPECT_EQ(noise->priority, 11);
    seconds(0.2);
    EXPECT_EQ(noise->priority, 5);
}

TEST_F(Combat, StunBlocksWalkingShowsTheLabelAndDoesNotStack) {
    Object* label = player->labelStun.get();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->activeSelf());
    player->Stun(1.0f);
    EXPECT_TRUE(player->isStun);
    EXPECT_TRUE(label->activeSelf());
    const float x = playerObj->transform().position().x;
    player->Move(1);
    EXPECT_EQ(playerObj->transform().position().x, x);
    EXPECT_TRUE(reaches("Stun", 10));

    seconds(0.5);
    // This comes at least 0.5 s into the first stun. The check 0.6 s later lies past the first
    // one's end, but a restarted stun would still have 0.4 s to go.
    player->Stun(1.0f);  // the second stun does not extend the first
    seconds(0.6);
    EXPECT_FALSE(player->isStun);
    EXPECT_FALSE(label->activeSelf());
    // The flag clears first; the animator gets time to leave the Stun state.
    seconds(0.5);
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

// The Combat scene with a SpecialEffect3 object added through the extraObjects hook.
class Effects : public Combat {
protected:
    std::string extraObjects() const override {
        return R"({"name": "FX", "components": [{"type": "SpecialEffect3"}]})";
    }
};

TEST_F(Effects, ClipEffectsPlayAtTheirAnchors) {
    auto* t = library().load<Template>("Effects/Explosion");
    ASSERT_NE(t, nullptr);

    player->Effect(nullptr);
    EXPECT_EQ(scene().find("Explosion(Clone)"), nullptr);

    Object* fx = nullptr;
    player->Effect(t);
    // Looked up by name while only one clone exists; the aura effects below create more under the
    // same name.
    fx = scene().find("Explosion(Clone)");
    ASSERT_NE(fx, nullptr);
    const Vec3 at = playerObj->findChild("EffectPosition")->transform().position();
    EXPECT_NEAR(fx->transform().position().x, at.x, 1e-4);
    EXPECT_NEAR(fx->transform().position().y, at.y, 1e-4);

    player->PlayerAuraEffect(t);
    Object* hip = playerObj->findPath("Bones/Hip");
    ASSERT_GT(hip->childCount(), 0u);
    bool onHip = false;
    // The hip has bones as children already, so the clone is searched for by name.
    for (std::size_t i = 0; i < hip->childCount(); ++i) onHip |= hip->child(i)->name() == "Explosion(Clone)";
    EXPECT_TRUE(onHip);

    // The scene's "SwordRed" carries the weapon aura.
    Object* sword = scene().find("SwordRed");
    ASSERT_NE(sword, nullptr);
    const std::size_t before = sword->childCount();
    player->WeaponAuraEffect(t);
    ASSERT_EQ(sword->childCount(), before + 1);
    // The clone is added behind the existing children, so the old count is its index.
    EXPECT_EQ(sword->child(before)->name(), "Explosion(Clone)");
}

// A seed whose first draw of 0..9 is (or is not) a slow-motion chance.
std::uint64_t seedWhere(bool slow) {
    // Needs no upper limit: three of the ten values count as slow, so either answer turns up
    // within a few seeds. The search starts at 1 each time, so every run gets the same seed.
    for (std::uint64_t s = 1;; ++s) {
        Random r(s);
        if ((r.range(0, 9) <= 2) == slow) return s;
    }
}

// Reports a death without an enemy in the scene. The seed must be set directly before, as it only
// settles the first draw.
void kill(int exp, int coins) {
    EventSystem::TriggerEvent<EnemyDestroyedEventData>(EventKey::EnemyDestroyed, EnemyDestroyedEventData(exp, coins));
}

TEST_F(Combat, KillsAddToTheLevelsEarnings) {
    // The earnings are static and may hold sums from earlier tests.
    Map::expOnMap = 0;
    Map::coinsOnMap = 0;
    ink::random().reseed(seedWhere(false));
    kill(30, 4);
    kill(12, 1);
    EXPECT_EQ(Map::expOnMap, 42);
    EXPECT_EQ(Map::coinsOnMap, 5);
    EXPECT_FALSE(player->slowmoEnabled);
}

TEST_F(Combat, SlowMotionEasesDownOverFiveFramesAndComesBack) {
    ink::random().reseed(seedWhere(true));
    kill(1, 0);
    EXPECT_TRUE(player->slowmoEnabled);
    frames(6);
    // Five divisions by 1.3 give about 0.269. The physics step shrinks by the same factor, from
    // 0.02 to about 0.0054, so the number of steps per frame stays the same.
    EXPECT_NEAR(clock().timeScale(), 1 / std::pow(1.3f, 5.0f), 1e-4);
    EXPECT_NEAR(clock().fixedDeltaTime(), 0.02f / std::pow(1.3f, 5.0f), 1e-6);

    // A kill during the burst pays but starts no second one.
    Map::expOnMap = 0;
    // The seed would grant a burst again, so chance is not what holds back a second one.
    ink::random().reseed(seedWhere(true));
    kill(7, 0);
    EXPECT_EQ(Map::expOnMap, 7);

    engine().runFrames(40);  // 0.58 s of real time is about 35 frames
    EXPECT_FALSE(player->slowmoEnabled);
    EXPECT_FLOAT_EQ(clock().timeScale(), 1);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), 0.02f);
}

TEST_F(Combat, SlowMotionEndingBehindAnOpenPauseKeepsTimeStopped) {
    ink::random().reseed(seedWhere(true));
    kill(1, 0);
    // Stops partway through the easing, so the pause begins while the burst is still changing the
    // time scale.
    frames(3);
    clock().holdPause();
    // The burst is timed in real time, so it runs out during these 60 frames although game time
    // stands still.
    engine().runFrames(60);
    EXPECT_FALSE(player->slowmoEnabled);
    EXPECT_EQ(clock().timeScale(), 0) << "the burst's end must not start time behind the pause";
    clock().releasePause();
    // Full speed, not the slowed value from before the pause: the burst has withdrawn its own
    // share.
    EXPECT_FLOAT_EQ(clock().timeScale(), 1);
}

TEST_F(Combat, NoBurstWhileTimeIsAlreadySlowed) {
    // Someone else's slow-down. The seed favours a burst, so only this request can be the reason
    // that none starts.
    const auto slowed = clock().requestTime(0.5f, 0.01f);
    ink::random().reseed(seedWhere(true));
    kill(1, 0);
    EXPECT_FALSE(player->slowmoEnabled);
    clock().releaseRequest(slowed);
}

}  // namespace
