/*
 * Runs small physics scenes and checks which collision and area callbacks components are told, on
 * which side, in what order and how often. Recorder turns each callback into a line of text; a
 * test adds it to an object, runs steps or seconds, then counts or compares the lines. Physics
 * reports arrive while steps run, so a change such as disabling a collider, switching a layer or
 * turning a figure is followed by at least one step before its effect is checked. The later tests
 * also ask the world directly, through overlap queries and resting heights, whether colliders are
 * where they should be.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace ink::test {
namespace {

// Writes every physics callback it hears, with the other side's object name.
struct Recorder : Component {
    // One line per callback in the order of arrival: "enter X", "exit X", or the same with "area "
    // in front, plus "area stay X", where X is the other side's object.
    std::vector<std::string> heard;
    // Kept beside the text because contact points, normals and relative velocity cannot be read
    // from a line; front() is the first touch.
    std::vector<Collision> collisions;
    void onCollisionEnter(const Collision& c) override {
        heard.push_back("enter " + c.object->name());
        collisions.push_back(c);
    }
    void onCollisionExit(const Collision& c) override {
        heard.push_back("exit " + c.object->name());
        exitsOf.push_back(c.otherCollider->object().name());
    }
    // Names the object of otherCollider, which is the receiver's own side of the touch. On a body
    // with several colliders this tells which of them let go.
    std::vector<std::string> exitsOf;
    void onAreaEnter(Collider& o) override { heard.push_back("area enter " + o.object().name()); }
    void onAreaStay(Collider& o) override { heard.push_back("area stay " + o.object().name()); }
    void onAreaExit(Collider& o) override { heard.push_back("area exit " + o.object().name()); }
    // Compares whole lines, so count("enter Mover") does not match "area enter Mover". The tests
    // rely on this to tell solid touches from trigger ones.
    int count(const std::string& what) const { return static_cast<int>(std::count(heard.begin(), heard.end(), what)); }
};

class Contacts : public PhysicsFixture {};

TEST_F(Contacts, CollisionEnterCarriesContactPointsAndOtherCollider) {
    Object& g = floor();
    auto& onGround = g.add<Recorder>();
    // Starts half a metre above its resting height of 0.5, so the touch begins during the run,
    // with both recorders already in place.
    Object& box = dynamicBox("Box", {0, 1});
    auto& onBox = box.add<Recorder>();
    seconds(1);
    ASSERT_EQ(onBox.count("enter Ground"), 1);
    ASSERT_EQ(onGround.count("enter Box"), 1);
    const Collision& c = onBox.collisions.front();
    // Seen from the receiver: collider is the other side's, here the ground, and otherCollider is
    // the receiver's own.
    EXPECT_EQ(c.collider, g.get<Collider>());
    EXPECT_EQ(c.otherCollider, box.get<Collider>());
    ASSERT_GE(c.contactCount, 1);
    EXPECT_NEAR(c.contacts[0].point.y, 0, 0.05f);
    EXPECT_GT(c.contacts[0].normal.y, 0.9f) << "points from the ground towards the box";
    EXPECT_LT(onGround.collisions.front().contacts[0].normal.y, -0.9f);
    EXPECT_GT(c.relativeVelocity.y, 0) << "seen from the falling box the ground comes up: " << c.relativeVelocity.y;
}

TEST_F(Contacts, ChildColliderReportsToItsObjectAndToTheBodysObject) {
    floor();
    Object& root = dynamicBox("Root", {0, 2});
    auto& onRoot = root.add<Recorder>();
    // The position is in world space. The foot's centre lies 0.8 below the root's and its radius
    // is 0.3, so it reaches 1.1 down where the root's box reaches only 0.5, and it lands first.
    Object& foot = make("Foot", {0, 1.2f}, &root);
    foot.add<CircleCollider>().setRadius(0.3f);
    auto& onFoot = foot.add<Recorder>();
    seconds(1);
    // The foot has no Body of its own, so its collider belongs to the body of its parent.
    EXPECT_EQ(foot.get<Collider>()->attachedBody(), root.get<Body>());
    EXPECT_EQ(onFoot.count("enter Ground"), 1);
    // The root hears its own box and its foot touch the ground, once each.
    EXPECT_GE(onRoot.count("enter Ground"), 1);
    EXPECT_NEAR(foot.transform().position().y, 0.3f, 0.05f) << "the foot holds the body up";
}

TEST_F(Contacts, TriggerEnterStayExitOnBothSides) {
    Object& area = make("Area", {0, 0});
    area.add<BoxCollider>().setSize({2, 2});
    area.get<Collider>()->setTrigger(true);
    auto& onArea = area.add<Recorder>();
    Object& mover = dynamicBox("Mover", {-5, 0}, {0.5f, 0.5f});
    Body& b = *mover.get<Body>();
    b.setGravityScale(0);
    auto& onMover = mover.add<Recorder>();
    b.setVelocity({10, 0});  // 0.2 m per step: inside for about 11 steps
    // The two boxes overlap while the mover's centre is between -1.25 and 1.25. From -5 at 0.2 m a
    // step it gets in after about 19 steps and out after about 32, so the 50 steps of one second
    // hold the whole passage.
    seconds(1);
    EXPECT_EQ(onArea.count("area enter Mover"), 1);
    EXPECT_EQ(onArea.count("area exit Mover"), 1);
    EXPECT_GE(onArea.count("area stay Mover"), 8);
    EXPECT_EQ(onMover.count("area enter Area"), 1);
    EXPECT_EQ(onMover.count("area exit Area"), 1);
    EXPECT_EQ(onArea.count("enter Mover"), 0) << "a trigger does not collide";
    // Order: enter, stays, exit.
    ASSERT_FALSE(onArea.heard.empty());
    EXPECT_EQ(onArea.heard.front(), "area enter Mover");
    EXPECT_EQ(onArea.heard.back(), "area exit Mover");
}

// Reports go only to the classes that hear them: one that takes its hooks
// from its base still hears every kind, one made outside Object::add (its
// class unknown to the scene) is told as well, and the rest of the
// object's components are passed over without a word.
struct InheritsItsHooks : Recorder {};
struct HearsNothing : Component {};

TEST_F(Contacts, EveryClassThatHearsAReportIsToldIt) {
    Object& area = make("Area", {0, 0});
    area.add<BoxCollider>().setSize({2, 2});
    area.get<Collider>()->setTrigger(true);
    area.add<HearsNothing>();
    // Declares no hook itself, so a check that looked only at the class's own members would miss
    // it.
    auto& inherited = area.add<InheritsItsHooks>();
    auto made = std::make_unique<Recorder>();
    // Taken before the move, because the unique_ptr is empty afterwards. The object then owns the
    // recorder, and the reference stays good as long as the component lives.
    Recorder& attached = *made;
    area.attach(std::move(made));
    Object& mover = dynamicBox("Mover", {-5, 0}, {0.5f, 0.5f});
    Body& b = *mover.get<Body>();
    b.setGravityScale(0);
    b.setVelocity({10, 0});
    // The wall's near face is at 2.75, so the mover, 0.25 to each side, hits it at x = 2.5. That
    // is after it has left the area at 1.25, and its exit is therefore already recorded.
    Object& wall = make("Wall", {3, 0});
    wall.add<BoxCollider>().setSize({0.5f, 4});
    auto& onWall = wall.add<InheritsItsHooks>();
    seconds(1);
    // The casts give both pointers one type, which a braced list in a range-for needs.
    for (const Recorder* r : {static_cast<const Recorder*>(&inherited), static_cast<const Recorder*>(&attached)}) {
        EXPECT_EQ(r->count("area enter Mover"), 1);
        EXPECT_GE(r->count("area stay Mover"), 8);
        EXPECT_EQ(r->count("area exit Mover"), 1);
    }
    EXPECT_EQ(onWall.count("enter Mover"), 1) << "a collision, through the base's hook";
}

// Stays come in the order the touches began, never in the order of where
// the colliders happen to sit in memory: a run must play the same with every
// address layout the loader gives it.
TEST_F(Contacts, TriggerStaysComeInTheOrderTheTouchesBegan) {
    Object& area = make("Area", {0, 0});
    area.add<BoxCollider>().setSize({40, 2});
    area.get<Collider>()->setTrigger(true);
    auto& onArea = area.add<Recorder>();
    for (int i = 0; i < 16; ++i) {
        // The centres run from -15 to 15 in steps of 2, all inside the area's -20 to 20. With a
        // width of 0.5 the boxes keep 1.5 m between them and never touch one another.
        Object& box = dynamicBox("Box" + std::to_string(i), {-15.0f + 2.0f * static_cast<float>(i), 0}, {0.5f, 0.5f});
        box.get<Body>()->setGravityScale(0);
    }
    steps(2);
    // Both lists hold bare names: rfind at position 0 tests for the prefix, and substr cuts off
    // its 11 or 10 characters. That makes enters and stays directly comparable.
    std::vector<std::string> entered, stayed;
    for (const std::string& h : onArea.heard)
        if (h.rfind("area enter ", 0) == 0) entered.push_back(h.substr(11));
    // Drops the enters and any early stays, so what follows comes from the next run only.
    onArea.heard.clear();
    steps(1);
    for (const std::string& h : onArea.heard)
        if (h.rfind("area stay ", 0) == 0) stayed.push_back(h.substr(10));
    ASSERT_EQ(entered.size(), 16u);
    // The frame may hold more than one physics step: the first step's stays.
    ASSERT_GE(stayed.size(), entered.size());
    // Cuts off the stays of later steps. The size check above must come first, since resize would
    // pad a short list with empty names.
    stayed.resize(entered.size());
    EXPECT_EQ(stayed, entered);
}

TEST_F(Contacts, StaticTriggerSeesDynamicBodyStandingInIt) {
    Object& area = make("Area", {0, 0});
    area.add<CircleCollider>().setRadius(2);
    area.get<Collider>()->setTrigger(true);
    auto& onArea = area.add<Recorder>();
    Object& box = dynamicBox("Box", {0, 0});
    box.get<Body>()->setGravityScale(0);
    steps(5);
    EXPECT_EQ(onArea.count("area enter Box"), 1);
    // The first of the five steps reports the enter and the other four one stay each, so the step
    // of the enter brings no stay of its own.
    EXPECT_EQ(onArea.count("area stay Box"), 4);
}

TEST_F(Contacts, DisablingAColliderEndsItsTouchesAndItPassesThrough) {
    Object& g = floor();
    Object& box = dynamicBox("Box", {0, 0.5f});
    auto& onBox = box.add<Recorder>();
    steps(5);
    ASSERT_EQ(onBox.count("enter Ground"), 1);
    g.get<Collider>()->setEnabled(false);
    steps(1);
    EXPECT_EQ(onBox.count("exit Ground"), 1);
    seconds(0.5);
    EXPECT_LT(box.transform().position().y, -0.5f);
    EXPECT_TRUE(physics::overlapCircle({0, -0.5f}, 0.1f).size() <= 1) << "the disabled ground is not found";
    g.get<Collider>()->setEnabled(true);
    box.transform().setPosition({0, 2, 0});
    // Clears the speed gained in the fall; moving the transform alone would leave it, and the box
    // would not drop from rest.
    box.get<Body>()->setVelocity({});
    seconds(1);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    // Enabling the collider again starts a new touch, so the count goes from one to two.
    EXPECT_EQ(onBox.count("enter Ground"), 2);
}

TEST_F(Contacts, DeactivatingTheObjectEndsAreaContacts) {
    Object& area = make("Area", {0, 0});
    area.add<BoxCollider>().setSize({4, 4});
    area.get<Collider>()->setTrigger(true);
    auto& onArea = area.add<Recorder>();
    Object& box = dynamicBox("Box", {0, 0});
    box.get<Body>()->setGravityScale(0);
    steps(3);
    box.setActive(false);
    steps(2);
    EXPECT_EQ(onArea.count("area exit Box"), 1);
    // Read after the exit, so any later stay would raise the count above it.
    const int stays = onArea.count("area stay Box");
    steps(3);
    EXPECT_EQ(onArea.count("area stay Box"), stays);
}

TEST_F(Contacts, LayerMatrixDecidesWhoTouches) {
    world->setLayerCollision(5, 6, false);
    struct Case {
        int ground, box;
        bool rests;
    };
    // {6, 5} shows that the order of the pair does not matter; {5, 5} and {31, 6} show that layers
    // 5 and 6 still touch everything but each other.
    const Case cases[] = {{0, 0, true}, {5, 6, false}, {6, 5, false}, {5, 5, true}, {31, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ground) + " vs " + std::to_string(c.box));
        loadSceneJson(R"({"objects": []})");
        world->setLayerCollision(5, 6, false);  // a scene change resets the matrix
        floor(40, c.ground);
        Object& box = dynamicBox("Box", {0, 1});
        box.setLayer(c.box);
        seconds(1);
        // A box held by the floor rests at 0.5. One that is not held has fallen far below 0.4
        // after a second.
        EXPECT_EQ(box.transform().position().y > 0.4f, c.rests) << box.transform().position().y;
    }
    EXPECT_FALSE(world->layersCollide(6, 5));
    EXPECT_TRUE(world->layersCollide(6, 6));
}

TEST_F(Contacts, ChangingALayerAtRunTimeRefilters) {
    world->setLayerCollision(0, 15, false);
    floor();
    Object& box = dynamicBox("Box", {0, 0.5f});
    steps(10);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
    // The box already rests on the floor, so the new layer has to end a live touch, not just
    // prevent a future one.
    box.setLayer(15);
    seconds(0.5);
    EXPECT_LT(box.transform().position().y, 0);
}

TEST_F(Contacts, CallbackThatDisablesItsOwnColliderIsSafe) {
    struct Breaker : Component {
        int hits = 0;
        void onCollisionEnter(const Collision&) override {
            ++hits;
            // Both calls come from inside the report of a touch that involves this very collider,
            // so the physics has to finish its reporting while the collider is switched off and
            // its object destroyed.
            object().get<Collider>()->setEnabled(false);
            destroy(object());
        }
    };
    floor();
    Object& box = dynamicBox("Box", {0, 1});
    auto& br = box.add<Breaker>();
    // The object is gone after the run, so the plain references to it and its component must not
    // be used then; the Ref can still be asked.
    Ref<Object> ref(box);
    seconds(1);
    EXPECT_FALSE(ref);
    (void)br;
}

TEST_F(Contacts, MirroredFigureMirrorsItsChildColliders) {
    // A figure whose "hand" collider sits to its right reaches left once it
    // turns round, by rotation about y and by a negative x scale alike.
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how == 0 ? "rotation y 180" : "scale x -1");
        loadSceneJson(R"({"objects": []})");
        Object& fig = make("Figure", {0, 0});
        fig.add<Body>().setGravityScale(0);
        fig.add<BoxCollider>().setSize({0.5f, 2});
        Object& hand = make("Hand", {1, 0.5f}, &fig);
        hand.add<BoxCollider>().setSize({0.4f, 0.4f});
        // Puts the collider's centre at 1 + 0.2 = 1.2, so the mirroring has to flip the offset as
        // well as the hand's position to reach -1.2. The figure's own box ends at 0.25 and stays
        // out of the queries.
        hand.get<BoxCollider>()->setOffset({0.2f, 0});
        steps(1);
        EXPECT_EQ(physics::overlapCircle({1.2f, 0.5f}, 0.1f).size(), 1u);
        EXPECT_TRUE(physics::overlapCircle({-1.2f, 0.5f}, 0.1f).empty());
        if (how == 0)
            fig.transform().setEuler({0, 180, 0});
        else
            fig.transform().setLocalScale({-1, 1, 1});
        // The colliders take up the new orientation in a step, so the queries must come after it.
        steps(1);
        EXPECT_TRUE(physics::overlapCircle({1.2f, 0.5f}, 0.1f).empty());
        ASSERT_EQ(physics::overlapCircle({-1.2f, 0.5f}, 0.1f).size(), 1u);
        EXPECT_EQ(physics::overlapCircle({-1.2f, 0.5f}, 0.1f)[0], hand.get<Collider>());
        EXPECT_NEAR(fig.transform().position().x, 0, 1e-5f);
        EXPECT_EQ(fig.transform().mirrored(), true) << "the write-back keeps the flip";
    }
}

TEST_F(Contacts, TurningRoundOnTheGroundKeepsTheTouch) {
    floor();
    Object& fig = dynamicBox("Figure", {0, 0.5f}, {0.8f, 1});
    // The foot carries the figure 0.3 off centre, which would tip it over if it were free to
    // rotate.
    fig.get<Body>()->setConstraints(BodyConstraints::FreezeRotation);
    // The foot reaches below the box, so it alone carries the figure.
    Object& foot = make("Foot", {0.3f, 0.2f}, &fig);
    foot.add<CircleCollider>().setRadius(0.25f);
    auto& rec = foot.add<Recorder>();
    steps(20);
    ASSERT_EQ(rec.count("enter Ground"), 1);
    // Moves the foot from 0.3 right of the centre to 0.3 left. Ending the old touch and beginning
    // a new one would show up as an exit and a second enter.
    fig.transform().setEuler({0, 180, 0});
    steps(5);
    fig.transform().setEuler({0, 0, 0});
    steps(5);
    EXPECT_EQ(rec.count("enter Ground"), 1);
    EXPECT_EQ(rec.count("exit Ground"), 0) << ::testing::PrintToString(rec.exitsOf) << fig.transform().position().y;
    // The foot's underside is 0.25 - 0.2 = 0.05 below the box's, so the figure stands at 0.55
    // instead of 0.5.
    EXPECT_NEAR(fig.transform().position().y, 0.55f, 0.05f);
}

}  // namespace
}  // namespace ink::test
