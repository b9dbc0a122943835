// The event bus: who hears a raise and in which order, matching of
// registrations by receiver and operation, the lookup of the scene's bus,
// and subscriptions changed while a raise runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "game/core/EventSystem.h"
#include "tests/support/SceneFixture.h"

namespace {

using Trace = std::vector<std::string>;

// Each handler writes its label and the form it was called with into one shared trace, so a single
// vector shows who heard a raise, with what payload and in which order.
class Ear : public ink::Component {
public:
    // Borrowed from the fixture. The handlers use it without a check, so it has to be set before
    // the first raise that reaches this component.
    Trace* trace = nullptr;
    std::string label;

    void OnPlain() { trace->push_back(label + " plain"); }
    void OnOther() { trace->push_back(label + " other"); }
    // The cast drops the fraction, so the tests use whole payloads: 12.0f is written as "12" and
    // -2.0f as "-2".
    void OnFloat(float v) { trace->push_back(label + " float " + std::to_string(static_cast<int>(v))); }
    void OnFloatRef(const float& v) { trace->push_back(label + " floatref " + std::to_string(static_cast<int>(v))); }
    void OnString(const std::string& s) { trace->push_back(label + " string " + s); }
    // Writes exp, coins and expWeapon in that order. An event built as (7, 3) shows up as "7/3/1",
    // the last part being what the two-argument constructor leaves in expWeapon.
    void OnKill(EnemyDestroyedEventData d) {
        trace->push_back(label + " kill " + std::to_string(d.exp) + "/" + std::to_string(d.coins) + "/" +
                         std::to_string(d.expWeapon));
    }
};

// Subscribes while active, as every listener of the game does.
class ActiveEar : public Ear {
public:
    // Only registers the callback; trace and label are read when it is called, so a test may fill
    // them in after add().
    void onActivate() override { EventSystem::StartListening(EventKey::PlayerDestroy, this, &Ear::OnPlain); }
    void onDeactivate() override { EventSystem::StopListening(EventKey::PlayerDestroy, this, &Ear::OnPlain); }
};

// Declares its subscriptions with its class; the engine keeps them.
class DeclaredEar : public Ear {
public:
    // Read by the condition on the GameOver subscription below; PlayerDestroy ignores it.
    bool deaf = false;
};
INK_COMPONENT_AS(DeclaredEar, EventsDeclaredEar, "EventsDeclaredEar") {
    listen(c, EventKey::PlayerDestroy, &Ear::OnPlain);
    // The condition decides whether this one subscription is made when the component activates.
    // The one above has no condition and is made regardless.
    listen(c, EventKey::GameOver, &Ear::OnString, [](const DeclaredEar& e) { return !e.deaf; });
}

class DerivedEar : public DeclaredEar {};
INK_COMPONENT_AS(DerivedEar, EventsDerivedEar, "EventsDerivedEar") {
    // Brings in the subscriptions of the base ahead of the class's own, which is why "D plain"
    // comes before "D other" in the test of derived classes.
    c.base<DeclaredEar>();
    listen(c, EventKey::PlayerDestroy, &Ear::OnOther);
}

// The bus is the only object, so the listeners in a test are just those it creates itself.
constexpr const char* kBusScene = R"({"objects": [{"name": "Bus", "components": [{"type": "EventSystem"}]}]})";
// Expected log text for a raise without payload whose key has no entry. It is compared as a whole
// line, so it must match the bus's message character for character.
constexpr const char* kNoPlainListeners = "Ну ты мудила, вызвал событие, а подписчиков на него нет...";
// Start of the message for a raise with payload; the name of the key follows it directly.
constexpr const char* kNoParamListeners = "Ну ты еблан, нет же подписчиков на событие - ";

class Events : public ink::test::SceneFixture {
protected:
    // Creates an object named after the label with one listener on it and connects it to the
    // fixture's trace. The scene owns both, so the reference is good only until the object is
    // destroyed.
    template <class T = Ear>
    T& ear(const std::string& label) {
        T& e = scene().createObject(label).add<T>();
        e.trace = &trace;
        e.label = label;
        return e;
    }
    Trace trace;
};

// A key holds its listeners with and without payload separately: A is registered both ways for
// EnemyDestroyed, yet each raise reaches only the matching form. Within a form the order of
// registration is the order of calls.
TEST_F(Events, PayloadFormsAndPlainFormAreIndependent) {
    loadSceneJson(kBusScene);
    Ear& a = ear("A");
    Ear& b = ear("B");
    EventSystem::StartListening(EventKey::EnemyDestroyed, &a, &Ear::OnKill);
    EventSystem::StartListening(EventKey::EnemyDestroyed, &b, &Ear::OnKill);
    EventSystem::StartListening(EventKey::EnemyDestroyed, &a, &Ear::OnPlain);
    EventSystem::StartListening(EventKey::GameOver, &a, &Ear::OnString);
    EventSystem::StartListening(EventKey::GameOver, &b, &Ear::OnPlain);
    EventSystem::StartListening(EventKey::DamageOnPlayer, &a, &Ear::OnFloat);
    EventSystem::StartListening(EventKey::DamageOnPlayer, &b, &Ear::OnFloatRef);

    // How a dying enemy raises its death: with the payload, then without.
    EventSystem::TriggerEvent<EnemyDestroyedEventData>(EventKey::EnemyDestroyed, EnemyDestroyedEventData(7, 3));
    EventSystem::TriggerEvent(EventKey::EnemyDestroyed);
    // The payload type is spelled out because a literal alone would be deduced as a character
    // pointer, not the std::string that the listener registered with.
    EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "GAME OVER");
    EventSystem::TriggerEvent(EventKey::GameOver);
    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 12.0f);

    EXPECT_EQ(trace, (Trace{"A kill 7/3/1", "B kill 7/3/1", "A plain", "A string GAME OVER", "B plain", "A float 12",
                            "B floatref 12"}));
    // An empty log shows that each of the five raises found an entry for its key and form.
    EXPECT_TRUE(log.lines().empty());
}

