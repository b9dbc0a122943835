// Timed routines and delayed calls: when waits end, in which order routines
// resume, and when they stop.
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "engine/time/Scheduler.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// Offers one coroutine for each kind of wait. The labelled ones append to a shared trace when they
// resume, which lets a test compare the order across kinds, while resumed counts how often the
// routines went on.
class Waiter : public Component {
public:
    // Not owned, and null until make() sets it; a labelled routine that resumed before then would
    // dereference null.
    std::vector<std::string>* trace = nullptr;
    int resumed = 0;
    int calls = 0;

    // The label is taken by value so that the coroutine keeps its own copy. A reference to the
    // temporary string made from a literal would dangle after the first wait.
    Routine waitGame(std::string label, float s) {
        co_await WaitGame{s};
        trace->push_back(label);
        ++resumed;
    }
    Routine waitReal(std::string label, float s) {
        co_await WaitReal{s};
        trace->push_back(label);
        ++resumed;
    }
    Routine nextFrame(std::string label) {
        co_await NextFrame{};
        trace->push_back(label);
        ++resumed;
    }
    Routine endOfFrame(std::string label) {
        co_await EndOfFrame{};
        trace->push_back(label);
        ++resumed;
    }
    Routine fixedStep(std::string label) {
        co_await NextFixedStep{};
        trace->push_back(label);
        ++resumed;
    }
    Routine forever() {
        for (;;) {
            co_await NextFrame{};
            ++resumed;
        }
    }
    // Filled in by the test once startRoutine has returned. That is early enough because
    // stopsItself waits a frame before it reads the handle.
    RoutineHandle self;
    Routine stopsItself() {
        co_await NextFrame{};
        stopRoutine(self);
        ++resumed;  // the rest of this step still runs
        co_await NextFrame{};
        ++resumed;  // never reached
    }
    // The reference is used again after each wait, so the caller's int must live as long as frames
    // are run.
    Routine counter(int& frames) {
        for (;;) {
            // Even a wait of 0 gives up the frame; otherwise this loop would never return control.
            co_await WaitGame{0};
            ++frames;
        }
    }
    void Ping() { ++calls; }
    void onFrame() override {}
};
// Makes Ping callable by name, which callLater needs. "Nope" has no such entry, and the last test
// expects an error for it.
INK_COMPONENT(Waiter) { c.op("Ping", &Waiter::Ping); }

class Routines : public test::SceneFixture {
protected:
    Waiter& make(const std::string& name = "W") {
        Waiter& w = scene().createObject(name).add<Waiter>();
        w.trace = &trace;
        return w;
    }
    std::vector<std::string> trace;
};

TEST_F(Routines, RunsAtOnceUpToItsFirstWait) {
    Waiter& w = make();
    RoutineHandle h = w.startRoutine(w.waitGame("a", 0.1f));
    EXPECT_TRUE(h.running());
    EXPECT_EQ(w.resumed, 0);
}

TEST_F(Routines, EveryWaitSuspendsAtLeastOneFrame) {
    Waiter& w = make();
    w.startRoutine(w.waitGame("game0", 0));
    w.startRoutine(w.waitReal("real0", 0));
    w.startRoutine(w.nextFrame("next"));
    w.startRoutine(w.endOfFrame("end"));
    // One step is as long as one frame, 1/60 s, so the single frame below contains a physics step
    // for the "step" routine to resume in.
    clock().setFixedDeltaTime(1.0f / 60.0f);
    w.startRoutine(w.fixedStep("step"));
    EXPECT_TRUE(trace.empty());
    frames(1);
    // Waits begun before a frame resume in it, in the order they began,
    // the step wait after the step and the end-of-frame wait last.
    EXPECT_EQ(trace, (std::vector<std::string>{"step", "game0", "real0", "next", "end"}));
}

TEST_F(Routines, WaitsStartedInsideTheirPassGoToTheNextFrame) {
    Waiter& w = make();
    int n = 0;
    w.startRoutine(w.counter(n));
    frames(5);
    // One resume a frame: a routine that waits again is not resumed twice.
    EXPECT_EQ(n, 5);
}

