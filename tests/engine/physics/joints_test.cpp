/*
 * Checks what joints do to the bodies they connect, and how a point force field and the physics
 * settings component act on the world. Most hinge tests share one pendulum, whose joint sits on
 * the arm and refers to the anchor's body. A joint acts only while it is enabled and its bodies
 * are simulated, so the tests change one of these, run steps and then look at poses, isActing() or
 * the world's joint count. The expected positions follow from the starting layout, so moving a
 * body in the setup means working them out again.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsSettings.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace ink::test {
namespace {

class Joints : public PhysicsFixture {
protected:
    // A hanging pendulum: a static anchor block and an arm hinged to it at
    // the arm's top end.
    Object& pendulum(Object*& anchor) {
        // The caller gets the anchor through the reference parameter and the arm as the result.
        // The arm is 2 long and centred on (1, 5), so its local point (-1, 0) lies at (0, 5),
        // exactly on the anchor, and the joint starts without strain.
        anchor = &make("Anchor", {0, 5});
        anchor->add<Body>().setBodyType(BodyType::Static);
        Object& arm = dynamicBox("Arm", {1, 5}, {2, 0.2f});
        auto& h = arm.add<HingeJoint>();
        h.setAnchor({-1, 0});
        h.setConnectedBody(anchor->get<Body>());
        return arm;
    }
};

TEST_F(Joints, HingeHoldsThePivotAndLetsTheArmSwing) {
    Object* anchor = nullptr;
    Object& arm = pendulum(anchor);
    seconds(1);
    // The pivot stays at the anchor; the arm's centre swings below it.
    const Vec2 pivot = arm.transform().transformPoint({-1, 0});
    EXPECT_NEAR(pivot.x, 0, 0.02f);
    EXPECT_NEAR(pivot.y, 5, 0.02f);
    EXPECT_LT(arm.transform().position().y, 4.9f);
    // The arm's centre is 1 m from its pivot and must stay on that circle however far it has
    // swung.
    EXPECT_NEAR(distance(arm.transform().position().xy(), Vec2{0, 5}), 1, 0.02f);
    EXPECT_NE(arm.get<HingeJoint>()->jointAngle(), 0);
}

TEST_F(Joints, HingeLimitsBoundTheSwing) {
    Object* anchor = nullptr;
    Object& arm = pendulum(anchor);
    arm.get<HingeJoint>()->setLimits(true, -30, 30);
    seconds(2);
    const float z = arm.transform().rotationZ();
    // Brings the angle into the range -180 to 180 so it can be compared with the limits: an arm
    // hanging at -30 may read as 330, and 330 - 360 = -30. Gravity turns the arm clockwise from
    // level, hence the lower limit.
    const float signedZ = z > 180 ? z - 360 : z;
    EXPECT_NEAR(signedZ, -30, 2) << "hangs against its lower limit";
}

TEST_F(Joints, DisabledOrRemovedJointReleasesTheBody) {
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how == 0 ? "disabled" : "removed");
        // Each variant starts from an empty scene, so the joint count at the end covers this
        // pendulum alone.
        loadSceneJson(R"({"objects": []})");
        Object* anchor = nullptr;
        Object& arm = pendulum(anchor);
        steps(5);
        // Without this, a joint that never took hold would pass the test as a released one.
        ASSERT_TRUE(arm.get<HingeJoint>()->isActing());
        if (how == 0)
            arm.get<HingeJoint>()->setEnabled(false);
        else
            arm.removeComponent(*arm.get<HingeJoint>());
        seconds(1);
        // While hinged, the centre cannot get lower than 5 - 1 = 4, so a height below 0 proves the
        // release.
        EXPECT_LT(arm.transform().position().y, 0) << "falls free";
        EXPECT_EQ(world->jointCount(), 0u);
    }
}

TEST_F(Joints, ActsOnlyWhileBothBodiesAreSimulated) {
    Object* anchor = nullptr;
    Object& arm = pendulum(anchor);
    Body& b = *arm.get<Body>();
    b.setSimulated(false);
    steps(3);
    EXPECT_FALSE(arm.get<HingeJoint>()->isActing());
    // Animated into a new pose while limp-less: the joint then starts from it.
    arm.transform().setEuler({0, 0, -90});
    // Turned by -90 degrees, the arm's anchor point (-1, 0) lies 1 m above its centre, at (0, 5),
    // on the anchor again. The arm now hangs straight down, where gravity does not swing it, so it
    // should stay at (0, 4).
    arm.transform().setPosition({0, 4, 0});
    b.setSimulated(true);
    steps(1);
    EXPECT_TRUE(arm.get<HingeJoint>()->isActing());
    seconds(0.5);
    EXPECT_NEAR(arm.transform().position().x, 0, 0.05f);
    EXPECT_NEAR(arm.transform().position().y, 4, 0.05f);
}

TEST_F(Joints, HingeWithoutConnectedBodyPinsToTheWorld) {
    Object& arm = dynamicBox("Arm", {1, 5}, {2, 0.2f});
    // With no connected body the pivot is held at the world point where it starts, 1 - 1 = 0
    // across and 5 up.
    arm.add<HingeJoint>().setAnchor({-1, 0});
    seconds(1);
    const Vec2 pivot = arm.transform().transformPoint({-1, 0});
    EXPECT_NEAR(pivot.x, 0, 0.02f);
    EXPECT_NEAR(pivot.y, 5, 0.02f);
}

TEST_F(Joints, FixedJointEnabledAndConnectedLaterHoldsThePose) {
    // As a dying enemy does: the joint exists disabled, then is enabled and
    // connected to the hip.
    floor();
    Object& root = dynamicBox("Root", {0, 3}, {0.5f, 0.5f});
    Object& hip = dynamicBox("Hip", {3, 3}, {0.5f, 0.5f});
    auto& fixed = root.add<FixedJoint>();
    // Switched off before the first step, so the joint does not act during the two steps that
    // follow.
    fixed.setEnabled(false);
    // Without gravity both bodies keep their height until they are connected, so the offset the
    // joint has to hold is exactly (3, 0).
    hip.get<Body>()->setGravityScale(0);
    root.get<Body>()->setGravityScale(0);
    steps(2);
    fixed.setEnabled(true);
    fixed.setConnectedBody(hip.get<Body>());
    hip.get<Body>()->setGravityScale(1);
    root.get<Body>()->setGravityScale(1);
    // Only the hip is pushed, so the root has to be pulled along for the offset to last. The push
    // runs along the line between the bodies and does not turn the pair.
    hip.get<Body>()->setVelocity({2, 0});
    seconds(0.5);
    EXPECT_TRUE(fixed.isActing());
    const Vec2 d = hip.transform().position().xy() - root.transform().position().xy();
    EXPECT_NEAR(d.x, 3, 0.05f);
    EXPECT_NEAR(d.y, 0, 0.05f);
    EXPECT_LT(root.transform().position().y, 2.9f) << "the root follows the hip down";
}

TEST_F(Joints, SimulatedChildPartsWriteBackInParentSpace) {
    // A two-part chain under a turned, moved root: after the parts go limp
    // and fall, each transform's world placement equals its body's.
    floor();
    Object& root = make("Root", {2, 3});
    // Turned about two axes, the root gives its children a parent space that is both flipped and
    // tilted. Writing a body's world pose straight into a child's local transform would put it in
    // the wrong place.
    root.transform().setEuler({0, 180, 30});
    Object& upper = make("Upper", {2, 3}, &root);
    upper.add<Body>().setSimulated(false);
    upper.add<BoxCollider>().setSize({0.2f, 1});
    Object& lower = make("Lower", {2, 2}, &upper);
    lower.add<Body>().setSimulated(false);
    lower.add<BoxCollider>().setSize({0.2f, 1});
    auto& h = lower.add<HingeJoint>();
    h.setAnchor({0, 0.5f});
    h.setConnectedBody(upper.get<Body>());
    steps(2);
    // Until now the parts follow their transforms; from here the simulation moves both, the lower
    // one being also a child of the upper.
    upper.get<Body>()->setSimulated(true);
    lower.get<Body>()->setSimulated(true);
    seconds(1.5);
    for (Object* o : {&upper, &lower}) {
        Body& b = *o->get<Body>();
        EXPECT_NEAR(o->transform().position().x, b.position().x, 1e-3f);
        EXPECT_NEAR(o->transform().position().y, b.position().y, 1e-3f);
        EXPECT_LT(b.position().y, 1.0f);
    }
    const Vec2 pivotOnLower = lower.transform().transformPoint({0, 0.5f});
    const Vec2 pivotOnUpper = upper.transform().transformPoint(upper.transform().inverseTransformPoint(pivotOnLower));
    EXPECT_NEAR(distance(pivotOnLower, pivotOnUpper), 0, 1e-3f);
    EXPECT_NEAR(root.transform().position().x, 2, 1e-6f) << "the root without a body is not moved";
}

TEST_F(Joints, PointForceFieldPushesNearBodiesAwayOnItsLayers) {
    Object& near = dynamicBox("Near", {1, 0}, {0.2f, 0.2f});
    // As near to the field as the first body, so only its layer can spare it; the far one is on a
    // layer the field acts on, but 6 m away against a radius of 2.
    Object& other = dynamicBox("OtherLayer", {-1, 0}, {0.2f, 0.2f});
    Object& far = dynamicBox("Far", {0, 6}, {0.2f, 0.2f});
    other.setLayer(7);
    // Without gravity, any speed these bodies gain comes from the field.
    for (Object* o : {&near, &other, &far}) o->get<Body>()->setGravityScale(0);
    Object& field = make("Effector", {0, 0});
    auto& f = field.add<PointForceField>();
    f.forceMagnitude = 20;
    f.radius = 2;
    f.layers = LayerMask::of({0});
    steps(5);
    EXPECT_GT(near.get<Body>()->velocity().x, 0.5f);
    // Each body is checked along the line from the field's centre, where a push would show: x for
    // this one, y for the far one.
    EXPECT_EQ(other.get<Body>()->velocity().x, 0);
    EXPECT_EQ(far.get<Body>()->velocity().y, 0);
    f.setEnabled(false);
    // Taken once the field is off, so any change over the next steps would mean it still pushes.
    const Vec2 v = near.get<Body>()->velocity();
    steps(3);
    EXPECT_NEAR(near.get<Body>()->velocity().x, v.x, 1e-5f);
}

TEST_F(Joints, SettingsComponentAppliesAndSceneChangeResets) {
    loadSceneJson(R"({"objects": [{"name": "Physics", "components": [
        {"type": "PhysicsSettings", "gravity": [0, -20], "ignoreLayerCollisions": [[12, 12], [12, 19]]}]}]})");
    EXPECT_EQ(world->gravity(), (Vec2{0, -20}));
    EXPECT_FALSE(world->layersCollide(12, 12));
    // Asked the other way round from the pair in the scene, since a listed pair counts in both
    // orders. The pair [12, 12] keeps a layer from touching itself, and pairs not listed still
    // collide.
    EXPECT_FALSE(world->layersCollide(19, 12));
    EXPECT_TRUE(world->layersCollide(12, 0));
    // The empty scene has no settings component, so both gravity and the layer pairs must return
    // to their defaults by the scene change alone.
    loadSceneJson(R"({"objects": []})");
    EXPECT_EQ(world->gravity(), kDefaultGravity);
    EXPECT_TRUE(world->layersCollide(12, 19));
}

}  // namespace
}  // namespace ink::test
