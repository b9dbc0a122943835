// A finishing move played through: on map 1 as shipped (every pair of clips,
// the cameras, the HUD, the held time, the victim thrown) and on a small
// fixture (where the player is stood and which way the fighters face).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/Template.h"
#include "engine/physics/Body.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "game/bosses/BossShild.h"
#include "game/cameras/CamerasController.h"
#include "game/core/EventSystem.h"
#include "game/enemies/Enemy.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/Map.h"
#include "game/levels/UI.h"
#include "game/player/Player.h"
#include "game/player/RunWatch.h"
#include "game/spawning/Battleground.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

class ShippedFinishing : public test::SceneFixture {
protected:
    void SetUp() override {
        loadMapWithoutSpawners("map1");
        if (HasFatalFailure()) return;
        playerObj = scene().find("Player");
        ASSERT_NE(playerObj, nullptr);
        fs = playerObj->get<FinishingSystem>();
        ASSERT_NE(fs, nullptr);
        frames(30);
    }
    Enemy& spawn(float x, const char* kind = "Enemies/Enemy1") {
        Object& o = scene().instantiate(*engine().library().load<Template>(kind), Vec3{x, 0, 0}, {},
                                        scene().find("Battleground"));
        Battleground::Child += 1;
        frames(1);
        Enemy& e = *o.get<Enemy>();
        e.speed = 0;
        return e;
    }
    void fillRage() {
        for (int i = 0; i < fs->countSoulToRage; ++i) EventSystem::TriggerEvent(EventKey::EnemyDestroyed);
        ASSERT_TRUE(FinishingSystem::enableStunningAttack);
    }
    int priorityOf(const char* name) { return scene().find(name)->get<VirtualCamera>()->priority; }

    Object* playerObj = nullptr;
    FinishingSystem* fs = nullptr;
};