// GameOver has an entry with payload, so the raise does not count as one without subscribers. The
// listener takes a string, though, and a float does not reach it.
TEST_F(Events, OtherPayloadTypeOfARegisteredKeyCallsNobodyAndLogsNothing) {
    loadSceneJson(kBusScene);
    Ear& a = ear("A");
    EventSystem::StartListening(EventKey::GameOver, &a, &Ear::OnString);
    EventSystem::TriggerEvent<float>(EventKey::GameOver, 1.0f);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Events, UnsubscribingMatchesReceiverAndOperation) {
    loadSceneJson(kBusScene);
    Ear& a = ear("A");
    Ear& b = ear("B");
    EventSystem::StartListening(EventKey::LevelCompleted, &a, &Ear::OnPlain);
    EventSystem::StartListening(EventKey::LevelCompleted, &a, &Ear::OnOther);
    EventSystem::StartListening(EventKey::LevelCompleted, &b, &Ear::OnPlain);
    EventSystem::StartListening(EventKey::RegenHP, &a, &Ear::OnFloat);
    // Both operations take a float from the same receiver, so only the operation itself can tell
    // the two registrations apart when one is removed.
    EventSystem::StartListening(EventKey::RegenHP, &a, &Ear::OnFloatRef);

    // Freshly built callbacks, as a listener leaving on deactivation makes them.
    EventSystem::StopListening(EventKey::LevelCompleted, Callback<>(&a, &Ear::OnPlain));
    EventSystem::StopListening(EventKey::RegenHP, &a, &Ear::OnFloat);
    // Keys and forms that were never registered: nothing happens.
    EventSystem::StopListening(EventKey::StartGame, &a, &Ear::OnPlain);
    // The key is registered, but only without payload, so removing a payload form must leave the
    // plain listeners alone.
    EventSystem::StopListening(EventKey::LevelCompleted, &a, &Ear::OnString);

    EventSystem::TriggerEvent(EventKey::LevelCompleted);
    EventSystem::TriggerEvent<float>(EventKey::RegenHP, -2.0f);
    EXPECT_EQ(trace, (Trace{"A other", "B plain", "A floatref -2"}));
    EXPECT_TRUE(log.lines().empty());
}

