#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/CameraConfiner.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// Three cameras standing still at x = 0, 10 and 20.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}, {"type": "CameraDirector"}]},
  {"name": "A", "position": [0, 0], "components": [{"type": "VirtualCamera", "priority": 10, "orthographicSize": 5}]},
  {"name": "B", "position": [10, 0], "components": [{"type": "VirtualCamera", "priority": 9, "orthographicSize": 8}]},
  {"name": "C", "position": [20, 0], "components": [{"type": "VirtualCamera", "priority": 5}]}
]})";

class Cameras : public test::SceneFixture {
protected:
    void SetUp() override {
        Camera::aspect = 16.0f / 9.0f;
        loadSceneJson(kScene);
        a = cam("A");
        b = cam("B");
        c = cam("C");
        director = scene().find("Main Camera")->get<CameraDirector>();
        frames(1);
    }
    VirtualCamera* cam(const char* n) { return scene().find(n)->get<VirtualCamera>(); }
    float mainX() { return scene().find("Main Camera")->transform().position().x; }
    float mainSize() { return scene().find("Main Camera")->get<Camera>()->orthographicSize; }
    VirtualCamera *a, *b, *c;
    CameraDirector* director;
};

TEST_F(Cameras, HighestPriorityIsLiveAndTiesGoToTheLatestRaised) {
    EXPECT_EQ(director->liveCamera(), a);
    EXPECT_FLOAT_EQ(mainX(), 0);  // the first camera cuts in
    EXPECT_FLOAT_EQ(scene().find("Main Camera")->transform().position().z, -10);

    b->setPriority(10);
    EXPECT_EQ(CameraDirector::pickLive(), b);
    a->setPriority(10);  // same value: not raised again
    EXPECT_EQ(CameraDirector::pickLive(), b);
    c->priority = 10;  // written directly, seen at the next update
    frames(1);
    EXPECT_EQ(director->liveCamera(), c);
    scene().find("C")->setActive(false);
    EXPECT_EQ(CameraDirector::pickLive(), b);
    a->setPriority(11);
    EXPECT_EQ(CameraDirector::pickLive(), a);
}

// The director reads the running cameras from a roster kept by activation,
// not from the scene; a roster that missed a change would film a camera
// that is off, or leave a dangling one behind.
TEST_F(Cameras, RosterFollowsActivationEnablingAndDestruction) {
    using List = std::vector<VirtualCamera*>;
    EXPECT_EQ(VirtualCamera::running(), (List{a, b, c}));
    Object& objectA = a->object();
    objectA.setActive(false);
    b->setEnabled(false);
    EXPECT_EQ(VirtualCamera::running(), (List{c}));
    EXPECT_EQ(CameraDirector::pickLive(), c);
    objectA.setActive(true);
    b->setEnabled(true);
    EXPECT_EQ(VirtualCamera::running(), (List{c, a, b}));
    EXPECT_EQ(CameraDirector::pickLive(), a);

    Object& d = scene().createObject("D");
    VirtualCamera& dv = d.add<VirtualCamera>();
    dv.priority = 50;
    frames(1);
    EXPECT_EQ(director->liveCamera(), &dv);
    scene().destroy(d);  // gone at the end of the first frame, replaced in the second
    frames(2);
    EXPECT_EQ(VirtualCamera::running(), (List{c, a, b}));
    EXPECT_EQ(director->liveCamera(), a);
}

TEST_F(Cameras, SwitchBlendsOverTheDefaultTimeEasedInAndOut) {
    b->setPriority(11);
    frames(1);  // the switch frame shows the old picture
    EXPECT_TRUE(director->blending());
    EXPECT_NEAR(mainX(), 0, 1e-4);
    seconds(0.55);  // half way: the ease is symmetric
    EXPECT_NEAR(mainX(), 5, 0.2);
    EXPECT_NEAR(mainSize(), 6.5f, 0.1);
    // Early on the ease is slower than a straight line.
    seconds(0.6);
    EXPECT_FALSE(director->blending());
    EXPECT_FLOAT_EQ(mainX(), 10);
    EXPECT_FLOAT_EQ(mainSize(), 8);

    // Interrupted half way, the next blend starts from the picture as it is.
    a->setPriority(12);
    seconds(0.5);
    const float mid = mainX();
    c->setPriority(13);
    frames(1);
    EXPECT_NEAR(mainX(), mid, 1e-4);
    seconds(1.2);
    EXPECT_FLOAT_EQ(mainX(), 20);
}

