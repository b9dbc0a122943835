/*
 * Drives the player template over flat ground with simulated joystick presses and jump calls, then
 * compares position, body velocity, facing and animator state with what the input should give.
 * Pointer events go into the joystick at once, but the figure answers them only as frames run, so
 * tests step the engine between a press and the checks on movement. The stick value, the pressed
 * keys and the finishing-move flag are static state, not part of the scene. The last tests work on
 * scenes or engines of their own, including one with the developer keys enabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/content/Data.h"
#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Input.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/finishing/FinishingSystem.h"
#include "game/player/InputJoystick.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

// Ground on layer 8 with its top at y = 0, the shipped player template
// standing on it, and a joystick 300 units wide.
const char* const kScene = R"({"objects": [
  {"name": "EffectsHelper", "components": [{"type": "EffectsHelper"}]},
  {"name": "Ground", "layer": 8, "position": [0, -0.5],
   "components": [{"type": "BoxCollider", "size": [200, 1]}]},
  {"name": "Player", "template": "Player", "position": [0, 0]},
  {"name": "Joystick",
   "components": [
     {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 300],
      "sizeDelta": [300, 300]},
     {"type": "Image"},
     {"type": "InputJoystick"}],
   "children": [
     {"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [120, 120]}, {"type": "Image"}]}]}
]})";

// The pointers below belong to the scene SetUp loads. A test that loads another scene has to find
// its objects again, as the weapon test does.
class Locomotion : public test::SceneFixture {
protected:
    void SetUp() override {
        // The canvas scale set here is the one at() later uses to turn canvas units into screen
        // positions.
        RectTransform::fitCanvasToScreen(1920, 1080);
        // Key state is static, and a developer key test ends with L still pressed; without this
        // the key would carry over into the next test.
        Input::releaseAll();
        loadSceneJson(kScene);
        playerObj = scene().find("Player");
        ASSERT_NE(playerObj, nullptr);
        player = playerObj->get<Player>();
        input = playerObj->get<PlayerInput>();
        body = playerObj->get<Body>();
        anim = playerObj->get<Animator>();
        joystick = scene().find("Joystick")->get<InputJoystick>();
        handle = scene().find("Joystick/Handle")->get<RectTransform>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use these
        // pointers without checking them again.
        ASSERT_TRUE(player && input && body && anim && joystick && handle);
        seconds(0.5);  // settle on the ground; the joystick registers
        ASSERT_TRUE(player->grounded);
    }

    // A press this far right of the base's pivot, in base widths.
    PointerEvent at(float widths) const {
        // On the 300 unit base, at(1) lies 300 units right of the pivot times the canvas scale,
        // and negative widths lie to the left. The vertical offset is always 0.
        auto* rt = joystick->object().get<RectTransform>();
        PointerEvent e;
        e.position = rt->screenPivot() + Vec2{widths * rt->rect().width * RectTransform::canvasScale, 0};
        return e;
    }
    float x() const { return playerObj->transform().position().x; }
    float y() const { return playerObj->transform().position().y; }
    // Lifts the figure clear of the ground and lets one physics step see it.
    void lift() {
        // Leftover velocity is cleared first, so the figure starts its fall from rest and has no
        // sideways drift that could pass for walking.
        body->setVelocity({0, 0});
        playerObj->transform().setPosition({x(), 6, 0});
        frames(2);
        // A fatal assertion in a helper leaves only the helper; the calling test carries on after
        // reporting it.
        ASSERT_FALSE(player->grounded);
    }

    Object* playerObj = nullptr;
    Player* player = nullptr;
    PlayerInput* input = nullptr;
    Body* body = nullptr;
    Animator* anim = nullptr;
    InputJoystick* joystick = nullptr;
    RectTransform* handle = nullptr;
};

TEST_F(Locomotion, FullDeflectionForOneSecondWalksMaxSpeedMetres) {
    const float start = x();
    // One base width is far beyond the 0.15 widths at which the stick reaches its full value, so
    // the press gives exactly 1.
    joystick->onPointerDown(at(1));
    EXPECT_EQ(InputJoystick::getHorizontal(), 1);
    seconds(1);
    EXPECT_NEAR(x() - start, player->maxSpeed, 0.25f);
    EXPECT_NEAR(y(), 0, 0.05f);
    EXPECT_TRUE(player->FacingRight);
    EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 1);
    EXPECT_EQ(anim->currentStateName(), "Run");

    joystick->onPointerUp(at(1));
    EXPECT_EQ(InputJoystick::getHorizontal(), 0);
    const float stopped = x();
    seconds(1);
    // The tight tolerance means the figure stops dead on release, with no coasting.
    EXPECT_NEAR(x(), stopped, 1e-4f);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    // The handle glided home, to within the glide's 0.05.
    EXPECT_LE(handle->anchoredPosition.length(), 0.05f);
}

TEST_F(Locomotion, JumpRisesAndLandsWithinASecond) {
    const float ground = y();
    input->Jumping();
    EXPECT_FALSE(player->grounded);
    EXPECT_FALSE(anim->getBool("Ground"));
    float peak = ground;
    bool sawJump = false, sawFall = false;
    // Stays at -1 if the figure has not landed within 90 frames, and the check for more than 0.2 s
    // then fails.
    double landedAt = -1;
    const double t0 = clock().time();
    for (int i = 0; i < 90 && landedAt < 0; ++i) {
        frames(1);
        peak = std::max(peak, y());
        // Jump and Fall are passing states, so they are sampled after every frame; a check after
        // the loop would miss them.
        sawJump |= anim->currentStateName() == "Jump";
        sawFall |= anim->currentStateName() == "Fall";
        // The first six frames are skipped, so ground contact reported around takeoff cannot be
        // taken for the landing.
        if (i > 5 && player->grounded) landedAt = clock().time() - t0;
    }
    EXPECT_GT(peak - ground, 3.0f);  // a good part of the 3 m figure's height
    EXPECT_GT(landedAt, 0.2);
    EXPECT_LT(landedAt, 1.0);
    EXPECT_TRUE(sawJump);
    EXPECT_TRUE(sawFall);
    // Leaves the landing animation time to run out before Idle is expected.
    seconds(0.6);
    EXPECT_NEAR(y(), ground, 0.05f);
    EXPECT_TRUE(anim->getBool("Ground"));
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

// Both dust objects share one controller with a placeholder clip; each plays
// its own clip in its place, raised by the run's footfalls and the landing.
TEST_F(Locomotion, RunningAndLandingRaiseEachTheirOwnDust) {
    Object* land = playerObj->findPath("Dust/DustLand");
    Object* run = playerObj->findPath("Dust/DustRun");
    ASSERT_TRUE(land && run);
    EXPECT_FALSE(land->activeSelf());
    EXPECT_FALSE(run->activeSelf());
    const auto clipsOf = [](Object* o) { return o->get<Animator>()->currentClipNames(); };

    joystick->onPointerDown(at(1));
    seconds(0.5);
    ASSERT_EQ(anim->currentStateName(), "Run");
    EXPECT_TRUE(run->activeSelf());
    EXPECT_FALSE(land->activeSelf()) << "running raises no landing dust";
    EXPECT_EQ(clipsOf(run), std::vector<std::string>{"DustRun"});
    joystick->onPointerUp(at(1));
    seconds(0.5);

    input->Jumping();
    // The loop stops on the first frame of Land, because the dust belongs to that clip. If Land
    // never comes, the assertion below fails instead of the loop running on.
    for (int i = 0; i < 90 && anim->currentStateName() != "Land"; ++i) frames(1);
    ASSERT_EQ(anim->currentStateName(), "Land");
    frames(6);
    EXPECT_TRUE(land->activeSelf());
    EXPECT_EQ(clipsOf(land), std::vector<std::string>{"DustLand"}) << "not the run's clip: overrides are per dust";
}

TEST_F(Locomotion, StickValueAndHandleFollowTheDrag) {
    struct Case {
        float widths;
        float value;
    };
    // The value is the offset divided by 0.15 widths, held to the range -1 to 1: 0.03 / 0.15 gives
    // 0.2, while 10 widths still gives 1.
    const Case cases[] = {{0.075f, 0.5f}, {-0.075f, -0.5f}, {0.15f, 1}, {10, 1}, {-10, -1}, {0, 0}, {0.03f, 0.2f}};
    const float w = joystick->object().get<RectTransform>()->rect().width;
    for (const Case& c : cases) {
        joystick->onPointerDrag(at(c.widths));
        EXPECT_NEAR(InputJoystick::getHorizontal(), c.value, 1e-4f) << c.widths;
        // Full deflection puts the handle a sixth of the base width from the centre. With a base
        // of 300 that is 0.3 * 300 / 1.8 = 50 units, and a value of 0.5 gives 25.
        EXPECT_NEAR(handle->anchoredPosition.x, 0.3f * w / 1.8f * c.value, 1e-3f) << c.widths;
        EXPECT_EQ(handle->anchoredPosition.y, 0);
    }
    // A point that cannot be mapped leaves value and handle as they were.
    joystick->onPointerDrag(at(0.075f));
    // The drag just before set the value to 0.5, so a reset to 0 and a NaN passed through would
    // both show in the checks below.
    PointerEvent bad;
    bad.position = {std::numeric_limits<float>::quiet_NaN(), 0};
    joystick->onPointerDrag(bad);
    EXPECT_NEAR(InputJoystick::getHorizontal(), 0.5f, 1e-4f);
    EXPECT_NEAR(handle->anchoredPosition.x, 0.3f * w / 1.8f * 0.5f, 1e-3f);
}

TEST_F(Locomotion, ANewPressStopsTheHandleGlide) {
    joystick->onPointerDown(at(1));
    joystick->onPointerUp(at(1));
    frames(2);
    const float partway = handle->anchoredPosition.x;
    // The glide ends within 0.05 of the centre, so a larger offset proves it is still running when
    // the next press comes.
    EXPECT_GT(partway, 0.05f);
    joystick->onPointerDown(at(0.05f));
    const float placed = handle->anchoredPosition.x;
    // A glide left running would pull the handle towards 0 during these frames and away from where
    // the press put it.
    frames(10);
    EXPECT_FLOAT_EQ(handle->anchoredPosition.x, placed);
}

TEST_F(Locomotion, TurningFollowsTheStickOnlyWhenAllowed) {
    joystick->onPointerDown(at(-1));
    frames(1);
    EXPECT_FALSE(player->FacingRight);
    // Turning left is a half turn about the vertical axis, so the rotation is checked along with
    // the flag.
    EXPECT_NEAR(playerObj->transform().euler().y, 180, 1e-3f);
    // A stick at exactly 0 never turns the figure.
    joystick->onPointerDrag(at(0));
    frames(3);
    EXPECT_FALSE(player->FacingRight);
    joystick->onPointerDrag(at(1));
    frames(1);
    EXPECT_TRUE(player->FacingRight);
    EXPECT_NEAR(playerObj->transform().euler().y, 0, 1e-3f);

    // With flip_on cleared, a full push to the left leaves the figure facing right.
    player->flip_on = false;
    joystick->onPointerDrag(at(-1));
    frames(3);
    EXPECT_TRUE(player->FacingRight);
}

TEST_F(Locomotion, InTheAirTheFigureNeitherWalksNorTurns) {
    lift();
    const float before = x();
    joystick->onPointerDown(at(-1));
    frames(1);
    // Compared exactly: lift() left no sideways velocity, so any change in x would come from the
    // stick.
    EXPECT_EQ(x(), before);
    EXPECT_TRUE(player->FacingRight);

    player->blockMoveInAir = true;  // the flag that lets it steer in the air
    frames(1);
    EXPECT_LT(x(), before);
    EXPECT_FALSE(player->FacingRight);
}

TEST_F(Locomotion, ForbiddenMoveBlocksWalkingAndJumpingButNotTurning) {
    player->ForbidMove();
    EXPECT_FALSE(player->isMove);
    const float before = x();
    joystick->onPointerDown(at(-1));
    frames(2);
    EXPECT_NEAR(x(), before, 1e-4f);
    EXPECT_FALSE(player->FacingRight);  // turning is not walking
    input->Jumping();
    // Read straight after the call, with no frame between. An accepted jump shows in the velocity
    // at once, so a value near 0 means it was refused.
    EXPECT_NEAR(body->velocity().y, 0, 0.05f);
    EXPECT_TRUE(player->grounded);
}

TEST_F(Locomotion, ASecondJumpBeforeTheNextPhysicsStepDoesNothing) {
    // The first jump clears grounded immediately, without waiting for physics. That matters here
    // because no step runs between the two calls, and a second impulse would double the speed.
    input->Jumping();
    const Vec2 once = body->velocity();
    input->Jumping();
    EXPECT_EQ(body->velocity().y, once.y);
    EXPECT_NEAR(once.y, player->jumpForce, 0.5f);  // impulse jumpForce x mass over mass
}

TEST_F(Locomotion, JumpCarriesTheStickAsSidewaysImpulse) {
    joystick->onPointerDrag(at(0.075f));  // 0.5
    input->Jumping();
    // The stick value itself is the sideways impulse, so the speed is that value over the mass:
    // 0.5 on a body of mass 2 would give 0.25.
    EXPECT_NEAR(body->velocity().x, 0.5f / body->mass(), 1e-3f);
}

TEST_F(Locomotion, WeaponsAndThePlayersOwnCollidersAreNotGround) {
    // Above the ground, over a box on the ground layer tagged "weapon" and
    // with a collider of its own on the ground layer at its feet.
    loadSceneJson(R"({"objects": [
      {"name": "Blade", "tag": "weapon", "layer": 8, "position": [0, 10],
       "components": [{"type": "BoxCollider", "size": [4, 1]}]},
      {"name": "Player", "template": "Player", "position": [0, 10.5], "layer": 8,
       "components": [{"type": "Body", "gravityScale": 0}]}]})");
    auto* p = scene().find("Player")->get<Player>();
    // The blade's top is at 10 + 0.5 = 10.5, right at the player's feet. With no gravity and no
    // velocity the figure stays there, so a false grounded cannot come from having moved away.
    scene().find("Player")->get<Body>()->setVelocity({0, 0});
    frames(3);
    EXPECT_FALSE(p->grounded);

    // Only the tag changes, and the same box now counts as ground. The earlier false result
    // therefore came from the tag, and also shows that the player's own collider was not counted.
    scene().find("Blade")->setTag("Untagged");
    frames(2);
    EXPECT_TRUE(p->grounded);
}

TEST_F(Locomotion, FallingOutOfTheLevelPutsTheFigureBack) {
    // Only the height is corrected: x has to stay at 12 while y returns to about -5. The range
    // below -5 leaves room for a little falling before the check.
    playerObj->transform().setPosition({12, -9, 0});
    frames(2);
    EXPECT_NEAR(x(), 12, 1e-4f);
    EXPECT_GT(y(), -5.5f);
    EXPECT_LE(y(), -5.0f);
    // Exactly one message in two frames means the figure was put back once and was not caught
    // again on the next frame.
    EXPECT_EQ(log.count("Игрок провалился!!!!!!!!!!!"), 1u);
}

TEST_F(Locomotion, AFinishingMoveHoldsTheWalk) {
    FinishingSystem::globalEpic = true;
    const float before = x();
    joystick->onPointerDown(at(1));
    seconds(0.5);
    EXPECT_NEAR(x(), before, 1e-4f);
    // The press is still held, so the walk has to resume by itself once the flag is cleared. The
    // flag is static and would otherwise stay set after this test.
    FinishingSystem::globalEpic = false;
    seconds(0.2);
    EXPECT_GT(x(), before + 1);
}

TEST_F(Locomotion, ClipOperationsFreezeAndBlowing) {
    ASSERT_TRUE(player->invoke("Freeze", OpArg::ofInt(1)));
    EXPECT_EQ(body->constraints(), BodyConstraints::FreezeAll);
    ASSERT_TRUE(player->invoke("Freeze", OpArg::ofInt(0)));
    // Releasing the freeze goes back to locked rotation and not to a body without constraints.
    EXPECT_EQ(body->constraints(), BodyConstraints::FreezeRotation);

    player->isMove = false;
    player->invoke("AnimationPhysicsSwich");
    EXPECT_TRUE(player->groundeded_Action);

    const float before = x();
    // Makes the physics step differ from the frame time, so the check can tell which one was used.
    // With a frame of 1/60 s the shift is about -0.083 m; a step of 0.02 s would give -0.1 m.
    clock().setFixedDeltaTime(0.02f);
    player->Blowing(-1);  // outside a step the frame time is used; in a step, the step
    EXPECT_NEAR(x() - before, -5 * clock().deltaTime(), 1e-4f);
}

TEST_F(Locomotion, DeveloperKeysNeedTheDevFlag) {
    Input::press(Key::L);
    frames(1);
    // The same key under the dev flag gives a speed above 1000, so the limit of 1 separates the
    // two cases clearly.
    EXPECT_LT(std::fabs(body->velocity().x), 1);
    EXPECT_FALSE(log.contains("Пауза для отладки (P)"));
}

// The developer keys work only with --dev: this engine runs with it.
class LocomotionDev : public test::SceneFixture {
protected:
    // Derives from the plain scene fixture, so no scene, joystick or settling time is set up; the
    // test does that itself.
    LocomotionDev() : test::SceneFixture(INK_CONTENT_DIR, /*dev=*/true) {}
};

TEST_F(LocomotionDev, KeyLShovesAndStopsRootMotion) {
    loadSceneJson(kScene);
    frames(10);
    Object* p = scene().find("Player");
    // Switched on first, so that finding it off afterwards can only be the key's doing.
    p->get<Animator>()->applyRootMotion = true;
    Input::releaseAll();
    Input::press(Key::L);
    frames(1);
    EXPECT_FALSE(p->get<Animator>()->applyRootMotion);
    EXPECT_GT(p->get<Body>()->velocity().x, 1000);
    // Lets go of L, since the static key state outlives this engine.
    Input::releaseAll();
}

}  // namespace
