// The order in which the engine calls components, recorded for a small tree.
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// Records engine callbacks as "label.event" strings and compares the resulting order with an
// expected list. Recorder and the hooked classes built on it append through this shared pointer,
// which the Lifecycle fixture aims at its own vector for the length of one test. Tests drive the
// scene, then read the log with take(), which also empties it, so an expectation covers only what
// happened since the last read. The teardown test at the end works without the log and counts
// successful scene lookups instead.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
public:
    // Adding to an active object runs onCreate and onActivate inside add(), before the caller can
    // set a label, so those events read "?.create" and "?.activate".
    std::string label = "?";
    bool deactivateSelfOnCreate = false;
    bool deactivateSelfOnActivate = false;
    void note(const std::string& what) {
        if (g_events) g_events->push_back(label + "." + what);
    }
    void onCreate() override {
        note("create");
        if (deactivateSelfOnCreate) object().setActive(false);
    }
    void onActivate() override {
        note("activate");
        // The event is noted first because setActive(false) runs the way out inside this very
        // call, so "deactivate" lands after "activate" in the log.
        if (deactivateSelfOnActivate) object().setActive(false);
    }
    void onFirstRun() override { note("first"); }
    void onPhysicsStep() override { note("step"); }
    void onFrame() override { note("frame"); }
    void onLateFrame() override { note("late"); }
    void onDeactivate() override { note("deactivate"); }
    void onDestroyed() override { note("destroyed"); }
};
// Registration lets scene JSON name this type and fill in label. The field is set before onCreate
// runs, so a loaded component logs "A.create", not "?.create".
INK_COMPONENT(Recorder) { c.field("label", &Recorder::label); }

// Declared activation work, over two levels of classes.
class Hooked : public Recorder {};
INK_COMPONENT(Hooked) {
    c.base<Recorder>();
    c.whileActive([](Hooked& h) { h.note("enter"); }, [](Hooked& h) { h.note("leave"); });
}

class HookedDerived : public Hooked {
public:
    bool deactivateSelfOnEnter = false;
};
// Hooks enter in declaration order after those of the base, and leave in reverse: "enter", "enter
// own", "enter last", then "leave own", "leave". The last pair has a null leaving half, so it adds
// nothing on the way out.
INK_COMPONENT(HookedDerived) {
    c.base<Hooked>();
    c.whileActive(
        [](HookedDerived& h) {
            h.note("enter own");
            if (h.deactivateSelfOnEnter) h.object().setActive(false);
        },
        [](HookedDerived& h) { h.note("leave own"); });
    c.whileActive([](HookedDerived& h) { h.note("enter last"); }, nullptr);
}

// Removes itself from its own frame callback.
class SelfRemover : public Component {
public:
    int frames = 0;
    void onFrame() override {
        ++frames;
        // The object is asked to drop this component while its own onFrame is still on the stack,
        // so the removal has to wait until the callback has returned.
        object().removeComponent(*this);
    }
};

class Lifecycle : public test::SceneFixture {
protected:
    void SetUp() override { g_events = &events; }
    // The vector is destroyed before the base fixture's members, so a callback arriving that late
    // must find null here, not a dangling pointer.
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
    // A labelled component on an inactive object, to be set up before it first activates.
    template <class T = Recorder>
    T& addInactive(const std::string& label) {
        Object& o = scene().createObject(label);
        // Must come before add(): on an inactive object creation is held back, which gives the
        // test time to set the label and flags that onCreate and onActivate read.
        o.setActive(false);
        T& r = o.add<T>();
        r.label = label;
        return r;
    }
    std::vector<std::string> take() {
        auto e = std::move(events);
        // A moved-from vector has unspecified contents, so it is cleared explicitly to start the
        // next log empty.
        events.clear();
        return e;
    }
};

TEST_F(Lifecycle, SceneLoadCreatesInFileOrderDepthFirst) {
    loadSceneJson(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "label": "A"}],
         "children": [{"name": "A1", "components": [{"type": "Recorder", "label": "A1"}]}]},
        {"name": "B", "components": [{"type": "Recorder", "label": "B"}]}
    ]})");
    EXPECT_EQ(take(), (std::vector<std::string>{"A.create", "A.activate", "A1.create", "A1.activate", "B.create",
                                                "B.activate"}));
    // First runs come at the start of the next frame, before the first step.
    clock().setFixedDeltaTime(1.0f / 60.0f);
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.first", "A1.first", "B.first", "A.step", "A1.step", "B.step",
                                                "A.frame", "A1.frame", "B.frame", "A.late", "A1.late", "B.late"}));
}