// A camera's own blend-in time overrides the director's, either way: 0 cuts
// straight to it, a longer one takes its time; -1 leaves the default.
TEST_F(Cameras, ACamerasOwnBlendInOverridesTheDefault) {
    struct Case {
        float blendIn;
        double after;  // seconds after the switch
        bool stillBlending;
    } cases[] = {{0, 0, false}, {0.3f, 0.2, true}, {0.3f, 0.35, false},
                 {3, 2, true},  {-1, 1.0, true},   {-1, 1.2, false}};
    int priority = 11;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "blendIn " << k.blendIn << " after " << k.after);
        VirtualCamera* to = director->liveCamera() == b ? a : b;
        to->blendIn = k.blendIn;
        to->setPriority(priority++);
        frames(1);
        if (k.after > 0) seconds(k.after);
        EXPECT_EQ(director->blending(), k.stillBlending);
        if (!k.stillBlending) {
            EXPECT_FLOAT_EQ(mainX(), to == a ? 0 : 10);
        }
        seconds(4);  // settle before the next switch
    }
}

TEST_F(Cameras, EaseStartsAndEndsFlat) {
    EXPECT_FLOAT_EQ(easeInOut(0), 0);
    EXPECT_FLOAT_EQ(easeInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(easeInOut(1), 1);
    EXPECT_LT(easeInOut(0.1f), 0.1f);
    EXPECT_GT(easeInOut(0.9f), 0.9f);
    EXPECT_FLOAT_EQ(easeInOut(2), 1);
}

class Framing : public test::SceneFixture {
protected:
    void SetUp() override { Camera::aspect = 16.0f / 9.0f; }
};

TEST_F(Framing, FollowGroupConfinerAndNoise) {
    loadSceneJson(R"({"objects": [
      {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}, {"type": "CameraDirector"}]},
      {"name": "Hero", "position": [3, 1]},
      {"name": "Foe", "position": [13, 1]},
      {"name": "Ghost", "position": [100, 100]},
      {"name": "Group", "components": [{"type": "TargetGroup", "targets": [
          {"target": "Hero", "weight": 1, "radius": 2}, {"target": "Foe", "weight": 0.7, "radius": 1},
          {"target": "Ghost", "weight": 0, "radius": 50}]}]},
      {"name": "Bounds", "position": [0, 0], "components": [{"type": "ShapeRenderer", "size": [60, 20]}]},
      {"name": "Follow", "components": [{"type": "VirtualCamera", "priority": 10, "follow": "Hero"}]},
      {"name": "Framed", "components": [{"type": "VirtualCamera", "priority": 1, "follow": "Group", "groupPadding": 1}]},
      {"name": "Confined", "components": [{"type": "VirtualCamera", "priority": 1, "follow": "Hero"},
          {"type": "CameraConfiner", "boundingShape": "Bounds"}]},
      {"name": "Shaky", "components": [{"type": "VirtualCamera", "priority": 1, "follow": "Hero"},
          {"type": "CameraNoise", "amplitudeGain": 0.5}]}
    ]})");
    // Only the live camera is moved, so each is raised before it is read.
    int raise = 20;
    auto live = [&](const char* n) {
        scene().find(n)->get<VirtualCamera>()->setPriority(raise++);
        frames(1);
    };
    auto state = [&](const char* n) { return scene().find(n)->get<VirtualCamera>()->state(); };
    frames(1);
    EXPECT_EQ(state("Follow").position, (Vec2{3, 1}));

    // Hero's circle spans x 1..5, Foe's 12..14: a box 13 wide and 4 tall
    // (the weightless ghost is left out); 13 wide at 16:9 needs 3.656 high.
    live("Framed");
    EXPECT_NEAR(state("Framed").position.x, 7.5f, 1e-4);
    EXPECT_NEAR(state("Framed").position.y, 1, 1e-4);
    EXPECT_NEAR(state("Framed").orthographicSize, std::max(2.0f, 6.5f / (16.0f / 9.0f)), 1e-3);

    // Bounds x -30..30, y -10..10; a view 5 high and 8.9 wide.
    struct Case {
        Vec2 hero, expected;
    } cases[] = {{{3, 1}, {3, 1}}, {{-29, 9}, {-30 + 5 * 16.0f / 9, 5}}, {{40, -40}, {30 - 5 * 16.0f / 9, -5}}};
    live("Confined");
    for (const Case& c : cases) {
        scene().find("Hero")->transform().setPosition(c.hero);
        frames(1);
        EXPECT_NEAR(state("Confined").position.x, c.expected.x, 1e-3);
        EXPECT_NEAR(state("Confined").position.y, c.expected.y, 1e-3);
    }
    // A view larger than the bounds sits in their middle.
    auto* confiner = scene().find("Confined")->get<CameraConfiner>();
    EXPECT_EQ(confiner->confine({12, 3}, 20), (Vec2{0, 0}));

    // Noise moves the picture, within its amplitude, never the base; the
    // undamped base is the hero's place.
    live("Shaky");
    const Vec2 hero = scene().find("Hero")->transform().position().xy();
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        const Vec2 d = state("Shaky").position - hero;
        most = std::max(most, d.length());
        EXPECT_LE(d.length(), 0.5f * 1.0f * std::sqrt(2.0f) + 1e-4);
    }
    EXPECT_GT(most, 0.1f);
    EXPECT_EQ(scene().find("Shaky")->transform().position().xy(), hero);
}