// Each shipped pair on its own: everything the move holds, held every frame
// of it; everything back once the player's clip ends it; the victim thrown
// the way its clip says.
TEST_F(ShippedFinishing, EveryShippedMovePlaysThroughAndPutsEverythingBack) {
    const std::vector<FinishingSystem::FinishingAnimators> shipped = fs->finishingAnimators;
    ASSERT_EQ(shipped.size(), 1u);
    ASSERT_EQ(shipped[0].name, "GENERIC");
    struct Case {
        const char* playerClip;
        Vec2 thrown;
        const char* victim = "Enemies/Enemy1";  // a kind the pair fits
    } cases[] = {
        {"Finishing/PlayerFinishingUppercut", {0, 1}},
        {"Finishing/PlayerFinishingThrust", {1, 0}},
        {"Finishing/PlayerFinishingCleave", {-1, 0}},
        {"Finishing/PlayerFinishingBoss", {0, 1}, "Enemies/Enemy22Boss1"},
        {"Finishing/PlayerFinishingGolem", {0, 1}, "Enemies/Enemy30BossDesert"},
    };
    ASSERT_EQ(shipped[0].pairsAnimators.size(), std::size(cases));
    Object* hud = scene().find("HUD");
    ASSERT_NE(hud, nullptr);
    Animator* playerAnim = playerObj->get<Animator>();
    RuntimeController* own = playerAnim->runtimeController();
    // Each move has its own stretch of the arena, inside its walls (x ±32.5).
    float x = -20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerClip);
        const FinishingSystem::AnimatorsPair* pair = nullptr;
        for (const auto& p : shipped[0].pairsAnimators)
            if (p.playerAnimator == engine().library().load<RuntimeController>(c.playerClip)) pair = &p;
        ASSERT_NE(pair, nullptr);
        fs->finishingAnimators = {{"GENERIC", {*pair}}};

        playerObj->transform().setPosition({x, 0, 0});
        Enemy& victim = spawn(x + 3, c.victim);
        Enemy& bystander = spawn(x + 7);
        fillRage();
        victim.StartStun();
        const int before = FinishingSystem::finishedMoves;
        Ref<Object> hip = victim.hip;
        Object* victimObj = &victim.object();

        FinishingSystem::FinishHim(&victim);

        ASSERT_TRUE(FinishingSystem::globalEpic);
        const float victimX = victimObj->transform().position().x;
        EXPECT_FLOAT_EQ(playerObj->transform().position().x, victim.transform().position().x - pair->distanceToEnemy);
        EXPECT_EQ(playerAnim->runtimeController(), pair->playerAnimator);
        EXPECT_FALSE(victim.isStunned);
        EXPECT_FALSE(playerObj->get<Player>()->isMove) << "the move holds the player";
        EXPECT_EQ(victimObj->layer(), 15) << "the overlay draws the victim";
        // Something else asks for time of its own in the middle of the move:
        // the slow motion of a kill, and the level writing its normal scale.
        const auto slowMotion = clock().requestTime(0.27f, 0.0054f);
        int noiseRaised = 0;
        Ref<Enemy> alive = &victim;
        Vec2 thrown{};
        bool died = false;
        for (int frame = 0; FinishingSystem::globalEpic && frame < 60 * 5; ++frame) {
            if (frame == 10) clock().setTimeScale(1);
            EXPECT_FLOAT_EQ(clock().timeScale(), 0.8f) << "frame " << frame;
            EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), 0.016f) << "frame " << frame;
            EXPECT_EQ(priorityOf("CM vcam2 Near Cinematic"), 15);
            EXPECT_FALSE(hud->activeInHierarchy());
            EXPECT_TRUE(scene().find("Finishing Render")) << "the overlay is on";
            EXPECT_TRUE(bystander.isAsleep());
            if (priorityOf("CM vcam2 Noise") == 16) ++noiseRaised;
            // A boss's component outlives its death by a second; dead, it is
            // a ragdoll like any other.
            const bool living = alive && !alive->isDead();
            if (living) {
                EXPECT_NEAR(victimObj->transform().position().x, victimX, 0.5) << "frame " << frame << ": it stays put";
            }
            frames(1);
            if (!died && (!alive || alive->isDead())) {
                // The parts' mean velocity as the ragdoll sets off.
                died = true;
                int n = 0;
                for (std::size_t i = 0; hip && i < hip->childCount(); ++i)
                    if (const Body* b = hip->child(i)->get<Body>()) {
                        thrown = thrown + b->velocity();
                        ++n;
                    }
                if (n) thrown = thrown * (1.0f / static_cast<float>(n));
            }
        }
        clock().releaseRequest(slowMotion);
        ASSERT_FALSE(FinishingSystem::globalEpic) << "the player's clip ends the move";
        EXPECT_GT(noiseRaised, 0) << "the blow shakes the picture";
        EXPECT_EQ(FinishingSystem::finishedMoves, before + 1);
        EXPECT_EQ(FinishingSystem::ragePoint, 0);
        EXPECT_FALSE(FinishingSystem::enableStunningAttack);
        EXPECT_TRUE(hud->activeInHierarchy());
        EXPECT_FALSE(scene().find("Finishing Render"));
        EXPECT_EQ(priorityOf("CM vcam2 Near Cinematic"), 9);
        EXPECT_EQ(playerAnim->runtimeController(), own);
        EXPECT_FALSE(bystander.isAsleep());
        EXPECT_TRUE(playerObj->get<Player>()->isMove) << "the player walks again";
        EXPECT_FLOAT_EQ(clock().timeScale(), Map::normalTimeScale);
        EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), Map::normalFixedDeltaTime);
        seconds(0.3);
        EXPECT_LT(priorityOf("CM vcam2 Noise"), 15) << "the burst is over";

        ASSERT_TRUE(died) << "the victim dies during the move";
        EXPECT_GT(thrown.x * c.thrown.x + thrown.y * c.thrown.y, 3) << thrown.x << ", " << thrown.y;
        x += 10;
    }
}