TEST_F(Routines, GameTimeWaitsStandStillAtTimeScaleZero) {
    Waiter& w = make();
    w.startRoutine(w.waitGame("game", 0.5f));
    w.startRoutine(w.waitReal("real", 0.5f));
    clock().setTimeScale(0);
    frames(60);
    EXPECT_EQ(trace, (std::vector<std::string>{"real"}));
    clock().setTimeScale(1);
    // The 60 frames at scale 0 used up none of the game wait, so its whole 0.5 s is left, which is
    // 30 frames of 1/60 s: not done after 29, done after one more.
    frames(29);
    EXPECT_EQ(trace.size(), 1u);
    frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"real", "game"}));
}

TEST_F(Routines, TinyWaitUnderDeepSlowMotionStillEnds) {
    Waiter& w = make();
    clock().setTimeScale(0.01f);
    // At scale 0.01 a frame moves game time by about 0.000167 s, more than this wait, so one frame
    // has to be enough.
    w.startRoutine(w.waitGame("tiny", 0.0001f));
    frames(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"tiny"}));
}

TEST_F(Routines, StopByHandleAndStopItself) {
    Waiter& w = make();
    RoutineHandle h = w.startRoutine(w.forever());
    frames(2);
    EXPECT_EQ(w.resumed, 2);
    EXPECT_TRUE(w.stopRoutine(h));
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(w.stopRoutine(h));  // nothing to stop any more
    frames(2);
    EXPECT_EQ(w.resumed, 2);

    w.resumed = 0;
    w.self = w.startRoutine(w.stopsItself());
    frames(3);
    EXPECT_EQ(w.resumed, 1);
    // Neither the routine stopped by handle nor the one that stopped itself may stay behind in the
    // scheduler.
    EXPECT_EQ(engine().scheduler().routineCount(), 0u);
}

TEST_F(Routines, StopWhenObjectDeactivatedOrDestroyed) {
    Waiter& a = make("A");
    Waiter& b = make("B");
    a.startRoutine(a.forever());
    a.startRoutine(a.waitGame("a-late", 1));
    b.startRoutine(b.forever());
    frames(1);
    a.object().setActive(false);
    scene().destroy(b.object());
    frames(1);
    EXPECT_EQ(engine().scheduler().routineCount(), 0u);
    a.object().setActive(true);
    // 90 frames are 1.5 s, longer than the 1 s wait of "a-late". Switching the object back on must
    // not revive routines that ended when it was switched off.
    frames(90);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(a.resumed, 1);
}

TEST_F(Routines, DisablingOnlyTheComponentKeepsItsRoutines) {
    Waiter& w = make();
    w.startRoutine(w.forever());
    // Differs from deactivating the object, which ends the routines: here they resume on each of
    // the three frames.
    w.setEnabled(false);
    frames(3);
    EXPECT_EQ(w.resumed, 3);
}

TEST_F(Routines, CannotStartOnInactiveObject) {
    Waiter& w = make();
    w.object().setActive(false);
    // Refused with a logged error, and the handle that comes back is not running.
    RoutineHandle h = w.startRoutine(w.forever());
    EXPECT_FALSE(h.running());
    EXPECT_EQ(log.errors(), 1u);
}

TEST_F(Routines, DelayedCallsRunInGameTimeAndDieWithTheirComponent) {
    Waiter& w = make();
    w.callLater("Ping", 0.5f);
    EXPECT_TRUE(w.isCallPending("Ping"));
    frames(29);
    EXPECT_EQ(w.calls, 0);
    frames(1);
    EXPECT_EQ(w.calls, 1);
    EXPECT_FALSE(w.isCallPending("Ping"));

    w.callLater("Ping", 0.1f);
    clock().setTimeScale(0);
    // The call is due after 0.1 s, or 6 frames, but 30 frames at scale 0 bring it no closer. It is
    // therefore still waiting when cancelCalls removes it.
    frames(30);
    EXPECT_EQ(w.calls, 1);
    clock().setTimeScale(1);
    w.cancelCalls("Ping");
    frames(30);
    EXPECT_EQ(w.calls, 1);

    Waiter& other = make("Other");
    other.callLater("Ping", 0.1f);
    scene().destroy(other.object());
    frames(30);  // the call finds its component gone and does nothing
    w.callLater("Nope", 1);
    // The one error belongs to the unknown name "Nope"; the call to the destroyed component must
    // not have logged anything.
    EXPECT_EQ(log.errors(), 1u);
}

}  // namespace
}  // namespace ink