TEST_F(Lifecycle, FirstRunIsNeverInsideActivation) {
    Object& o = scene().createObject("X");
    auto& r = o.add<Recorder>();
    r.label = "X";
    EXPECT_EQ(take(), (std::vector<std::string>{"?.create", "?.activate"}));
    clock().setFixedDeltaTime(0);  // no physics steps
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"X.first", "X.frame", "X.late"}));
}

TEST_F(Lifecycle, DeactivationAndDestructionAtEndOfFrame) {
    clock().setFixedDeltaTime(0);
    Object& parent = scene().createObject("P");
    parent.add<Recorder>().label = "P";
    Object& child = scene().createObject("C", &parent);
    child.add<Recorder>().label = "C";
    frames(1);
    take();
    parent.setActive(false);
    // Deactivation is reported within setActive itself, parent first, with no frame needed in
    // between.
    EXPECT_EQ(take(), (std::vector<std::string>{"P.deactivate", "C.deactivate"}));
    EXPECT_FALSE(child.activeInHierarchy());
    // The child's own flag is untouched by its parent, which is why reactivating the parent alone
    // wakes it again.
    EXPECT_TRUE(child.activeSelf());
    frames(1);
    EXPECT_TRUE(take().empty());
    parent.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"P.activate", "C.activate"}));

    Ref<Object> weak = &child;
    scene().destroy(parent);
    EXPECT_TRUE(weak);  // still there until the end of the frame
    frames(1);
    EXPECT_FALSE(weak);
    const auto e = take();
    // Only the last four events are compared, as the frame that carries out the destruction may
    // log ordinary callbacks first. Deactivation goes parent first, destruction child first.
    EXPECT_EQ(std::vector<std::string>(e.end() - 4, e.end()),
              (std::vector<std::string>{"P.deactivate", "C.deactivate", "C.destroyed", "P.destroyed"}));
}

TEST_F(Lifecycle, CreationOfInactiveObjectWaitsForActivation) {
    loadSceneJson(R"({"objects": [
        {"name": "Panel", "active": false, "components": [{"type": "Recorder", "label": "Panel"}]}]})");
    EXPECT_TRUE(take().empty());
    scene().find("Panel");  // inactive objects are not found by name
    EXPECT_EQ(scene().find("Panel"), nullptr);
    scene().roots()[0]->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"Panel.create", "Panel.activate"}));
}

TEST_F(Lifecycle, RemovingOneselfInsideOwnCallbackIsDeferredAndSafe) {
    Object& o = scene().createObject("X");
    auto& r = o.add<SelfRemover>();
    Ref<Component> weak = &r;
    frames(1);
    EXPECT_FALSE(weak);
    EXPECT_EQ(o.get<SelfRemover>(), nullptr);
    frames(2);
}

TEST_F(Lifecycle, DeactivatingInsideCreationSkipsActivation) {
    auto& r = addInactive("X");
    r.deactivateSelfOnCreate = true;
    r.object().setActive(true);
    // No "X.deactivate" follows, because activation was never reached.
    EXPECT_EQ(take(), (std::vector<std::string>{"X.create"}));
    frames(1);
    EXPECT_TRUE(take().empty());
}

using Events = std::vector<std::string>;

TEST_F(Lifecycle, ActivationHooksRunRightAfterOnActivateAndRightBeforeOnDeactivate) {
    clock().setFixedDeltaTime(0);
    Object& o = scene().createObject("X");
    auto& h = o.add<HookedDerived>();
    h.label = "X";
    EXPECT_EQ(take(), (Events{"?.create", "?.activate", "?.enter", "?.enter own", "?.enter last"}));
    frames(1);
    // Drops the first-run and frame events so that the next expectation starts from an empty log.
    take();

    // Every way in and out runs them, the base class's entering first and leaving last.
    o.setActive(false);
    EXPECT_EQ(take(), (Events{"X.leave own", "X.leave", "X.deactivate"}));
    o.setActive(true);
    EXPECT_EQ(take(), (Events{"X.activate", "X.enter", "X.enter own", "X.enter last"}));
    h.setEnabled(false);
    EXPECT_EQ(take(), (Events{"X.leave own", "X.leave", "X.deactivate"}));
    h.setEnabled(true);
    EXPECT_EQ(take(), (Events{"X.activate", "X.enter", "X.enter own", "X.enter last"}));
    scene().destroy(o);
    frames(1);
    const Events e = take();
    EXPECT_EQ(Events(e.end() - 4, e.end()), (Events{"X.leave own", "X.leave", "X.deactivate", "X.destroyed"}));
}

