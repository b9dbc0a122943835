/*
 * Calls the static switches and shakes of CamerasController on a small JSON scene and reads the
 * outcome back as camera priorities. The shared fixture loads the scene and runs one frame, in
 * which the controller finds its cameras and fills in what they lack; the tests count on that
 * frame having run. A switch writes the priorities at once, while the live camera is checked a
 * frame later, once the director has chosen by priority. The last two tests stand apart: one runs
 * the controller with no cameras, the other moves an object by arrow keys on engines of its own.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraConfiner.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/TargetGroup.h"
#include "engine/platform/Input.h"
#include "game/cameras/CamerasController.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::VirtualCamera;

// The level's rig as a scene gives it; "Follow Me" has no follow target,
// "Keeps Own" already follows the golem.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}, {"type": "CameraDirector", "defaultBlend": 2}]},
  {"name": "Player", "tag": "Player", "position": [1, 0], "children": [{"name": "Bones", "children": [{"name": "Hip", "position": [0, 1]}]}]},
  {"name": "Golem", "position": [12, 0]},
  {"name": "Cam Collider", "components": [{"type": "ShapeRenderer", "size": [80, 30]}]},
  {"name": "Target Group", "components": [{"type": "TargetGroup"}]},
  {"name": "CM vcam1 Noise", "components": [{"type": "VirtualCamera", "priority": 5}]},
  {"name": "Rig", "components": [{"type": "CamerasController", "m_Vcam1Group": "Rig/Group", "m_Vcam1GroupNoise": "Rig/Group Noise"}],
   "children": [
     {"name": "CM vcam1", "components": [{"type": "VirtualCamera", "priority": 10}, {"type": "CameraConfiner"}]},
     {"name": "Group", "components": [{"type": "VirtualCamera", "priority": 9, "follow": "Target Group"}]},
     {"name": "Group Noise", "components": [{"type": "VirtualCamera", "priority": 9, "follow": "Target Group"}, {"type": "CameraNoise"}]},
     {"name": "Keeps Own", "components": [{"type": "VirtualCamera", "priority": 1, "follow": "Golem"}]}
   ]}
]})";

class Rig : public ink::test::SceneFixture {
protected:
    void SetUp() override {
        loadSceneJson(kScene);
        frames(1);
    }
    // The path must lead to an object of the scene, because the result of find is dereferenced
    // unchecked.
    VirtualCamera* cam(const char* path) { return scene().find(path)->get<VirtualCamera>(); }
    // Priorities of "CM vcam1", the group camera and the group noise camera.
    std::array<int, 3> priorities() {
        return {cam("Rig/CM vcam1")->priority, cam("Rig/Group")->priority, cam("Rig/Group Noise")->priority};
    }
};

TEST_F(Rig, FirstRunFindsTheCamerasAndFitsTheRigToThePlayer) {
    EXPECT_EQ(CamerasController::vcam1.get(), cam("Rig/CM vcam1"));
    EXPECT_EQ(CamerasController::vcamNoise.get(), cam("CM vcam1 Noise"));
    EXPECT_EQ(CamerasController::vcam1Group.get(), cam("Rig/Group"));
    EXPECT_EQ(CamerasController::vcam1GroupNoise.get(), cam("Rig/Group Noise"));
    EXPECT_EQ(CamerasController::targetGroup.get(), scene().find("Target Group"));
    EXPECT_EQ(CamerasController::player.get(), scene().find("Player"));
    // The scene sets a blend of 2, so 1.1 shows that the first run overwrites it.
    EXPECT_EQ(ink::CameraDirector::main()->defaultBlend, 1.1f);

    // The scene gives this camera no follow target, so the player was filled in; the next two keep
    // the ones they came with.
    EXPECT_EQ(cam("Rig/CM vcam1")->follow.get(), scene().find("Player"));
    EXPECT_EQ(cam("Rig/Keeps Own")->follow.get(), scene().find("Golem"));
    EXPECT_EQ(cam("Rig/Group")->follow.get(), scene().find("Target Group"));
    EXPECT_EQ(scene().find("Rig/CM vcam1")->get<ink::CameraConfiner>()->boundingShape.get(),
              scene().find("Cam Collider"));
    // Its 10 beats the 9, 9, 5 and 1 of the other cameras.
    EXPECT_EQ(ink::CameraDirector::main()->liveCamera(), cam("Rig/CM vcam1"));
}

TEST_F(Rig, SwitchesWriteThePrioritiesOfTheTable) {
    CamerasController::SwitchToGroupTarget(scene().find("Golem"));
    EXPECT_EQ(priorities(), (std::array<int, 3>{9, 10, 9}));
    const auto& targets = scene().find("Target Group")->get<ink::TargetGroup>()->targets;
    ASSERT_EQ(targets.size(), 2u);
    // The player is framed by the hip bone, 1 above its feet, but the golem by the very object
    // passed in.
    EXPECT_EQ(targets[0].target.get(), scene().find("Player/Bones/Hip"));
    EXPECT_EQ(targets[0].weight, 1.0f);
    EXPECT_EQ(targets[0].radius, 5.5f);
    EXPECT_EQ(targets[1].target.get(), scene().find("Golem"));
    EXPECT_EQ(targets[1].weight, 0.7f);
    EXPECT_EQ(targets[1].radius, 4.1f);
    EXPECT_EQ(CamerasController::targets.size(), 2u);
    frames(1);
    EXPECT_EQ(ink::CameraDirector::main()->liveCamera(), cam("Rig/Group"));

    // The noise camera goes to 11 and the group camera drops from 10 to 9.
    CamerasController::SwitchToGroupTargetNoise();
    EXPECT_EQ(priorities(), (std::array<int, 3>{9, 9, 11}));
    CamerasController::SwitchToPlayerTarget();
    EXPECT_EQ(priorities(), (std::array<int, 3>{10, 9, 9}));
}

TEST_F(Rig, GroupSwitchEveryFrameKeepsTheGroupLiveAndRewritesTheEntries) {
    auto& group = scene().find("Target Group")->get<ink::TargetGroup>()->targets;
    for (int i = 0; i < 5; ++i) {
        // Emptied on each pass, so two entries afterwards prove that a switch fills the list again
        // even when the group is already live.
        group.clear();
        CamerasController::SwitchToGroupTarget(scene().find("Golem"));
        EXPECT_EQ(group.size(), 2u);
        frames(1);
        EXPECT_EQ(ink::CameraDirector::main()->liveCamera(), cam("Rig/Group"));
    }
}

TEST_F(Rig, ShakeOnlyFromGroupFramingAndBackToGroupAtItsEnd) {
    CamerasController::Shake(1.5f);  // player framing: dropped
    frames(1);
    EXPECT_EQ(priorities(), (std::array<int, 3>{10, 9, 9}));

    CamerasController::SwitchToGroupTarget(scene().find("Golem"));
    CamerasController::Shake(1.5f);
    EXPECT_EQ(priorities(), (std::array<int, 3>{9, 9, 11}));
    seconds(1.4);
    EXPECT_EQ(priorities()[2], 11);
    // The caller went back to the player meanwhile; the shake's end still
    // returns to group framing.
    CamerasController::SwitchToPlayerTarget();
    // Now 1.6 s in, past the shake's 1.5. Its end writes 10 to the group and 9 to the noise but
    // leaves "CM vcam1" alone, so the first two tie at 10.
    seconds(0.2);
    EXPECT_EQ(priorities(), (std::array<int, 3>{10, 10, 9}));
}

TEST_F(Rig, OverlappingShakesEachEndTheirOwnButTheFirstLowersTheNoise) {
    CamerasController::SwitchToGroupTarget(scene().find("Golem"));
    CamerasController::Shake(1.0f);
    seconds(0.5);
    CamerasController::Shake(1.0f);
    // At 1.1 s the first shake is over while the second, begun at 0.5, would last until 1.5; the
    // noise is down already.
    seconds(0.6);
    EXPECT_EQ(priorities(), (std::array<int, 3>{9, 10, 9}));
    // At 1.6 s the second has run out too, and the priorities are still those of group framing.
    seconds(0.5);
    EXPECT_EQ(priorities(), (std::array<int, 3>{9, 10, 9}));
}

// A fixture of its own, since Rig would load the full set of cameras in SetUp.
class RigWithoutCameras : public ink::test::SceneFixture {};

TEST_F(RigWithoutCameras, SwitchesAndShakesWithNothingToSwitchDoNothing) {
    loadSceneJson(R"({"objects": [{"name": "Rig", "components": [{"type": "CamerasController"}]}]})");
    frames(1);
    CamerasController::SwitchToGroupTarget(nullptr);
    CamerasController::SwitchToGroupTargetNoise();
    CamerasController::SwitchToPlayerTarget();
    CamerasController::Shake();
    frames(1);
    EXPECT_FALSE(CamerasController::vcam1);
    EXPECT_TRUE(log.contains("CamerasController: no virtual camera on \"CM vcam1\""));
}

// Right held for a second moves 10 to the right with --dev and not at all
// without; both arrows held cancel out.
TEST(CameraMovement, ArrowsSlideTheObjectOnlyWithDeveloperKeys) {
    ink::log::setQuiet(true);
    for (bool dev : {false, true}) {
        ink::EngineConfig config = ink::test::testConfig();
        // Set before the engine is built, which takes the config in its constructor.
        config.dev = dev;
        ink::Engine engine(config);
        ASSERT_EQ(ink::test::loadScene(engine,
                                       R"({"objects": [{"name": "Dev", "components": [{"type": "CameraMovement"}]}]})"),
                  "");
        ink::Input::press(ink::Key::Right);
        engine.runFrames(60);
        // Right is still held here, so these 30 frames must leave the object where the first 60
        // brought it.
        ink::Input::press(ink::Key::Left);
        engine.runFrames(30);
        // Input is static and outlives each pass's engine; keys left down could carry over into
        // the next pass.
        ink::Input::releaseAll();
        EXPECT_NEAR(engine.scene().find("Dev")->transform().position().x, dev ? 10 : 0, 1e-3) << dev;
    }
}

}  // namespace