// An entry outlives its last listener, so these raises stay silent, unlike those for keys that
// were never registered.
TEST_F(Events, KeysWhoseListenersAllLeftStayQuiet) {
    loadSceneJson(kBusScene);
    Ear& a = ear("A");
    EventSystem::StartListening(EventKey::DamageOnPlayer, &a, &Ear::OnFloat);
    EventSystem::StartListening(EventKey::UpdateRagePoint, &a, &Ear::OnPlain);
    EventSystem::StopListening(EventKey::DamageOnPlayer, &a, &Ear::OnFloat);
    EventSystem::StopListening(EventKey::UpdateRagePoint, &a, &Ear::OnPlain);
    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 5.0f);
    EventSystem::TriggerEvent(EventKey::UpdateRagePoint);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Events, RaisingKeysNeverRegisteredLogsEachTime) {
    loadSceneJson(kBusScene);
    Ear& a = ear("A");
    // Registered only without payload: the payload form still has no entry.
    EventSystem::StartListening(EventKey::EnemyDestroyed, &a, &Ear::OnPlain);
    EventSystem::TriggerEvent<EnemyDestroyedEventData>(EventKey::EnemyDestroyed, EnemyDestroyedEventData(1, 1));
    // The health bar never activated: every regeneration tick reports it.
    EventSystem::TriggerEvent<float>(EventKey::RegenHP, -1.0f);
    EventSystem::TriggerEvent<float>(EventKey::RegenHP, -1.0f);
    // The message for the plain form does not name the key, so the fourth line is compared without
    // a suffix.
    EventSystem::TriggerEvent(EventKey::StartGame);

    EXPECT_TRUE(trace.empty());
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines()[0].text, std::string(kNoParamListeners) + "EnemyDestroyed");
    EXPECT_EQ(log.lines()[1].text, std::string(kNoParamListeners) + "RegenHP");
    EXPECT_EQ(log.lines()[2].text, std::string(kNoParamListeners) + "RegenHP");
    EXPECT_EQ(log.lines()[3].text, kNoPlainListeners);
    // The four lines are logged below error level, so the error count stays at zero.
    EXPECT_EQ(log.errors(), 0u);
}

// The component activates three times, once when added and twice through setActive(true). If
// leaving failed to remove the registration, "P plain" would appear three times.
TEST_F(Events, ListenerReactivatedIsRegisteredOnce) {
    loadSceneJson(kBusScene);
    ink::Object& o = scene().createObject("Player");
    ActiveEar& e = o.add<ActiveEar>();
    e.trace = &trace;
    e.label = "P";
    o.setActive(false);
    o.setActive(true);
    o.setActive(false);
    o.setActive(true);
    EventSystem::TriggerEvent(EventKey::PlayerDestroy);
    EXPECT_EQ(trace, (Trace{"P plain"}));
}

// Subscriptions declared with the class ---------------------------------------

TEST_F(Events, DeclaredListenersAreCalledInActivationOrderLikeHandMadeOnes) {
    loadSceneJson(kBusScene);
    DeclaredEar& a = ear<DeclaredEar>("A");
    ear<ActiveEar>("B");
    DeclaredEar& c = ear<DeclaredEar>("C");
    // Clears the trace first and returns a copy, so each comparison sees the calls of one raise
    // only.
    auto raise = [&] {
        trace.clear();
        EventSystem::TriggerEvent(EventKey::PlayerDestroy);
        return trace;
    };
    EXPECT_EQ(raise(), (Trace{"A plain", "B plain", "C plain"}));

    // Reactivated: to the end of the list, once.
    a.object().setActive(false);
    EXPECT_EQ(raise(), (Trace{"B plain", "C plain"}));
    a.object().setActive(true);
    a.object().setActive(false);
    a.object().setActive(true);
    EXPECT_EQ(raise(), (Trace{"B plain", "C plain", "A plain"}));
    // Disabling just the component ends its subscription as well, while its object stays active.
    c.setEnabled(false);
    EXPECT_EQ(raise(), (Trace{"B plain", "A plain"}));
    ink::destroy(a.object());
    // Lets a frame pass so that the destruction has taken effect before the next raise.
    frames(1);
    EXPECT_EQ(raise(), (Trace{"B plain"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Events, ConditionOfADeclaredListenerIsAskedAtActivationOnly) {
    loadSceneJson(kBusScene);
    DeclaredEar& e = ear<DeclaredEar>("E");
    ink::Object& o = e.object();
    // The listener already joined with deaf false when it was created. Leaving and coming back is
    // what makes the condition be asked again.
    o.setActive(false);
    e.deaf = true;
    o.setActive(true);
    // Deaf when it came in: it does not hear, even once it no longer is.
    e.deaf = false;
    EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "1");
    EventSystem::TriggerEvent(EventKey::PlayerDestroy);
    // "1" was not heard, but PlayerDestroy has no condition, so the plain call still arrives.
    EXPECT_EQ(trace, (Trace{"E plain"}));

    // Heard when it came in: it hears until it leaves, deaf or not.
    o.setActive(false);
    o.setActive(true);
    e.deaf = true;
    EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "2");
    o.setActive(false);
    EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "3");
    // "2" arrives although deaf was set after joining, and "3" does not, since the component had
    // left by then. The trace is not cleared, so the first entry is still there.
    EXPECT_EQ(trace, (Trace{"E plain", "E string 2"}));
}

