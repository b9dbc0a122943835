/*
 * Drives the Animator through small test controllers and reads back state names, poses, events and
 * errors. The fixture loads a figure named Fig, whose Animator sits beside a Recorder and above
 * the Bones/Arm and Weapon children that the clips pose or switch. Clip events call the Recorder's
 * registered ops, which note each call with its game time, while a state behaviour counts entries
 * and exits in a global. A test therefore loads a controller first, then sets parameters or plays
 * a state, runs frames and checks. Expected values follow from clip lengths and 60 frames a
 * second, so changing the test content shifts them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/content/ContentError.h"
#include "engine/content/Data.h"
#include "engine/content/Template.h"
#include "engine/scene/Registry.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// One heard event. Arguments of every kind are kept as text, so a single list also preserves the
// order in which different ops arrived.
struct Call {
    std::string op;
    std::string arg;
    double at;  // game time of the frame it came in
};

// Receives the clips' events and offers a field for them to animate. It has to sit on the
// Animator's own object, Fig: with it removed, the event is logged as having no receiver there.
class Recorder : public Component {
public:
    // Written by the Switches clip's curve, and by the test itself to see whether the clip writes
    // it again.
    bool flag = false;
    std::vector<Call> calls;

    void Hit() { record("Hit", ""); }
    void F(float v) { record("F", std::to_string(v)); }
    void I(int v) { record("I", std::to_string(v)); }
    void S(std::string v) { record("S", v); }
    void O(Template* t) { record("O", t ? t->root().name() : "null"); }
    // Adds the result of each comparison, 1 for a match and 0 otherwise; an op never heard gives
    // 0.
    std::size_t count(const std::string& op) const {
        std::size_t n = 0;
        for (const Call& c : calls) n += c.op == op;
        return n;
    }

private:
    // Takes the clock at the moment of the call, so an event falling between two frames carries
    // the time of the frame that fired it.
    void record(const char* op, std::string arg) { calls.push_back({op, std::move(arg), clock().time()}); }
};

// Binds the names used in content to members: a clip's event reaches an op, and its curve the
// field, through these strings. Renaming one here breaks the clips that use it.
INK_COMPONENT(Recorder) {
    c.field("flag", &Recorder::flag);
    c.op("Hit", &Recorder::Hit);
    c.op("F", &Recorder::F);
    c.op("I", &Recorder::I);
    c.op("S", &Recorder::S);
    c.op("O", &Recorder::O);
}

// Stands in for a physics collider: the default switch finds it by name.
class TestCollider : public Component {};
// Registered without fields: the name alone lets the scene's JSON create one, and the on/off state
// comes from Component.
INK_COMPONENT(TestCollider) {}

// Totals over all CountingBehaviour instances, kept outside them because the tests hold no pointer
// to the instances the controller uses.
struct Counts {
    int enters = 0, exits = 0;
};
Counts g_counts;

// Attached by name to the Run state in the test content, so the counts rise when Run is entered or
// left and for no other state the tests visit.
class CountingBehaviour : public StateBehaviour {
public:
    void onEnter(Animator&, const AnimatorState&) override { ++g_counts.enters; }
    void onExit(Animator&, const AnimatorState&) override { ++g_counts.exits; }
};
INK_STATE_BEHAVIOUR(CountingBehaviour);

// Loads one animated figure per call to load and keeps pointers into it for the tests.
class AnimatorTest : public test::SceneFixture {
protected:
    // The test framework builds a new fixture for each test, so zeroing the global here keeps one
    // test's counts out of the next. A second load within a test does not reset them.
    AnimatorTest() : SceneFixture(INK_TEST_ANIMATION_CONTENT) { g_counts = {}; }

    // Builds the scene text around the controller path and the root motion flag, then looks up the
    // pointers again, since those from an earlier load belong to the scene just replaced. The
    // child names matter: clips address Bones/Arm and Weapon by path.
    void load(const std::string& controller, bool rootMotion = false) {
        loadSceneJson(R"({"objects": [
            {"name": "Fig", "components": [
                {"type": "Recorder"},
                {"type": "Animator", "controller": ")" +
                      controller + R"(", "applyRootMotion": )" + (rootMotion ? "true" : "false") + R"(}],
             "children": [
                {"name": "Bones", "children": [{"name": "Arm"}]},
                {"name": "Weapon", "components": [{"type": "TestCollider"}]}]}]})");
        fig = scene().find("Fig");
        anim = fig->get<Animator>();
        rec = fig->get<Recorder>();
        arm = fig->findPath("Bones/Arm");
    }
    // Gives the library's own controller for a path, so a test can swap to it or compare a base
    // against it by pointer.
    RuntimeController* controllerAt(const std::string& path) {
        return engine().library().load<RuntimeController>(path);
    }

    // Valid from one load to the next; null before the first.
    Object* fig = nullptr;
    Object* arm = nullptr;
    Animator* anim = nullptr;
    Recorder* rec = nullptr;
};

TEST_F(AnimatorTest, PosesChildrenByPathAndBlendsIntoTheNextState) {
    load("Test/Basic");
    EXPECT_EQ(anim->currentStateName(), "Idle");
    seconds(0.5);
    EXPECT_NEAR(arm->transform().localEuler().z, 45, 1.6);

    anim->setBool("Run", true);
    frames(1);
    EXPECT_TRUE(anim->isInTransition());
    EXPECT_EQ(anim->currentStateName(), "Idle");  // the state being left, during the blend
    EXPECT_EQ(anim->nextStateHash(), Animator::stringToHash("Run"));
    seconds(0.1);
    // Halfway through the 0.2 s blend: between Idle's ~50 degrees and Run's 100.
    const float mid = arm->transform().localEuler().z;
    // The bounds shut out both unblended poses: Idle alone would still be under 60 degrees, and
    // Run alone would read 100.
    EXPECT_GT(mid, 60);
    EXPECT_LT(mid, 95);
    // With the frames before it this makes about 0.27 s, past the 0.2 s blend, so Run is now the
    // only state.
    seconds(0.15);
    EXPECT_FALSE(anim->isInTransition());
    EXPECT_EQ(anim->currentStateName(), "Run");
    EXPECT_EQ(anim->currentStateHash(), Animator::stringToHash("Run"));
    EXPECT_NEAR(arm->transform().localEuler().z, 100, 1e-3);
    EXPECT_EQ(g_counts.enters, 1);

    anim->setBool("Run", false);
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "Idle");  // no blend time: at once
    EXPECT_EQ(g_counts.exits, 1);
}

TEST_F(AnimatorTest, TransitionConditionsTable) {
    // The setters capture nothing, which is what lets the lambdas convert to plain function
    // pointers.
    struct Case {
        const char* name;
        void (*set)(Animator&);
        const char* expected;
    };
    const Case cases[] = {
        {"float below threshold stays", [](Animator& a) { a.setFloat("Speed", 5); }, "Idle"},
        {"float above threshold goes", [](Animator& a) { a.setFloat("Speed", 5.5f); }, "Fast"},
        {"trigger from any state", [](Animator& a) { a.setTrigger("Land"); }, "Land"},
        {"nothing set stays", [](Animator&) {}, "Idle"},
    };
    // Each case loads afresh, so a Speed or trigger set by one case cannot move the next. Speed 5
    // must stay and 5.5 must go, which pins the threshold between them.
    for (const Case& c : cases) {
        load("Test/Basic");
        c.set(*anim);
        frames(1);
        EXPECT_EQ(anim->currentStateName(), c.expected) << c.name;
    }
}

// Covers both ways a trigger can go wrong: firing twice, and being lost before a transition has
// tested it.
TEST_F(AnimatorTest, TriggerIsConsumedOnceAndExitTimeReturns) {
    load("Test/Basic");
    anim->setTrigger("Land");
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "Land");
    // The any-state transition must not restart Land: the trigger is used up.
    frames(5);
    EXPECT_EQ(anim->currentStateName(), "Land");
    EXPECT_LT(anim->currentNormalizedTime(), 1);
    // Six frames, 0.1 s, have passed since the trigger, so this brings the total to 0.35 s, beyond
    // Land's 0.25 s end.
    seconds(0.25);
    EXPECT_EQ(anim->currentStateName(), "Idle");  // exit time 1 of a 0.25 s clip
    seconds(1);
    EXPECT_EQ(anim->currentStateName(), "Idle");

    // A trigger no transition tests stays set until one does.
    anim->setTrigger("Land");
    // The trigger is set before the jump and has to survive it. Run is held true because a false
    // Run would send that state back to Idle, competing with the move to Land.
    anim->play("Run");
    anim->setBool("Run", true);
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "Land");
}

TEST_F(AnimatorTest, ExitTimeBelowOneWaitsForTheLoopPoint) {
    load("Test/Loops");
    seconds(0.8);  // past 0.75 of the first loop, with the condition false
    anim->setBool("Go", true);
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    seconds(0.9);  // the next loop's 0.75 point is at 1.75 s
    EXPECT_EQ(anim->currentStateName(), "Idle");
    seconds(0.05);
    EXPECT_EQ(anim->currentStateName(), "Next");
}

// An event fires in the first frame that reaches its time, hence tolerances of one frame. The
// event at 0 belongs to the first frame and is heard at 1/60 s.
TEST_F(AnimatorTest, EventsFireOncePerPassWithTheirArguments) {
    load("Test/Other");
    anim->play("Events");
    seconds(0.99);
    // One pass so far: 0 (at the start), 0.25, 0.5, 0.75; the one at 1.0 not yet.
    ASSERT_EQ(rec->calls.size(), 4u);
    EXPECT_EQ(rec->calls[0].op, "Hit");
    EXPECT_NEAR(rec->calls[0].at, 1.0 / 60, 1e-6);
    EXPECT_EQ(rec->calls[1].op, "F");
    EXPECT_EQ(rec->calls[1].arg, std::to_string(2.5f));
    EXPECT_NEAR(rec->calls[1].at, 0.25, 1.0 / 60 + 1e-6);
    EXPECT_EQ(rec->calls[2].arg, "7");
    EXPECT_NEAR(rec->calls[2].at, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_EQ(rec->calls[3].arg, "left");
    seconds(0.02);
    ASSERT_EQ(rec->calls.size(), 6u);  // the end of the pass, then the start of the next
    EXPECT_EQ(rec->calls[4].op, "O");
    EXPECT_EQ(rec->calls[4].arg, "Spark");
    EXPECT_EQ(rec->calls[5].op, "Hit");
    // About 3 s in all: the event at 0.5 has passed three times, while Hit, at the start of each
    // pass, has come at 0, 1, 2 and 3.
    seconds(2);
    EXPECT_EQ(rec->count("I"), 3u);
    EXPECT_EQ(rec->count("Hit"), 4u);
}

// Events are found by the span a frame covers, not by nearness to its end. The steps add up to
// 0.6, 0.7, 0.8 and 0.9 s, so S, at 0.75, is heard only in the third.
TEST_F(AnimatorTest, AFrameSteppingOverEventsStillFiresEachOnce) {
    load("Test/Other");
    anim->play("Events");
    engine().step(0.6);  // one long frame: 0, 0.25 and 0.5 lie inside it
    EXPECT_EQ(rec->count("Hit"), 1u);
    EXPECT_EQ(rec->count("F"), 1u);
    EXPECT_EQ(rec->count("I"), 1u);
    EXPECT_EQ(rec->count("S"), 0u);
    engine().step(0.1);
    EXPECT_EQ(rec->count("S"), 0u);
    engine().step(0.1);
    EXPECT_EQ(rec->count("S"), 1u);
    // Two whole loops in one frame fire each event twice, not once.
    engine().step(0.1);  // at 0.9
    rec->calls.clear();
    clock().maxStepsPerFrame = 1;
    engine().step(2.0);
    EXPECT_EQ(rec->count("I"), 2u);
    EXPECT_EQ(rec->count("O"), 2u);
}

// Land's event sits at its very end, the same moment its exit transition fires, so leaving the
// state must not swallow the event. At 0.2 s it is still ahead; at 0.3 s it has been heard once.
TEST_F(AnimatorTest, NonLoopingClipFiresItsLastEventOnceAndHolds) {
    load("Test/Basic");
    anim->play("Land");
    seconds(0.2);
    EXPECT_EQ(rec->count("Hit"), 0u);
    anim->speed = 1;
    // Land returns to Idle after its end; Idle's event at 0.5 comes later.
    seconds(0.1);
    EXPECT_EQ(rec->count("Hit"), 1u);
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, EventWithoutReceiverIsLoggedOnce) {
    load("Test/Basic");
    // From here rec must not be used, as its component has been taken off the figure.
    fig->removeComponent(*rec);
    frames(1);
    seconds(2.1);  // Idle's "Hit" fires twice
    std::size_t n = 0;
    // Compares the whole line, so op, clip and object must all be named. Idle passes 0.5 s twice,
    // yet one line is expected.
    for (const LogLine& l : log.lines()) n += l.text == "animation event 'Hit' of clip 'Idle' has no receiver on 'Fig'";
    EXPECT_EQ(n, 1u);
}

// Switches holds one set of values from its start and flips them by half a second: the weapon's
// active state, the collider's enabled state and the Recorder's field, with no values in between.
TEST_F(AnimatorTest, FlagsAndFieldsStepAtTheirKeys) {
    load("Test/Other");
    Object* weapon = fig->findChild("Weapon");
    auto* coll = weapon->get<TestCollider>();
    anim->play("Switches");
    frames(1);
    EXPECT_FALSE(weapon->activeSelf());
    EXPECT_TRUE(coll->enabled());
    EXPECT_FALSE(rec->flag);
    seconds(0.5);
    EXPECT_TRUE(weapon->activeSelf());
    EXPECT_FALSE(coll->enabled());
    EXPECT_TRUE(rec->flag);
    // A flag the clip holds is not written again, so code may change it.
    rec->flag = false;
    coll->setEnabled(true);
    frames(3);
    EXPECT_FALSE(rec->flag);
    EXPECT_TRUE(coll->enabled());
}

// At 2 units a second, half a second gives 1 unit along x; turned by 180 degrees the same motion
// gives -1. The tolerance of 0.04 covers one frame's 0.033.
TEST_F(AnimatorTest, RootMotionMovesTheObjectOnlyWhenOnAndFollowsItsFacing) {
    struct Case {
        bool on;
        float yaw;
        float expectedX;
    };
    for (const Case c : {Case{false, 0, 0}, Case{true, 0, 1}, Case{true, 180, -1}}) {
        load("Test/Other", c.on);
        fig->transform().setLocalEuler({0, c.yaw, 0});
        seconds(0.5);  // Walk covers 2 units per second
        EXPECT_NEAR(fig->transform().position().x, c.expectedX, 0.04) << c.on << " " << c.yaw;
    }
    // Across loop ends the motion keeps going instead of jumping back.
    load("Test/Other", true);
    seconds(2.5);
    EXPECT_NEAR(fig->transform().position().x, 5, 0.05);
    // Switching it off at run time stops further travel but keeps the distance already covered, so
    // x stays at 5.
    anim->applyRootMotion = false;
    seconds(1);
    EXPECT_NEAR(fig->transform().position().x, 5, 0.05);
}

// Double speed ends the 0.25 s clip after 0.125 s, inside the 0.15 s run here.
TEST_F(AnimatorTest, SpeedAndTimeScaleSetThePace) {
    load("Test/Basic");
    anim->speed = 2;
    anim->play("Land");
    seconds(0.15);  // 0.25 s clip at double speed
    EXPECT_EQ(anim->currentStateName(), "Idle");

    anim->speed = 1;
    anim->play("Land");
    clock().setTimeScale(0);
    // Frames run but no game time passes, so the clip's position must stay exactly 0, not merely
    // near it.
    engine().runFrames(60);
    EXPECT_EQ(anim->currentStateName(), "Land");
    EXPECT_EQ(anim->currentNormalizedTime(), 0);
}

// No frame runs in this test: play changes the state, its clip names and the exit count before it
// returns.
TEST_F(AnimatorTest, PlayByNameAndHash) {
    load("Test/Basic");
    EXPECT_TRUE(anim->play("Run"));
    EXPECT_EQ(anim->currentStateHash(), Animator::stringToHash("Run"));
    EXPECT_EQ(anim->currentClipNames(), std::vector<std::string>{"Run"});
    EXPECT_TRUE(anim->play(Animator::stringToHash("Land")));
    EXPECT_EQ(anim->currentStateName(), "Land");
    EXPECT_EQ(g_counts.exits, 1);  // Run was left

    // An unknown name returns false, is logged, and leaves the current state playing.
    EXPECT_FALSE(anim->play("Nowhere"));
    EXPECT_TRUE(log.contains("Animator on 'Fig': no state named 'Nowhere'"));
    EXPECT_EQ(anim->currentStateName(), "Land");

    // Set twice to show that the complaint about an unknown parameter is logged once; reading it
    // back gives false.
    anim->setBool("Nothing", true);
    anim->setBool("Nothing", true);
    EXPECT_FALSE(anim->getBool("Nothing"));
    EXPECT_EQ(log.count("Animator on 'Fig': controller 'Basic' has no parameter 'Nothing' of that kind"), 1u);
    EXPECT_TRUE(anim->getBool("Ground"));  // its default
}

// The Spell state plays a placeholder clip named Void, which the override maps to another clip.
// Setting or clearing the slot shows in the clip names at once, with no frame between, and a
// cleared slot falls back to Void itself.
TEST_F(AnimatorTest, OverrideSlotsReplaceAndClearPlaceholderClips) {
    load("Test/Override");
    EXPECT_EQ(anim->runtimeController()->name(), "Sword");
    anim->play("Spell");
    EXPECT_EQ(anim->currentClipNames(), std::vector<std::string>{"Spell"});
    frames(1);
    EXPECT_NEAR(arm->transform().localEuler().z, -45, 1e-3);

    auto* over = dynamic_cast<AnimatorOverrideController*>(anim->runtimeController());
    ASSERT_NE(over, nullptr);
    auto* land = engine().library().load<AnimationClip>("Test/Land");
    over->set("Void", land);
    EXPECT_EQ(anim->currentClipNames(), std::vector<std::string>{"Land"});
    over->clear("Void");
    EXPECT_EQ(anim->currentClipNames(), std::vector<std::string>{"Void"});
    // States without a placeholder play their own clips.
    anim->play("Run");
    EXPECT_EQ(anim->currentClipNames(), std::vector<std::string>{"Run"});

    // An override made at run time over a base, renamed like it.
    AnimatorOverrideController made(controllerAt("Test/Basic"));
    made.setName(made.base()->name());
    made.set("Void", land);
    anim->setController(&made);
    anim->play("Spell");
    EXPECT_EQ(anim->currentClipNames(), std::vector<std::string>{"Land"});
    EXPECT_EQ(anim->runtimeController()->name(), "Basic");
    made.setBase(&made);  // refused: it would resolve forever
    EXPECT_EQ(made.base(), controllerAt("Test/Basic"));
    // The override is a local of this test and dies before the fixture's scene does, so the
    // Animator must let go of it first.
    anim->setController(nullptr);
}

// A swap leaves the old state properly, so Run's exit is counted, and carries no parameter values
// over. Going back to Basic also starts from its defaults: Run is false again, though it was true
// when Basic was replaced.
TEST_F(AnimatorTest, ControllerSwapStartsTheNewDefaultWithItsDefaults) {
    load("Test/Basic");
    anim->setBool("Run", true);
    seconds(0.5);
    ASSERT_EQ(anim->currentStateName(), "Run");
    anim->setController(controllerAt("Test/Other"));
    EXPECT_EQ(g_counts.exits, 1);
    EXPECT_EQ(anim->currentStateName(), "Walk");
    EXPECT_TRUE(anim->getBool("Run"));  // Other's default, not the old value
    EXPECT_FALSE(anim->hasParameter("Speed"));
    anim->setController(controllerAt("Test/Basic"));
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FALSE(anim->getBool("Run"));
}

TEST_F(AnimatorTest, BlendOfClipsFollowsItsParameter) {
    load("Test/Loops");
    anim->play("Blend");
    anim->setFloat("Speed", 0.5f);
    frames(1);
    EXPECT_EQ(anim->currentClipNames(), (std::vector<std::string>{"Idle", "Run"}));
    // Idle near 0 degrees at its start, Run 100: halfway.
    EXPECT_NEAR(arm->transform().localEuler().z, 50, 2);
    // Speed 3 lands on Run's own 100 degrees and not beyond, so the blend stops at its last clip
    // instead of extrapolating.
    anim->setFloat("Speed", 3);
    frames(1);
    EXPECT_NEAR(arm->transform().localEuler().z, 100, 1e-3);
}

// Switching the object off and on puts the state and parameters back to their defaults as soon as
// it is active, before a frame runs. The Run value set earlier must not pull it out of Idle in the
// next frame either.
TEST_F(AnimatorTest, DeactivatedAnimatorStopsAndStartsOverWhenBack) {
    load("Test/Basic");
    anim->play("Land");
    anim->setBool("Run", true);
    fig->setActive(false);
    seconds(1);
    fig->setActive(true);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FALSE(anim->getBool("Run")) << "the parameters start over too";
    frames(1);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    // Its bindings still drive its own objects after the restart.
    anim->play("Fast");
    frames(1);
    EXPECT_NEAR(arm->transform().localEuler().z, 100, 1e-3);
    // Coming back must not enter the Animator in the module a second time, which would show here
    // as 2.
    EXPECT_EQ(engine().module<AnimationModule>()->count(), 1u);
}

// Bad content is refused while it is read, not when it is played: even a missing clip or behaviour
// fails here.
TEST_F(AnimatorTest, MalformedContentNamesTheFileAndField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Each entry breaks one rule and names the field to blame. Among them, a transition needs an
    // exit time or conditions, and a float parameter cannot stand alone as a condition.
    const Case cases[] = {
        {R"({"states": []})", "states"},
        {R"({"states": [{"name": "A", "clip": "Test/Nope"}]})", "clip"},
        {R"({"parameters": [{"name": "X", "type": "int"}], "states": [{"name": "A"}]})", "type"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})", "to"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "conditions"},
        {R"({"parameters": [{"name": "S", "type": "float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "A", "conditions": ["S"]}]})",
         "conditions"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "conditions": ["Gone"]}]})",
         "conditions"},
        {R"({"states": [{"name": "A", "behaviours": ["NoSuch"]}]})", "behaviours"},
        {R"({"states": [{"name": "A"}], "colour": 1})", "colour"},
    };
    // Each case is refused with a content error that names the file and the
    // field.
    auto refused = [&](const Case& c, const std::string& file, auto read) {
        Data d;
        std::string error;
        // The text must parse as JSON, so that the refusal below comes from the reader's own
        // checks. A failed assertion here ends only this case, since it returns from the lambda.
        ASSERT_TRUE(Data::parseJson(c.json, d, error)) << c.json;
        try {
            read(d, file);
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), file);
            EXPECT_EQ(e.field(), c.field) << c.json << ": " << e.what();
        }
    };
    for (const Case& c : cases)
        refused(c, "bad.controller.json",
                [&](const Data& d, const std::string& f) { AnimatorController::fromData(d, f, engine().library()); });
    // The same check for clips: keys must run forward in time and carry as many values as the
    // property needs, an event must lie within the length, and it may carry only one argument.
    const Case clips[] = {
        {R"({"length": 0})", "length"},
        {R"({"curves": [{"path": "A", "property": "colour", "keys": [[0, 1]]}]})", "property"},
        {R"({"curves": [{"path": "A", "property": "position", "keys": [[0, 1]]}]})", "keys"},
        {R"({"curves": [{"path": "A", "property": "rotation", "keys": [[1, 1], [0, 2]]}]})", "keys"},
        {R"({"length": 1, "events": [{"time": 2, "op": "Hit"}]})", "time"},
        {R"({"events": [{"time": 0, "op": "Hit", "int": 1, "float": 2}]})", ""},
        {R"({"events": [{"time": 0, "op": "Hit", "template": "Missing"}]})", "template"},
    };
    for (const Case& c : clips)
        refused(c, "bad.clip.json",
                [&](const Data& d, const std::string& f) { AnimationClip::fromData(d, f, engine().library()); });
}

// Only the copy is told to play Fast. After one frame its arm reads 100 degrees while the
// original, still at the start of Idle, is under 10; a copy bound to the original's bones would
// fail both checks.
TEST_F(AnimatorTest, CopiesOfAnAnimatedTemplateAnimateOnTheirOwn) {
    load("Test/Basic");
    Object& copy = scene().instantiate(*fig, Vec3{3, 0, 0}, Vec3{});
    auto* a2 = copy.get<Animator>();
    ASSERT_NE(a2, nullptr);
    a2->play("Fast");
    frames(1);
    EXPECT_NEAR(copy.findPath("Bones/Arm")->transform().localEuler().z, 100, 1e-3);
    EXPECT_LT(arm->transform().localEuler().z, 10);
}

}  // namespace
}  // namespace ink
