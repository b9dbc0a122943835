#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace ink::test {
namespace {

class Bodies : public PhysicsFixture {};

TEST_F(Bodies, FallAndRestOnStaticGround) {
    floor();
    Object& box = dynamicBox("Box", {0, 3});
    seconds(2);
    // The floor's top is at y = 0 and the box is 1 m high, so its centre has to settle at 0.5.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box.get<Body>()->velocity().y, 0, 0.05f);
}

TEST_F(Bodies, ImpulseChangesVelocityByImpulseOverMass) {
    Body& b = floatingBox(2.5f);
    frames(1);
    b.addForce({10, 5}, ForceMode::Impulse);
    // No time passes between the impulse and this read, so the change must show at once: 10 / 2.5
    // = 4 and 5 / 2.5 = 2.
    EXPECT_NEAR(b.velocity().x, 4, 1e-4f);
    EXPECT_NEAR(b.velocity().y, 2, 1e-4f);
    EXPECT_FLOAT_EQ(b.mass(), 2.5f);
}

TEST_F(Bodies, ImpulseRightAfterCreationUsesConfiguredMass) {
    Body& b = floatingBox(4);
    // No frame runs first, so a mass set right after creation must already count: 8 / 4 = 2.
    b.addForce({8, 0}, ForceMode::Impulse);
    EXPECT_NEAR(b.velocity().x, 2, 1e-4f);
}

TEST_F(Bodies, ForceActsOverOneStep) {
    Body& b = floatingBox(2);
    steps(1);
    b.addForce({100, 0});
    steps(1);
    // 100 N on 2 kg for one 0.02 s step gives 50 * 0.02 = 1 m/s. A force left in place would add
    // another 1 m/s with every later step.
    EXPECT_NEAR(b.velocity().x, 100 / 2.0f * 0.02f, 1e-3f);
    steps(1);
    EXPECT_NEAR(b.velocity().x, 1.0f, 1e-3f) << "forces are cleared after the step";
}

TEST_F(Bodies, CodeMovesTransformAndBodyFollows) {
    floor();
    Object& o = dynamicBox("Box", {0, 0.5f});
    steps(10);
    o.transform().translate({3, 0, 0});
    steps(1);
    // Both sides are read: the body has to take the new x, and the step's write-back must not
    // return the transform to the old one.
    EXPECT_NEAR(o.get<Body>()->position().x, 3, 1e-4f);
    EXPECT_NEAR(o.transform().position().x, 3, 1e-4f);
}

// A ragdoll's limb under a hip the simulation keeps moving: once the limb
// sleeps, the parent's move is no change of the limb's own, so it is neither
// pushed nor woken, and it stays where Box2D put it to sleep.
// Resting speeds: a body drifting at 5 cm/s never meets the world's own
// rule for sleep, and meets a resting speed above that after half a second.
// A group joined or touching sleeps only as a whole, and only when every
// member has resting speeds and lies still by them.
TEST_F(Bodies, RestingSpeedsPutStillGroupsToSleepAndNothingElse) {
    struct Case {
        const char* what;
        float a, b;  // each body's resting speed, m/s (0: the world's rule)
        bool joined;
        bool asleep;
    };
    const Case cases[] = {
        {"no resting speeds: the world's rule", 0, 0, false, false},
        {"resting speed above the drift", 0.08f, 0.08f, false, true},
        {"resting speed below the drift", 0.03f, 0.03f, false, false},
        {"joined, both with resting speeds", 0.08f, 0.08f, true, true},
        {"joined to one without", 0.08f, 0, true, false},
        {"joined to one drifting faster than its own", 0.08f, 0.03f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Body& a = *dynamicBox("A", {0, 10}).get<Body>();
        Body& b = *dynamicBox("B", {1, 10}).get<Body>();
        for (Body* body : {&a, &b}) {
            body->setGravityScale(0);
            body->setAngularDamping(0);
        }
        if (c.a > 0) a.setRestingSpeed(c.a, 10);
        if (c.b > 0) b.setRestingSpeed(c.b, 10);
        if (c.joined) b.object().add<HingeJoint>().setConnectedBody(&a);
        steps(1);
        a.setVelocity({0.05f, 0});
        b.setVelocity({0.05f, 0});
        seconds(0.3);
        EXPECT_TRUE(a.isAwake()) << "not still for half a second yet";
        seconds(0.5);
        EXPECT_EQ(a.isAwake(), !c.asleep);
        EXPECT_EQ(b.isAwake(), !c.asleep);
        if (c.asleep) {
            const Vec3 at = a.transform().position();
            steps(10);
            EXPECT_EQ(a.transform().position().x, at.x) << "asleep, it lies where it stopped";
            // A blow wakes it as ever.
            a.addForce({0, 5}, ForceMode::Impulse);
            steps(2);
            EXPECT_TRUE(a.isAwake());
            EXPECT_GT(a.transform().position().y, at.y);
        }
        scene().destroy(a.object());
        scene().destroy(b.object());
        steps(1);
    }
}

// Trembling in place is lying still by resting speeds, however fast each
// shake: what counts is how far the body gets over half a second.
TEST_F(Bodies, ATremblingBodyRestsByItsRestingSpeed) {
    for (const float resting : {0.0f, 0.08f}) {
        SCOPED_TRACE(resting);
        Body& b = floatingBox(1);
        b.setRestingSpeed(resting, 10);
        steps(1);
        bool slept = false;
        for (int i = 0; i < 100 && !slept; ++i) {
            b.setVelocity({i % 2 ? 0.3f : -0.3f, 0});
            steps(1);
            slept = !b.isAwake();
        }
        EXPECT_EQ(slept, resting > 0);
        scene().destroy(b.object());
        steps(1);
    }
}

// A ragdoll's limb under a hip the simulation keeps moving: once the limb
// sleeps, the parent's move is no change of the limb's own, so it is neither
// pushed nor woken, and it stays where Box2D put it to sleep.
TEST_F(Bodies, SleepingChildIsNotWokenByItsParentsSimulatedMove) {
    Body& hip = floatingBox(1);
    hip.setVelocity({1, 0});
    Object& limb = make("Limb", {5, 0}, &hip.object());
    Body& limbBody = limb.add<Body>();
    limbBody.setGravityScale(0);
    limb.add<BoxCollider>().setSize({1, 1});
    // The hip drifts to about x = 2, its right edge at 2.5, well short of the limb's left edge at
    // 4.5, so no contact can wake the limb.
    seconds(2);
    EXPECT_NEAR(hip.object().transform().position().x, 2, 0.05f);
    EXPECT_FALSE(limbBody.isAwake());
    EXPECT_NEAR(limb.transform().position().x, 5, 1e-3f);
    steps(5);
    EXPECT_FALSE(limbBody.isAwake());
    EXPECT_EQ(world->stepFigures().pushedBodies, 0u);
    // The one body still awake is the hip.
    EXPECT_EQ(world->stepFigures().awakeBodies, 1u);
    EXPECT_NEAR(limb.transform().position().x, 5, 1e-3f);
    EXPECT_NEAR(limbBody.position().x, 5, 1e-3f);

    // A move of the limb's own still reaches its body and wakes it.
    limb.transform().translate({0, 1, 0});
    steps(1);
    EXPECT_TRUE(limbBody.isAwake());
    EXPECT_NEAR(limbBody.position().y, 1, 1e-3f);
}

TEST_F(Bodies, KinematicIgnoresGravityAndKeepsVelocity) {
    Object& o = dynamicBox("K", {0, 0});
    Body& b = *o.get<Body>();
    b.setBodyType(BodyType::Kinematic);
    // The gravity scale is left alone, so y staying at 0 is owed to the kinematic type; 1 m/s for
    // 1 s gives x = 1.
    b.setVelocity({1, 0});
    seconds(1);
    EXPECT_NEAR(o.transform().position().x, 1, 0.03f);
    EXPECT_NEAR(o.transform().position().y, 0, 1e-5f);
}

TEST_F(Bodies, SwitchingStaticAndDynamic) {
    Object& o = dynamicBox("Box", {0, 5});
    Body& b = *o.get<Body>();
    // Box2D gives a static body no mass, so these 3 kg have to be in force again once the body is
    // dynamic.
    b.setMass(3);
    b.setBodyType(BodyType::Static);
    seconds(0.5);
    EXPECT_FLOAT_EQ(o.transform().position().y, 5);
    b.setBodyType(BodyType::Dynamic);
    seconds(0.5);
    EXPECT_LT(o.transform().position().y, 4.5f);
    b.addForce({0, 0}, ForceMode::Impulse);
    EXPECT_FLOAT_EQ(b.mass(), 3);
}

TEST_F(Bodies, NotSimulatedStaysWithItsTransformAndResumesFromIt) {
    Object& o = dynamicBox("Part", {0, 5});
    Body& b = *o.get<Body>();
    b.setSimulated(false);
    seconds(0.5);
    EXPECT_FLOAT_EQ(o.transform().position().y, 5);
    o.transform().setPosition({2, 7, 0});  // animation moves it
    frames(3);
    b.setSimulated(true);
    // Read before any step: switching the simulation on must itself bring the body to the
    // transform's place, or the fall would resume from y = 5.
    EXPECT_NEAR(b.position().x, 2, 1e-5f);
    EXPECT_NEAR(b.position().y, 7, 1e-5f);
    seconds(0.2);
    EXPECT_LT(o.transform().position().y, 7);
    EXPECT_NEAR(o.transform().position().x, 2, 1e-4f);
}

TEST_F(Bodies, ConstraintsFreezeAxes) {
    struct Case {
        BodyConstraints constraints;
        bool xMoves, yMoves, turns;
    };
    const Case cases[] = {
        {BodyConstraints::None, true, true, true},
        {BodyConstraints::FreezeRotation, true, true, false},
        {BodyConstraints::FreezePositionX, false, true, true},
        {BodyConstraints::FreezePosition, false, false, true},
        {BodyConstraints::FreezeAll, false, false, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Boxes start 5 m apart so that their moves cannot meet.
        Object& o = dynamicBox("B" + std::to_string(i), {i * 5.0f, 0});
        Body& b = *o.get<Body>();
        b.setConstraints(c.constraints);
        frames(1);
        // Gravity stays on, so the cases with a frozen y must hold against falling as well as
        // against the impulse.
        b.addForce({3, 4}, ForceMode::Impulse);
        b.addTorque(2, ForceMode::Impulse);
        seconds(0.3);
        const Vec3 p = o.transform().position();
        SCOPED_TRACE(enumName(c.constraints));
        EXPECT_EQ(std::fabs(p.x - i * 5.0f) > 0.1f, c.xMoves);
        EXPECT_EQ(std::fabs(p.y) > 0.1f, c.yMoves);
        EXPECT_EQ(std::fabs(o.transform().rotationZ()) > 1, c.turns) << o.transform().rotationZ();
        ++i;
    }
}

TEST_F(Bodies, DampingSlowsDown) {
    Object& a = dynamicBox("A", {0, 0});
    Object& d = dynamicBox("D", {0, 5});
    for (Object* o : {&a, &d}) o->get<Body>()->setGravityScale(0);
    d.get<Body>()->setLinearDamping(5);
    frames(1);
    for (Object* o : {&a, &d}) o->get<Body>()->setVelocity({10, 0});
    seconds(1);
    // Undamped, 10 m/s for 1 s covers 10 m. With damping 5 the speed decays roughly as e^(-5t), so
    // the whole path approaches 10 / 5 = 2 m.
    EXPECT_NEAR(a.transform().position().x, 10, 0.3f);
    EXPECT_LT(d.transform().position().x, 2.5f);
    EXPECT_GT(d.transform().position().x, 1.5f);
}

TEST_F(Bodies, NoStepsWhileTimeScaleIsZero) {
    Object& o = dynamicBox("Box", {0, 5});
    clock().setTimeScale(0);
    frames(30);
    EXPECT_FLOAT_EQ(o.transform().position().y, 5);
    clock().setTimeScale(1);
    frames(30);
    EXPECT_LT(o.transform().position().y, 5);
}

}  // namespace
}  // namespace ink::test

namespace ink::test {
namespace {

// The game's impulses per unit of mass against the figure's chosen size,
// gravity scale and damping.
class Feel : public PhysicsFixture {
protected:
    Object& figure(float gravityScale, float damping) {
        Object& f = dynamicBox("Figure", {0, kFigureHeight / 2}, {kFigureWidth, kFigureHeight});
        Body& b = *f.get<Body>();
        b.setGravityScale(gravityScale);
        b.setLinearDamping(damping);
        b.setConstraints(BodyConstraints::FreezeRotation);
        return f;
    }
};

TEST_F(Feel, JumpRisesOneAndAHalfFigureHeightsAndLandsWithinASecond) {
    floor(200);
    Object& f = figure(kPlayerGravityScale, kPlayerLinearDamping);
    Body& b = *f.get<Body>();
    steps(30);
    const float ground = f.transform().position().y;
    // Scaling by the mass makes this a take-off speed of 40 m/s whatever the figure weighs.
    b.addForce({0, 40 * b.mass()}, ForceMode::Impulse);
    float peak = ground;
    double landed = -1;
    const double t0 = clock().time();
    // Runs for at most 120 frames, 2 s; a figure that has not landed by then leaves `landed` at
    // -1, which fails the check below.
    for (int i = 1; i <= 120 && landed < 0; ++i) {
        frames(1);
        const float y = f.transform().position().y;
        peak = std::max(peak, y);
        // Being low counts as a landing only after the peak has passed 0.5 m above ground;
        // otherwise the first frames of the take-off would end the loop.
        if (y > ground + 0.5f) continue;
        if (peak > ground + 0.5f) landed = clock().time() - t0;
    }
    const float rise = peak - ground;
    EXPECT_GT(rise, 1.3f * kFigureHeight);
    EXPECT_LT(rise, 1.7f * kFigureHeight);
    EXPECT_GT(landed, 0);
    EXPECT_LT(landed, 1.0);
    RecordProperty("rise", std::to_string(rise));
    RecordProperty("airtime", std::to_string(landed));
}

TEST_F(Feel, KnockBackSlidesAboutABodyWidth) {
    floor(200);
    for (float k : {25.0f, 38.0f}) {
        SCOPED_TRACE(k);
        Object& f = figure(kEnemyGravityScale, kEnemyLinearDamping);
        Body& b = *f.get<Body>();
        steps(30);
        const float x0 = f.transform().position().x;
        b.addForce(Vec2{1, 0} * (b.mass() * k), ForceMode::Impulse);
        seconds(1.5);
        const float slide = f.transform().position().x - x0;
        RecordProperty("slide" + std::to_string(static_cast<int>(k)), std::to_string(slide));
        EXPECT_GT(slide, 1.0f * kFigureWidth);
        EXPECT_LT(slide, 2.2f * kFigureWidth);
        // The next figure starts at x = 0 again, close to where this one came to rest, so this one
        // has to be gone first.
        destroy(f);
        frames(1);
    }
}

// A small shot at 60 m/s moves 1.2 m a step, six times its width, so only a
// sweep along its path finds the thin wall in its way. A body swept "when
// fast" is swept in such steps; one swept against the static world passes a
// wall that is itself a moving body, unless it is swept against all.
TEST_F(Bodies, ContinuousCollisionDecidesWhatAFastShotPassesThrough) {
    struct Case {
        Continuous continuous;
        bool wallMoves;
        bool stopped;
    };
    const Case cases[] = {
        {Continuous::Off, false, false},   {Continuous::WhenFast, false, true},  {Continuous::Always, false, true},
        {Continuous::Always, true, false}, {Continuous::AgainstAll, true, true}, {Continuous::AgainstAll, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "continuous " << static_cast<int>(c.continuous) << ", moving wall "
                                        << c.wallMoves);
        Object& wall = make("Wall", {0, 0});
        wall.add<BoxCollider>().setSize({0.1f, 4});
        if (c.wallMoves) {
            Body& w = wall.add<Body>();
            w.setGravityScale(0);
            w.setMass(1000);
        }
        Object& shot = make("Shot", {-3, 0});
        Body& b = shot.add<Body>();
        shot.add<CircleCollider>().setRadius(0.1f);
        b.setGravityScale(0);
        b.setContinuous(c.continuous);
        EXPECT_EQ(b.continuous(), c.continuous);
        frames(1);
        b.setVelocity({60, 0});
        steps(10);
        const float x = shot.transform().position().x;
        if (c.stopped)
            EXPECT_LT(x, 0) << "stopped at the wall";
        else
            EXPECT_GT(x, 3) << "passed through it";
        destroy(shot);
        destroy(wall);
        frames(1);
    }
}

}  // namespace
}  // namespace ink::test