// Every shipped move, ordinary or boss, in the open and against a wall:
// while it plays, both fighters' torsos stay in the middle of the picture,
// though a boss asks every frame to frame itself (as the golem does) and a
// shield's pin runs out in the middle of the move; the overlay that draws
// the victim stands where the main camera is in the same frame.
TEST_F(ShippedFinishing, EveryMoveKeepsBothFightersInTheCloseUp) {
    const std::vector<FinishingSystem::AnimatorsPair> pairs = fs->finishingAnimators[0].pairsAnimators;
    struct Case {
        const char* victim;
        float x;
    } cases[] = {
        {"Enemies/Enemy1", -20},      {"Enemies/Enemy1", 29},           {"Enemies/Enemy22Boss1", -10},
        {"Enemies/Enemy22Boss1", 29}, {"Enemies/Enemy30BossDesert", 0}, {"Enemies/Enemy30BossDesert", 29},
    };
    Object* group = scene().find("Target Group");
    ASSERT_NE(group, nullptr);
    int caseNo = 0;
    for (const Case& c : cases) {
        for (const FinishingSystem::AnimatorsPair& pair : pairs) {
            Enemy& victim = spawn(c.x + 1.5f, c.victim);
            const Wrag kind = victim.GetEnemyType();
            if (std::find(pair.enemyTypes.begin(), pair.enemyTypes.end(), kind) == pair.enemyTypes.end()) {
                scene().destroy(victim.object());
                Battleground::Child -= 1;
                frames(1);
                continue;
            }
            SCOPED_TRACE(testing::Message() << c.victim << " at " << c.x << ", case " << caseNo++);
            fs->finishingAnimators = {{"GENERIC", {pair}}};
            playerObj->transform().setPosition({c.x, 0, 0});
            Enemy& framer = spawn(c.x - 6);
            fillRage();
            victim.StartStun();
            // A blow on the shield pinned the boss just before the move.
            BossShild* shield = victim.object().getInChildren<BossShild>();
            if (shield) {
                victim.object().get<Body>()->setBodyType(BodyType::Static);
                shield->startRoutine(shield->Pipkaoff());
            }
            Ref<Enemy> alive = &victim;
            Ref<Object> hip = victim.hip;
            Object* victimObj = &victim.object();

            FinishingSystem::FinishHim(&victim);
            ASSERT_TRUE(FinishingSystem::globalEpic);
            int frame = 0;
            for (; FinishingSystem::globalEpic && frame < 60 * 5; ++frame) {
                CamerasController::SwitchToGroupTarget(victimObj);
                CamerasController::Shake(1.5f);
                frames(1);
                if (!FinishingSystem::globalEpic) break;
                const Camera* main = Camera::main();
                const Camera* overlay = fs->overlayCamera();
                ASSERT_TRUE(main && overlay);
                EXPECT_NEAR(overlay->transform().position().x, main->transform().position().x, 1e-4)
                    << "frame " << frame;
                EXPECT_NEAR(overlay->transform().position().y, main->transform().position().y, 1e-4)
                    << "frame " << frame;
                EXPECT_FLOAT_EQ(overlay->orthographicSize, main->orthographicSize) << "frame " << frame;
                // The overlay draws the player too, over the victim it draws.
                EXPECT_TRUE(overlay->drawsLayer(playerObj->layer()));
                EXPECT_TRUE(RunWatch::insideMiddle(*main, RunWatch::torsoCentre(*playerObj), 0.8f))
                    << "frame " << frame << ": the player leaves the close-up";
                ASSERT_TRUE(hip);
                const Vec2 v = RunWatch::torsoCentre(*victimObj);
                EXPECT_TRUE(RunWatch::insideMiddle(*main, v, 0.8f))
                    << "frame " << frame << ": the victim leaves the close-up at " << v.x << ", " << v.y;
                const auto& targets = group->get<TargetGroup>()->targets;
                ASSERT_EQ(targets.size(), 2u);
                EXPECT_EQ(targets[1].target.get(), hip.get()) << "frame " << frame << ": the group was rewritten";
                if (alive && !alive->isDead() && shield && frame > 30) {
                    EXPECT_EQ(victimObj->get<Body>()->bodyType(), BodyType::Kinematic)
                        << "the shield let the boss loose";
                }
            }
            ASSERT_FALSE(FinishingSystem::globalEpic) << "the player's clip ends the move";
            EXPECT_FALSE(CamerasController::framingHeld) << "the boss frames itself again";
            scene().destroy(framer.object());
            Battleground::Child -= 1;
            seconds(1.5);
        }
    }
    EXPECT_EQ(caseNo, 3 * 2 + 1 * 2 + 1 * 2) << "an ordinary enemy fits three moves, each boss one";
}