TEST_F(Lifecycle, ActivationHooksWaitForActivationAndStopWhenDeactivatedOnTheWayIn) {
    loadSceneJson(R"({"objects": [
        {"name": "Panel", "active": false, "components": [{"type": "Hooked", "label": "Panel"}]}]})");
    EXPECT_TRUE(take().empty());
    scene().roots()[0]->setActive(true);
    EXPECT_EQ(take(), (Events{"Panel.create", "Panel.activate", "Panel.enter"}));

    // Deactivated inside onActivate: the way out has run, nothing enters after it.
    auto& early = addInactive<Hooked>("A");
    early.deactivateSelfOnActivate = true;
    early.object().setActive(true);
    // "A.leave" appears without an "A.enter": a leaving half can run when its entering half never
    // did, so it must tolerate that.
    EXPECT_EQ(take(), (Events{"A.create", "A.activate", "A.leave", "A.deactivate"}));

    // Deactivated by one of its own hooks: the later hooks do not enter.
    auto& mid = addInactive<HookedDerived>("B");
    mid.deactivateSelfOnEnter = true;
    mid.object().setActive(true);
    EXPECT_EQ(take(),
              (Events{"B.create", "B.activate", "B.enter", "B.enter own", "B.leave own", "B.leave", "B.deactivate"}));
}

}  // namespace
}  // namespace ink

namespace ink {
namespace {

// Deactivation callbacks that look the scene up, as a HUD letting go of its
// held buttons does, while their scene is being replaced or the engine ends.
class LooksUpOnDeactivate : public Component {
public:
    static inline int found = 0;
    void onDeactivate() override {
        // Only the scenes filled by setUp hold an "Anchor", so a hit shows that the global scene()
        // still leads to the old scene, with its objects findable, during deactivation.
        if (ink::scene().find("Anchor")) ++found;
    }
};

TEST(LifecycleTeardown, DeactivationMayLookUpTheSceneBeingTornDown) {
    log::setQuiet(true);
    LooksUpOnDeactivate::found = 0;
    {
        // The engine lives in an inner block so that its destructor runs before the final count is
        // checked: one hit from the scene change, a second from the engine ending.
        Engine engine(test::testConfig());
        auto setUp = [&] {
            // engine.scene() is asked anew on each call, so the second setUp fills the scene that
            // replaced the first.
            engine.scene().createObject("Anchor");
            engine.scene().createObject("Watcher").add<LooksUpOnDeactivate>();
        };
        setUp();
        ASSERT_EQ(test::loadScene(engine, R"({"objects": []})", "Next"), "");
        EXPECT_EQ(LooksUpOnDeactivate::found, 1);
        setUp();
    }  // the engine ends with the watcher still running
    EXPECT_EQ(LooksUpOnDeactivate::found, 2);
}

// Modules are kept by kind once found: a kind asked for before it joined is
// found once it does, a module that is also another kind is found as that
// kind, and every engine finds its own.
struct CountingModule : EngineModule {
    int frames = 0;
    void lateFrame() override { ++frames; }
};
struct OtherModule : EngineModule {};

TEST(EngineModules, FoundOnceJoinedAndPerEngine) {
    CountingModule* first = nullptr;
    {
        Engine engine(test::testConfig());
        EXPECT_EQ(engine.module<CountingModule>(), nullptr);
        auto made = std::make_unique<CountingModule>();
        first = made.get();
        engine.addModule(std::move(made));
        EXPECT_EQ(engine.module<CountingModule>(), first);
        EXPECT_EQ(engine.module<EngineModule>(), first) << "the first module of the wider kind";
        EXPECT_EQ(engine.module<OtherModule>(), nullptr);
        engine.addModule(std::make_unique<OtherModule>());
        EXPECT_NE(engine.module<OtherModule>(), nullptr);
        EXPECT_EQ(engine.module<CountingModule>(), first) << "a later module does not hide the first";
    }
    Engine engine(test::testConfig());
    EXPECT_EQ(engine.module<CountingModule>(), nullptr) << "the last engine's module is not this one's";
    auto made = std::make_unique<CountingModule>();
    CountingModule* second = made.get();
    engine.addModule(std::move(made));
    EXPECT_EQ(engine.module<CountingModule>(), second);
    engine.step();
    EXPECT_EQ(second->frames, 1);
}

}  // namespace
}  // namespace ink