// A camera on standby is left where it was; back live it stands on its
// target at once rather than damping in from the stale place.
TEST_F(Framing, StandbyCameraResumesOnItsTarget) {
    loadSceneJson(R"({"objects": [
      {"name": "Hero", "position": [0, 0]},
      {"name": "Slow", "components": [{"type": "VirtualCamera", "priority": 10, "follow": "Hero", "damping": 0.5}]},
      {"name": "Other", "components": [{"type": "VirtualCamera", "priority": 1}]},
      {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "CameraDirector"}]}
    ]})");
    frames(1);
    auto* slow = scene().find("Slow")->get<VirtualCamera>();
    auto* other = scene().find("Other")->get<VirtualCamera>();
    other->setPriority(20);
    frames(1);
    scene().find("Hero")->transform().setPosition({10, 0});
    frames(30);
    EXPECT_EQ(slow->state().position, (Vec2{0, 0}));
    other->setPriority(1);
    frames(1);
    EXPECT_EQ(CameraDirector::main()->liveCamera(), slow);
    EXPECT_EQ(slow->state().position, (Vec2{10, 0}));
}

TEST_F(Framing, DampedFollowCatchesUpWithoutOvershoot) {
    loadSceneJson(R"({"objects": [
      {"name": "Hero", "position": [0, 0]},
      {"name": "Cam", "components": [{"type": "VirtualCamera", "follow": "Hero", "damping": 0.3}]},
      {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "CameraDirector"}]}
    ]})");
    frames(1);
    scene().find("Hero")->transform().setPosition({10, 0});
    float last = 0;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        const float x = scene().find("Cam")->get<VirtualCamera>()->state().position.x;
        EXPECT_GE(x, last);
        EXPECT_LE(x, 10);
        last = x;
    }
    EXPECT_NEAR(last, 10, 1e-3);
}

}  // namespace
}  // namespace ink