// However far apart a move carries the fighters (a golem thrown high over a
// player pinned to the ground, a body flung along the floor), the close-up
// widens to keep both torsos in the middle of the picture; fighters standing
// together are framed as close as ever. The group's circles are the move's
// own, moved onto markers placed case by case.
TEST_F(ShippedFinishing, TheCloseUpWidensToKeepFightersFarApart) {
    Enemy& victim = spawn(1.5f);
    fillRage();
    victim.StartStun();
    FinishingSystem::FinishHim(&victim);
    ASSERT_TRUE(FinishingSystem::globalEpic);
    TargetGroup* group = scene().find("Target Group")->get<TargetGroup>();
    ASSERT_EQ(group->targets.size(), 2u);
    const float playerRadius = group->targets[0].radius;
    const float victimRadius = group->targets[1].radius;
    Object& playerHip = scene().createObject("player hip");
    Object& victimHip = scene().createObject("victim hip");
    group->targets = {{&playerHip, 1, playerRadius}, {&victimHip, 1, victimRadius}};
    const float closest = scene().find("CM vcam2 Near Cinematic")->get<VirtualCamera>()->minOrthographicSize;

    struct Case {
        Vec2 player, victim;
        bool standingTogether;
    } cases[] = {
        {{29.2f, 1.0f}, {30.9f, 1.5f}, true},   // side by side
        {{0, 1.0f}, {1.6f, 3.0f}, true},        // the golem's hip, high above the player's
        {{29.2f, 1.0f}, {31.4f, 7.4f}, false},  // the golem thrown up at the wall
        {{0, 1.0f}, {0.5f, 9.5f}, false},       // higher still
        {{0, 1.0f}, {9.0f, 1.2f}, false},       // flung along the floor
        {{0, 6.0f}, {6.0f, 0.3f}, false},       // the player in the air, the victim down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "player " << c.player.x << "," << c.player.y << " victim " << c.victim.x
                                        << "," << c.victim.y);
        playerHip.transform().setPosition({c.player.x, c.player.y, 0});
        victimHip.transform().setPosition({c.victim.x, c.victim.y, 0});
        frames(1);
        ASSERT_TRUE(FinishingSystem::globalEpic);
        const Camera* main = Camera::main();
        ASSERT_NE(main, nullptr);
        // A torso runs from the hip up to a metre above it.
        for (float up : {0.0f, 0.45f, 1.0f}) {
            EXPECT_TRUE(RunWatch::insideMiddle(*main, c.player + Vec2{0, up}, 0.8f)) << "the player's torso, " << up;
            EXPECT_TRUE(RunWatch::insideMiddle(*main, c.victim + Vec2{0, up}, 0.8f)) << "the victim's torso, " << up;
        }
        if (c.standingTogether) {
            EXPECT_FLOAT_EQ(main->orthographicSize, closest) << "a close-up of two standing together stays close";
        }
    }
}

// Esc pressed while a move's close-up hides the HUD (and the pause button
// with it) is not lost: the pause opens as soon as the move has given the
// controls back, unless the move ended the level, whose result comes
// instead.
TEST_F(ShippedFinishing, EscDuringAMoveOpensThePauseOnceTheMoveIsOver) {
    struct Case {
        const char* victim;
        bool pauses;
    } cases[] = {{"Enemies/Enemy1", true}, {"Enemies/Enemy22Boss1", false}};
    Object* pause = UI::instance ? UI::instance->panelPause.get() : nullptr;
    ASSERT_NE(pause, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.victim);
        Enemy& victim = spawn(playerObj->transform().position().x + 2, c.victim);
        fillRage();
        victim.StartStun();
        FinishingSystem::FinishHim(&victim);
        ASSERT_TRUE(FinishingSystem::globalEpic);
        frames(20);
        Input::press(Key::Escape);
        frames(1);
        Input::release(Key::Escape);
        int framesAfter = -1;
        for (int frame = 0; frame < 60 * 8 && framesAfter < 30; ++frame) {
            if (FinishingSystem::globalEpic) {
                EXPECT_FALSE(pause->activeInHierarchy()) << "the pause cut into the move, frame " << frame;
            } else {
                ++framesAfter;
            }
            frames(1);
        }
        ASSERT_FALSE(FinishingSystem::globalEpic) << "the move ends";
        EXPECT_EQ(pause->activeInHierarchy(), c.pauses);
        if (c.pauses) {
            // The pause is a real one, and Esc takes it away again.
            frames(40);  // game time stands still from here: count frames
            EXPECT_EQ(clock().timeScale(), 0.0f);
            Input::press(Key::Escape);
            frames(1);
            Input::release(Key::Escape);
            for (int frame = 0; frame < 120 && pause->activeInHierarchy(); ++frame) frames(1);
            EXPECT_FALSE(pause->activeInHierarchy());
            EXPECT_GT(clock().timeScale(), 0.0f);
        } else {
            seconds(3);
            EXPECT_FALSE(pause->activeInHierarchy()) << "the pause opened over the result";
            EXPECT_EQ(UI::resultPanels.value(), std::vector<std::string>{"LevelCompleted"});
        }
    }
}

}  // namespace

