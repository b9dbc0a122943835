// A finishing move played through: on map 1 as shipped (every pair of clips,
// the cameras, the HUD, the held time, the victim thrown) and on a small
// fixture (where the player is stood and which way the fighters face).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/Template.h"
#include "engine/physics/Body.h"
#include "engine/runtime/Engine.h"
#include "game/core/EventSystem.h"
#include "game/enemies/Enemy.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/Map.h"
#include "game/player/Player.h"
#include "game/spawning/Battleground.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

class ShippedFinishing : public test::SceneFixture {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine().loadSceneNow("map1", &error)) << error;
        scene().find("Spawners")->setActive(false);
        playerObj = scene().find("Player");
        ASSERT_NE(playerObj, nullptr);
        fs = playerObj->get<FinishingSystem>();
        ASSERT_NE(fs, nullptr);
        frames(30);
    }
    Enemy& spawn(float x) {
        Object& o = scene().instantiate(*engine().library().load<Template>("Enemies/Enemy1"), Vec3{x, 0, 0}, {},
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
    } cases[] = {
        {"Finishing/PlayerFinishingUppercut", {0, 1}},
        {"Finishing/PlayerFinishingThrust", {1, 0}},
        {"Finishing/PlayerFinishingCleave", {-1, 0}},
    };
    ASSERT_EQ(shipped[0].pairsAnimators.size(), std::size(cases));
    Object* hud = scene().find("HUD");
    ASSERT_NE(hud, nullptr);
    Animator* playerAnim = playerObj->get<Animator>();
    RuntimeController* own = playerAnim->runtimeController();
    float x = -14;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerClip);
        const FinishingSystem::AnimatorsPair* pair = nullptr;
        for (const auto& p : shipped[0].pairsAnimators)
            if (p.playerAnimator == engine().library().load<RuntimeController>(c.playerClip)) pair = &p;
        ASSERT_NE(pair, nullptr);
        fs->finishingAnimators = {{"GENERIC", {*pair}}};

        playerObj->transform().setPosition({x, 0, 0});
        Enemy& victim = spawn(x + 3);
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
            if (alive) {
                EXPECT_NEAR(victimObj->transform().position().x, victimX, 0.5) << "frame " << frame << ": it stays put";
            }
            frames(1);
            if (!died && !alive) {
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
        x += 12;
    }
}

}  // namespace