TEST_F(Events, DerivedClassJoinsAfterItsBaseAndLeavesWithIt) {
    loadSceneJson(kBusScene);
    ink::Object& o = ear<DerivedEar>("D").object();
    EventSystem::TriggerEvent(EventKey::PlayerDestroy);
    EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "x");
    EXPECT_EQ(trace, (Trace{"D plain", "D other", "D string x"}));
    trace.clear();
    // One deactivation has to remove the subscriptions of both levels, the base's and the derived
    // class's.
    o.setActive(false);
    EventSystem::TriggerEvent(EventKey::PlayerDestroy);
    EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "y");
    EXPECT_TRUE(trace.empty());
}

// Receivers held by weak reference ---------------------------------------------

TEST_F(Events, ReceiverDestroyedWithoutLeavingIsSkipped) {
    loadSceneJson(kBusScene);
    Ear& gone = ear("Gone");
    Ear& stays = ear("Stays");
    // Plain listeners that do not unsubscribe on their own, so the bus still holds registrations
    // for the first one after it is destroyed.
    for (Ear* e : {&gone, &stays}) {
        EventSystem::StartListening(EventKey::DamageOnPlayer, e, &Ear::OnFloat);
        EventSystem::StartListening(EventKey::StartGame, e, &Ear::OnPlain);
    }
    ink::destroy(gone.object());
    frames(1);
    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 4.0f);
    EventSystem::TriggerEvent(EventKey::StartGame);
    // Raises the same key a second time, to show that skipping the dead receiver leaves the rest
    // of the list working.
    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 5.0f);
    EXPECT_EQ(trace, (Trace{"Stays float 4", "Stays plain", "Stays float 5"}));
    EXPECT_TRUE(log.lines().empty());
}

TEST(EventCallback, MatchesAndCallsItsOwnReceiverOnlyWhileItLives) {
    // Deriving from ink::Handled is enough to be a receiver, so this test needs neither a scene
    // nor a component.
    struct Plain : ink::Handled {
        int calls = 0;
        int others = 0;
        void hit() { ++calls; }
        void other() { ++others; }
    };
    auto first = std::make_unique<Plain>();
    auto second = std::make_unique<Plain>();
    const Callback<> hit(first.get(), &Plain::hit);
    // Equality depends on receiver and operation, not on being the same object. That is what lets
    // StopListening() match a callback built anew.
    EXPECT_TRUE(hit == Callback<>(first.get(), &Plain::hit));
    EXPECT_FALSE(hit == Callback<>(second.get(), &Plain::hit));
    EXPECT_FALSE(hit == Callback<>(first.get(), &Plain::other));
    // The call returns true when the receiver was alive and got called.
    EXPECT_TRUE(hit());
    EXPECT_EQ(first->calls, 1);

    // The handle table hands the freed slot to the next receiver made.
    const std::uint32_t slot = first->handleIndex();
    first.reset();
    auto heir = std::make_unique<Plain>();
    // Without the reused slot the checks below would not show that an old callback can tell the
    // new receiver from the one it was made for.
    ASSERT_EQ(heir->handleIndex(), slot);
    EXPECT_TRUE(static_cast<bool>(hit));  // still set...
    EXPECT_FALSE(hit());                  // ...but calls nobody
    EXPECT_EQ(heir->calls, 0);
    // Receiver slot and operation are the same here, yet the callbacks differ, so the comparison
    // goes by more than the slot index.
    EXPECT_FALSE(hit == Callback<>(heir.get(), &Plain::hit));
}

// Lookup of the scene's bus --------------------------------------------------

