// A jump and an air attack on top of it take the player high; the picture
// follows it up, but never so far that the ground leaves the bottom of the
// screen: the fight below stays in view.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "game/player/Player.h"
#include "tests/support/SceneFixture.h"

namespace {

class AirAttackCamera : public ink::test::SceneFixture {};

TEST_F(AirAttackCamera, TheGroundStaysInViewThroughAJumpAndAnAirAttack) {
    loadMapWithoutSpawners("map1");
    if (HasFatalFailure()) return;
    frames(30);
    Player* player = scene().find("Player")->get<Player>();
    ASSERT_NE(player, nullptr);
    player->Jump();
    float highest = 0, worstBottom = -100;
    for (int frame = 0; frame < 150; ++frame) {
        // At the top of the jump's rise, as a thumb would.
        if (frame == 12) player->AiraAttack();
        frames(1);
        highest = std::max(highest, player->transform().position().y);
        const ink::Camera* cam = ink::Camera::main();
        ASSERT_NE(cam, nullptr);
        const float bottom = cam->transform().position().y - cam->orthographicSize;
        worstBottom = std::max(worstBottom, bottom);
    }
    EXPECT_GT(highest, 6) << "the air attack did not take the player high";
    // A metre of the ground band at least: the feet of those below show.
    EXPECT_LE(worstBottom, -1) << "the ground left the screen";
}

}  // namespace