namespace {

// Wherever the two stand and whichever way they face, the player ends up
// `distanceToEnemy` from the victim on its own side (a tie counts as the
// right), and the two face each other.
TEST_F(ShippedFinishing, TheFightersMeetFacingEachOther) {
    struct Case {
        float offset;  // the player's x minus the victim's
        bool playerFacesRight, victimFacesRight;
    } cases[] = {
        {-2, true, true}, {-2, false, false}, {2, true, true}, {2, false, false}, {0, true, false}, {0, false, true},
    };
    Player* player = playerObj->get<Player>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", player right " << c.playerFacesRight
                                        << ", victim right " << c.victimFacesRight);
        Enemy& victim = spawn(0);
        playerObj->transform().setPosition({c.offset, 0, 0});
        if (player->FacingRight != c.playerFacesRight) player->Flip();
        if (victim.facingRight != c.victimFacesRight) victim.Flip();
        victim.StartStun();

        FinishingSystem::FinishHim(&victim);

        ASSERT_TRUE(FinishingSystem::globalEpic);
        const float s = c.offset >= 0 ? 1.0f : -1.0f;
        // The pair is drawn at random: the distance is one of the pairs'.
        const float drawn = std::fabs(playerObj->transform().position().x - victim.transform().position().x);
        bool known = false;
        for (const auto& p : fs->finishingAnimators[0].pairsAnimators)
            known |= std::fabs(p.distanceToEnemy - drawn) < 1e-4f;
        EXPECT_TRUE(known) << drawn;
        EXPECT_EQ(playerObj->transform().position().x > victim.transform().position().x, s > 0);
        EXPECT_EQ(playerObj->transform().euler(), s < 0 ? Vec3(0, 0, 0) : Vec3(0, 180, 0));
        EXPECT_EQ(player->FacingRight, s < 0);
        EXPECT_EQ(victim.facingRight, s > 0) << "the victim faces the player";

        fs->EndFinishing();
        scene().destroy(victim.object());
        Battleground::Child -= 1;
        frames(1);
    }
}

// Groups that are shut to the player's weapon, or that do not list the
// victim's kind, give no move: the request ends at once and play goes on.
TEST_F(ShippedFinishing, AKindWithNoOpenPairEndsAtOnce) {
    FinishingSystem::AnimatorsPair pair = fs->finishingAnimators[0].pairsAnimators[0];
    const auto listing = [&](std::vector<Wrag> kinds) {
        FinishingSystem::AnimatorsPair p = pair;
        p.enemyTypes = std::move(kinds);
        return p;
    };
    const std::vector<std::vector<FinishingSystem::FinishingAnimators>> configs = {
        {{"GENERIC", {listing({Wrag::Enemy23Dic, Wrag::Enemy32Swordman})}}},
        {{"Axe", {listing({Wrag::Enemy1})}}},
    };
    Animator* playerAnim = playerObj->get<Animator>();
    RuntimeController* own = playerAnim->runtimeController();
    for (std::size_t i = 0; i < configs.size(); ++i) {
        SCOPED_TRACE(i);
        fs->finishingAnimators = configs[i];
        Enemy& victim = spawn(2);
        Enemy& other = spawn(-4);
        fillRage();
        victim.StartStun();
        const int before = FinishingSystem::finishedMoves;
        const std::size_t errors = log.count("-=| НЕТ АНИМАТОРОВ! |=-");

        FinishingSystem::FinishHim(&victim);

        EXPECT_EQ(log.count("-=| НЕТ АНИМАТОРОВ! |=-"), errors + 1);
        EXPECT_FALSE(FinishingSystem::globalEpic);
        EXPECT_EQ(FinishingSystem::ragePoint, 0);
        EXPECT_EQ(FinishingSystem::finishedMoves, before);
        EXPECT_EQ(playerAnim->runtimeController(), own);
        EXPECT_FALSE(victim.isStunned);
        EXPECT_EQ(victim.object().layer(), 12) << "left on its own layer";
        EXPECT_EQ(priorityOf("CM vcam2 Near Cinematic"), 9);
        frames(1);
        EXPECT_FALSE(victim.isAsleep());
        EXPECT_FALSE(other.isAsleep());
        scene().destroy(victim.object());
        scene().destroy(other.object());
        Battleground::Child -= 2;
        frames(1);
    }
}

}  // namespace