TEST_F(Events, WithoutABusOperationsReportAndDoNothing) {
    loadSceneJson(R"({"objects": [{"name": "Bus", "active": false, "components": [{"type": "EventSystem"}]}]})");
    Ear& a = ear("A");
    // Leaving before any bus is known makes no lookup, so it reports nothing.
    EventSystem::StopListening(EventKey::PlayerDestroy, &a, &Ear::OnPlain);
    EventSystem::StopListening(EventKey::RegenHP, &a, &Ear::OnFloat);
    EXPECT_TRUE(log.lines().empty());

    EventSystem::StartListening(EventKey::PlayerDestroy, &a, &Ear::OnPlain);
    EventSystem::TriggerEvent(EventKey::PlayerDestroy);
    EXPECT_EQ(EventSystem::instance(), nullptr);
    EXPECT_TRUE(trace.empty());
    // An inactive bus is not found: one error per lookup, nothing else.
    EXPECT_EQ(log.errors(), 3u);
    EXPECT_EQ(log.lines().size(), 3u);
}

TEST_F(Events, DestroyedBusCountsAsAbsent) {
    loadSceneJson(kBusScene);
    Ear& a = ear("A");
    EventSystem::StartListening(EventKey::LevelCompleted, &a, &Ear::OnPlain);
    EventSystem* first = EventSystem::instance();
    ASSERT_NE(first, nullptr);

    ink::destroy(*scene().find("Bus"));
    scene().createObject("Bus 2").add<EventSystem>();
    frames(1);
    // Reads the stored reference directly, since calling instance() here would look up a bus and
    // find the new one.
    EXPECT_FALSE(EventSystem::eventSystem);
    // Leaving while no live bus is known is silent and makes no lookup.
    EventSystem::StopListening(EventKey::LevelCompleted, &a, &Ear::OnPlain);
    EXPECT_FALSE(EventSystem::eventSystem);

    // The next use finds the new bus; the old registrations went with the old one.
    EventSystem::TriggerEvent(EventKey::LevelCompleted);
    EXPECT_NE(EventSystem::instance(), nullptr);
    EXPECT_EQ(EventSystem::instance()->object().name(), "Bus 2");
    EXPECT_TRUE(trace.empty());
    // The new bus has no entry for the key, which shows that A's registration did not move over
    // from the old one.
    EXPECT_TRUE(log.contains(kNoPlainListeners));
}

// Subscriptions changed during a raise ---------------------------------------

class Meddler : public Ear {
public:
    Ear* victim = nullptr;
    Ear* newcomer = nullptr;
    // Lets only the first call raise again, so the handler cannot recurse without end.
    int raises = 0;
    void OnRaise(float) {
        trace->push_back(label);
        // Leaves itself and the later victim, brings in a newcomer, and
        // raises once more from inside the raise.
        EventSystem::StopListening(EventKey::DamageOnPlayer, this, &Meddler::OnRaise);
        EventSystem::StopListening(EventKey::DamageOnPlayer, victim, &Ear::OnFloat);
        EventSystem::StartListening(EventKey::DamageOnPlayer, newcomer, &Ear::OnFloat);
        // Runs after the changes above, so the inner raise already works on the changed list:
        // First, Last and New.
        if (++raises == 1) EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 2.0f);
    }
};

TEST_F(Events, ChangesDuringARaiseTakeEffectAtOnceForRemovalsAndNextRaiseForAdditions) {
    loadSceneJson(kBusScene);
    Ear& first = ear("First");
    Meddler& m = scene().createObject("M").add<Meddler>();
    m.trace = &trace;
    m.label = "M";
    Ear& victim = ear("Victim");
    Ear& last = ear("Last");
    Ear& newcomer = ear("New");
    m.victim = &victim;
    m.newcomer = &newcomer;
    // The order of registration matters: First is called before the changes, M makes them, and
    // Victim and Last come after it, so the outer raise has yet to reach them when the list
    // changes.
    EventSystem::StartListening(EventKey::DamageOnPlayer, &first, &Ear::OnFloat);
    EventSystem::StartListening(EventKey::DamageOnPlayer, &m, &Meddler::OnRaise);
    EventSystem::StartListening(EventKey::DamageOnPlayer, &victim, &Ear::OnFloat);
    EventSystem::StartListening(EventKey::DamageOnPlayer, &last, &Ear::OnFloat);

    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 1.0f);
    // The inner raise (2) sees the newcomer added before it began; the outer
    // raise (1) does not call it, and nobody calls the removed victim.
    EXPECT_EQ(trace, (Trace{"First float 1", "M", "First float 2", "Last float 2", "New float 2", "Last float 1"}));

    trace.clear();
    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 3.0f);
    // The changes have settled: M and Victim are gone, and New is called once, after Last, because
    // it was added at the end.
    EXPECT_EQ(trace, (Trace{"First float 3", "Last float 3", "New float 3"}));
}

}  // namespace
