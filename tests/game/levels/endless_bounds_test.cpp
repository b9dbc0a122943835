// The endless arena has bounds: a player who walks (and jumps) towards
// either end for a long time is stopped at the wall standing on the
// ground, and the camera never shows what lies past the arena.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/camera/CameraDirector.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "game/player/InputJoystick.h"
#include "game/player/Player.h"
#include "tests/support/SceneFixture.h"

namespace {

class EndlessBounds : public ink::test::SceneFixture {};

TEST_F(EndlessBounds, WalkingLongTowardsEitherEndKeepsThePlayerOnTheGround) {
    std::string error;
    ASSERT_TRUE(engine().loadSceneNow("Map Endless", &error)) << error;
    // The waves would knock the player about and kill it: what is pinned
    // here is the arena.
    ink::Object* waves = scene().find("Infinity Spawners");
    ASSERT_TRUE(waves);
    waves->setActive(false);
    frames(2);
    ink::Object* p = scene().findWithTag("Player");
    ink::Object* ground = scene().find("Ground");
    ink::Object* mainCamera = scene().find("Main Camera");
    ASSERT_TRUE(p && ground && mainCamera && InputJoystick::instance);
    Player* player = p->get<Player>();
    const ink::Camera* camera = mainCamera->get<ink::Camera>();
    ASSERT_TRUE(player && camera);
    InputJoystick& stick = *InputJoystick::instance.get();
    // The walls stand on the ground's ends.
    const float groundEnd = 32;

    for (float dir : {1.0f, -1.0f}) {
        SCOPED_TRACE(dir);
        stick.inputVector = {dir, 0};
        float furthestView = 0;
        for (int frame = 0; frame < 60 * 40; ++frame) {
            frames(1);
            if (frame % 90 == 0) player->Jump(dir);
            const float viewEdge =
                mainCamera->transform().position().x + dir * camera->orthographicSize * ink::Camera::aspect;
            furthestView = std::max(furthestView, dir * viewEdge);
        }
        stick.inputVector = {0, 0};
        seconds(1);
        const ink::Vec3 at = p->transform().position();
        EXPECT_TRUE(player->grounded);
        EXPECT_NEAR(at.y, 0, 0.1);
        EXPECT_GT(dir * at.x, groundEnd - 1.5f);  // it did walk all the way
        EXPECT_LE(dir * at.x, groundEnd);
        EXPECT_LE(furthestView, groundEnd + 1.01f);  // at most the wall's width past the ground
    }
}

}  // namespace
