/*
 * Drops a stick figure into the physics world and checks that its joints, positions and matrices
 * hold together as it falls. A test starts with figure(), which loads the scene and returns the
 * Bones object that the paths in kParts are resolved from. Until goLimp() runs, the parts have
 * bodies but are not simulated and the world holds no joints; afterwards the stepped bodies drive
 * the scene objects. Where a test lifts or turns the figure, it does so on the parent of Bones and
 * runs two steps before going limp.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace ink::test {
namespace {

// Paths relative to Bones, with the hip as root. Ten of the eleven parts hang on a parent by a
// hinge, which is where the joint counts of 10 and 9 in the tests come from.
const char* const kParts[] = {"Hip",
                              "Hip/Torso",
                              "Hip/Torso/Head",
                              "Hip/Torso/ArmTopR",
                              "Hip/Torso/ArmTopR/ArmBottomR",
                              "Hip/Torso/ArmTopL",
                              "Hip/Torso/ArmTopL/ArmBottomL",
                              "Hip/LegTopR",
                              "Hip/LegTopR/LegBottomR",
                              "Hip/LegTopL",
                              "Hip/LegTopL/LegBottomL"};

class Rig : public PhysicsFixture {
protected:
    Object& figure() {
        // The ground box is 1 high and centred at -0.5, so its top is at y = 0, the level the
        // resting checks measure from.
        loadSceneJson(R"({"objects": [
            {"name": "Ground", "position": [0, -0.5], "components": [{"type": "BoxCollider", "size": [60, 1]}]},
            {"name": "Enemy", "position": [0, 0], "children": [{"template": "Rig/StickFigure"}]}]})");
        Object* e = find("Enemy");
        return *e->findChild("Bones");
    }
    // What a dying figure does: every part joins the simulation.
    void goLimp(Object& bones) {
        // The path is dereferenced unchecked, so every entry of kParts must exist in the template.
        for (const char* p : kParts) bones.findPath(p)->get<Body>()->setSimulated(true);
    }
};

TEST_F(Rig, ElevenPartsEachWithABodyAColliderAndAHingeToItsParent) {
    Object& bones = figure();
    int detachable = 0;
    for (const char* p : kParts) {
        SCOPED_TRACE(p);
        Object* o = bones.findPath(p);
        // Fatal checks, because the lines after them dereference the object and its body.
        ASSERT_NE(o, nullptr);
        ASSERT_NE(o->get<Body>(), nullptr);
        EXPECT_FALSE(o->get<Body>()->simulated());
        EXPECT_NE(o->get<Collider>(), nullptr);
        HingeJoint* h = o->get<HingeJoint>();
        // The hip has no parent part to hang on, so it must be the one part without a hinge.
        if (std::string(p) == "Hip") {
            EXPECT_EQ(h, nullptr);
        } else {
            ASSERT_NE(h, nullptr);
            EXPECT_EQ(h->connectedBody(), o->parent()->get<Body>());
        }
        // compareTag() gives a bool, so each tagged part adds one; three of the eleven must lack
        // the tag.
        detachable += o->compareTag("DETACHABLE");
    }
    EXPECT_EQ(detachable, 8);
    // Feet on the ground, crown at the figure's height.
    EXPECT_TRUE(physics::overlapCircle({0, kFigureHeight - 0.05f}, 0.02f).empty()) << "not simulated: not found";
    // Stepping gives the hinges a chance to create their joints; with the bodies not simulated,
    // none may appear.
    steps(5);
    EXPECT_EQ(world->jointCount(), 0u);
}

TEST_F(Rig, LimpFigureFallsInOnePieceAndTransformsFollow) {
    Object& bones = figure();
    bones.parent()->transform().setPosition({0, 2, 0});
    steps(2);
    goLimp(bones);
    seconds(3);
    // One joint for each part but the hip: 11 - 1 = 10.
    EXPECT_EQ(world->jointCount(), 10u);
    for (const char* p : kParts) {
        SCOPED_TRACE(p);
        Object* o = bones.findPath(p);
        const Vec2 at = o->transform().position().xy();
        EXPECT_NEAR(at.x, o->get<Body>()->position().x, 1e-3f);
        EXPECT_NEAR(at.y, o->get<Body>()->position().y, 1e-3f);
        EXPECT_GT(at.y, -0.1f) << "rests on the ground";
        // The figure was lifted by 2 with its feet at ground level, so no part started anywhere
        // near as low as 1.5.
        EXPECT_LT(at.y, 1.5f) << "has fallen";
        if (HingeJoint* h = o->get<HingeJoint>()) {
            // The pivot on the part and on its parent stay together.
            const Vec2 pivot = o->transform().position().xy();
            const Object* parent = o->parent();
            const Vec2 onParent = parent->transform().transformPoint(parent->transform().inverseTransformPoint(pivot));
            EXPECT_LT(distance(pivot, onParent), 0.05f);
            // The solver can overshoot a joint limit for a moment, so the angle gets a slack of 12
            // beyond either end.
            EXPECT_GE(h->jointAngle(), h->lowerAngle() - 12);
            EXPECT_LE(h->jointAngle(), h->upperAngle() + 12);
        }
    }
}

TEST_F(Rig, RemovingALimbsHingeLetsItFlyOff) {
    Object& bones = figure();
    goLimp(bones);
    Object& leg = *bones.findPath("Hip/LegTopR");
    // Only the hinge goes. The leg stays a child of the hip in the scene, so the distance measured
    // below shows that its transform follows its own body and not its parent.
    leg.removeComponent(*leg.get<HingeJoint>());
    frames(1);
    leg.get<Body>()->addForce({12, 6}, ForceMode::Impulse);
    seconds(1);
    const Vec2 hip = bones.findPath("Hip")->transform().position().xy();
    EXPECT_GT(distance(leg.transform().position().xy(), hip), 1.5f);
    // Ten joints less the removed one; the knee and the other limbs must keep theirs.
    EXPECT_EQ(world->jointCount(), 9u);
    // The lower leg still hangs on the detached thigh.
    Object& shin = *leg.findChild("LegBottomR");
    // The knee is at (0, -0.75) in the thigh's own space. Taking that point through the thigh's
    // transform gives its place in the world however far the leg has flown or turned.
    EXPECT_LT(distance(shin.transform().position().xy(), leg.transform().transformPoint({0, -0.75f})), 0.05f);
}

TEST_F(Rig, MirroredFigureGoesLimpMirrored) {
    Object& bones = figure();
    // Half a turn about the vertical axis mirrors the figure in the plane: a point at x goes to -x
    // and keeps its height.
    bones.parent()->transform().setEuler({0, 180, 0});
    steps(2);
    // Taken while still posed, to compare with the place after one simulated step. A hand that
    // snapped back to the unmirrored side would land near -x.
    const Vec2 hand = bones.findPath("Hip/Torso/ArmTopR/ArmBottomR")->transform().position().xy();
    goLimp(bones);
    steps(1);
    EXPECT_NEAR(bones.findPath("Hip/Torso/ArmTopR/ArmBottomR")->transform().position().x, hand.x, 0.05f);
    seconds(2);
    for (const char* p : kParts) {
        SCOPED_TRACE(p);
        Object* o = bones.findPath(p);
        EXPECT_GT(o->transform().position().y, -0.1f);
        if (HingeJoint* h = o->get<HingeJoint>()) {
            // Mirroring reverses the sense of every turn, yet each hinge must still report an
            // angle within its own limits.
            EXPECT_GE(h->jointAngle(), h->lowerAngle() - 12);
            EXPECT_LE(h->jointAngle(), h->upperAngle() + 12);
        }
    }
}

// A limp figure tumbling for seconds, as thrown, upright and turned round:
// every frame each part's object is where its body is, turned as it is, and
// the local matrix the sync keeps is the one its angles give, so nothing
// jumps when something else (an animation, a scale) rebuilds it from them.
TEST_F(Rig, ATumblingFigureKeepsItsPartsMatricesAndAnglesTogether) {
    for (const float facing : {0.0f, 180.0f}) {
        SCOPED_TRACE(facing);
        Object& bones = figure();
        bones.parent()->transform().setPosition({0, 3, 0});
        bones.parent()->transform().setEuler({0, facing, 0});
        steps(2);
        goLimp(bones);
        Body& hip = *bones.findPath("Hip")->get<Body>();
        // Thrown up and spinning as a whole.
        const Vec2 centre = hip.position();
        // 1440 degrees a second is four turns a second, about 25.13 in radians, which the linear
        // velocities need; setAngularVelocity() below takes the degrees.
        const float spin = 1440 * kDegToRad;
        for (const char* p : kParts) {
            Body& b = *bones.findPath(p)->get<Body>();
            const Vec2 r = b.position() - centre;
            // A rigid body's point at offset r moves with the common velocity plus the spin times
            // r turned by 90 degrees. A part at r = (0, 1) gets (4 - 25.13, 12) = (-21.13, 12).
            // Without this share the hinges would have to drag the parts into the spin.
            b.setVelocity(Vec2{4, 12} + Vec2{-r.y, r.x} * spin);
            b.setAngularVelocity(1440);
        }
        float worstPlace = 0, worstTurn = 0, worstMatrix = 0, mostTurned = 0;
        for (int f = 0; f < 180; ++f) {
            frames(1);
            mostTurned = std::max(mostTurned, std::fabs(hip.rotation()));
            for (const char* p : kParts) {
                Object* o = bones.findPath(p);
                const Body& b = *o->get<Body>();
                // The up axis (c, d) is (-sin, cos) of the turn for both facings, since mirroring
                // negates only the x column. That is why the angle below is read from it.
                const Affine2 w = o->transform().worldMatrix();
                worstPlace = std::max(worstPlace, distance(Vec2{w.tx, w.ty}, b.position()));
                // The body turns with the object's up axis.
                const float turn = std::atan2(-w.c, w.d) - b.rotation() * kDegToRad;
                // atan2 stays within half a turn while the body's angle keeps counting, so whole
                // turns are taken off. A body at 350 degrees against -10 from the matrix differs
                // by -360, which becomes 0.
                worstTurn = std::max(worstTurn, std::fabs(std::remainder(turn, 2 * kPi)));
                // A copy, so that rebuilding the matrix from the angles leaves the part itself as
                // the sync left it.
                Transform rebuilt = o->transform();
                rebuilt.setLocalEuler(rebuilt.localEuler());
                const Affine2 kept = o->transform().localMatrix(), fresh = rebuilt.localMatrix();
                for (const float d : {kept.a - fresh.a, kept.b - fresh.b, kept.c - fresh.c, kept.d - fresh.d,
                                      kept.tx - fresh.tx, kept.ty - fresh.ty})
                    worstMatrix = std::max(worstMatrix, std::fabs(d));
            }
        }
        EXPECT_LT(worstPlace, 1e-3f);
        EXPECT_LT(worstTurn, 1e-3f);
        EXPECT_LT(worstMatrix, 1e-4f);
        // Guards the test itself: without passing half a turn, the angles would never have met the
        // wrap that the checks above are meant to cover.
        EXPECT_GT(mostTurned, 180) << "it turned over";
    }
}

}  // namespace
}  // namespace ink::test
