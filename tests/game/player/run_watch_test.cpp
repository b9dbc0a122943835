// The run's watch on the shipped player: the longest stretch in which the
// stick asked to move and the player stayed within 0.1 m along the ground,
// and the lowest health of the run.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Object.h"
#include "game/player/InputJoystick.h"
#include "game/player/Player.h"
#include "game/player/RunWatch.h"
#include "tests/support/SceneFixture.h"

namespace {

// Ground with its top at y = 0 and a wall whose face is 1.5 m right of the
// player's start.
const char* const kScene = R"({"objects": [
  {"name": "EffectsHelper", "components": [{"type": "EffectsHelper"}]},
  {"name": "Ground", "layer": 8, "position": [0, -0.5], "components": [{"type": "BoxCollider", "size": [200, 1]}]},
  {"name": "Wall", "layer": 8, "position": [2, 5], "components": [{"type": "BoxCollider", "size": [1, 10]}]},
  {"name": "Player", "template": "Player", "position": [0, 0]}
]})";

struct Stretch {
    const char* what;
    float stick;  // held for the whole stretch
    float seconds;
    float stuckLo;  // expected longest_stuck
    float stuckHi;
};

class RunWatchTest : public ink::test::SceneFixture {
protected:
    void SetUp() override {
        loadSceneJson(kScene);
        player = scene().find("Player")->get<Player>();
        ASSERT_NE(player, nullptr);
        stick = &player->object().add<InputJoystick>();
        watch = RunWatch::attach(scene());
        ASSERT_NE(watch, nullptr);
        seconds(0.5);  // settle on the ground
    }
    Player* player = nullptr;
    InputJoystick* stick = nullptr;
    RunWatch* watch = nullptr;
};

TEST_F(RunWatchTest, CountsOnlyAskingToMoveWhileStayingPut) {
    // One run: each stretch adds to what the watch has seen so far.
    const Stretch stretches[] = {
        {"standing with the stick at rest is not stuck", 0, 2, 0, 0},
        {"walking away from the wall is not stuck", -1, 2, 0, 0.05f},
        // 21 m back to the wall at 10 m/s leaves about 3.9 s of the 6 against it.
        {"walking into the wall: stuck from the moment it stops there", 1, 6, 3.6f, 3.95f},
        {"letting go ends the stretch", 0, 1, 3.6f, 3.95f},
        {"a shorter push on the wall keeps the longest", 1, 1, 3.6f, 3.95f},
    };
    for (const Stretch& s : stretches) {
        SCOPED_TRACE(s.what);
        stick->inputVector = {s.stick, 0};
        seconds(s.seconds);
        EXPECT_GE(watch->longestStuck(), s.stuckLo);
        EXPECT_LE(watch->longestStuck(), s.stuckHi);
    }
    // The wall stopped the player where its face is.
    EXPECT_NEAR(player->object().transform().position().x, 1.1f, 0.5f);
}

TEST_F(RunWatchTest, KeepsTheLowestHealthOfTheRun) {
    EXPECT_FLOAT_EQ(watch->minHealth(), player->currentHealthPoints);
    const float full = player->currentHealthPoints;
    player->Damage(30);
    frames(1);
    const float low = player->currentHealthPoints;
    ASSERT_LT(low, full);
    player->currentHealthPoints = full;  // healed
    seconds(1);
    EXPECT_FLOAT_EQ(watch->minHealth(), low);
}

}  // namespace
