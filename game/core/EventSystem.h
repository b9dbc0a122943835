// The game's publish/subscribe bus: components that must not know each
// other exchange notifications named by an EventKey, with no payload or with
// one value of a fixed type. The bus is a component on one object of the
// scene; every operation is static and reaches that one bus.
//
// A component listens while it is active, declared once with its class:
//   INK_COMPONENT(Player) {
//       listen(c, EventKey::DamageOnPlayer, &Player::Damage);
//   }
//   EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, damage);
// Anything else (a test's recorder) subscribes and leaves by hand with
// StartListening and StopListening.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/RunState.h"
#include "game/core/Callback.h"
#include "game/core/EventKey.h"
#include "game/core/GameSession.h"

namespace ink {
template <class T>
class ComponentBuilder;
}  // namespace ink

class EventSystem : public ink::Component {
public:
    // The callback lists of one key for its different payload types.
    class GenericEventBase {
    public:
        virtual ~GenericEventBase() = default;
        const void* typeTag() const { return tag_; }

    protected:
        explicit GenericEventBase(const void* tag) : tag_(tag) {}

    private:
        const void* tag_;
    };
    // Callbacks taking one T. It adds nothing to the list; it exists so that
    // the lists of one key are told apart by their exact payload type.
    template <class T>
    class GenericEvent final : public GenericEventBase, public CallbackList<T> {
    public:
        static constexpr char kTag = 0;
        GenericEvent() : GenericEventBase(&kTag) {}
    };

    EventSystem() = default;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<EventSystem> eventSystem{};
    };
    // The bus found in the scene; empty until first looked up.
    static constexpr ink::SessionValue<&ScenePart::eventSystem> eventSystem{};

    // The bus of the current scene, looked up on first use; nullptr (and an
    // error in the log) when the scene has none.
    static EventSystem* instance();

    static void StartListening(EventKey eventName, const Callback<>& callback);
    // Room in a key's list from its first listener on.
    static constexpr std::size_t kRoomForListeners = 32;
    template <class T>
    static void StartListening(EventKey eventName, const Callback<T>& callback);
    static void StopListening(EventKey eventName, const Callback<>& callback);
    template <class T>
    static void StopListening(EventKey eventName, const Callback<T>& callback);

    static void TriggerEvent(EventKey eventName);
    // The payload type is always spelled out (TriggerEvent<float>), so that
    // a literal 5 or "GAME OVER" cannot raise an event of a type nobody
    // listens to.
    template <class T>
    static void TriggerEvent(EventKey eventName, const std::type_identity_t<T>& arg);

    // Shorthands that build the callback from a receiver and its operation;
    // the payload type follows from the operation's parameter.
    template <class R, class C>
    static void StartListening(EventKey eventName, R* receiver, void (C::*op)()) {
        StartListening(eventName, Callback<>(receiver, op));
    }
    template <class R, class C, class P>
    static void StartListening(EventKey eventName, R* receiver, void (C::*op)(P)) {
        StartListening<std::remove_cvref_t<P>>(eventName, Callback<std::remove_cvref_t<P>>(receiver, op));
    }
    template <class R, class C>
    static void StopListening(EventKey eventName, R* receiver, void (C::*op)()) {
        StopListening(eventName, Callback<>(receiver, op));
    }
    template <class R, class C, class P>
    static void StopListening(EventKey eventName, R* receiver, void (C::*op)(P)) {
        StopListening<std::remove_cvref_t<P>>(eventName, Callback<std::remove_cvref_t<P>>(receiver, op));
    }

private:
    struct PlainEntry {
        EventKey key;
        CallbackList<> callbacks;
    };
    struct ParamEntry {
        EventKey key;
        std::vector<std::unique_ptr<GenericEventBase>> lists;
    };

    // The live bus, without looking one up.
    static EventSystem* known();
    void Init();
    PlainEntry* findPlain(EventKey key);
    ParamEntry* findParam(EventKey key);
    static void reportNoParamListeners(EventKey key);

    // Entries are never removed, and live behind pointers, so a raise keeps
    // its entry while callbacks register new keys. A copy of the bus starts
    // with no registrations.
    ink::RunState<std::vector<std::unique_ptr<PlainEntry>>> events;
    ink::RunState<std::vector<std::unique_ptr<ParamEntry>>> eventsWithParam;
    ink::RunState<bool> initialised_;
};

template <class T>
void EventSystem::StartListening(EventKey eventName, const Callback<T>& callback) {
    EventSystem* bus = instance();
    if (!bus) return;
    ParamEntry* entry = bus->findParam(eventName);
    if (!entry) {
        auto list = std::make_unique<GenericEvent<T>>();
        list->add(callback);
        auto e = std::make_unique<ParamEntry>();
        e->key = eventName;
        e->lists.push_back(std::move(list));
        bus->eventsWithParam.push_back(std::move(e));
        return;
    }
    for (auto& list : entry->lists)
        if (list->typeTag() == &GenericEvent<T>::kTag) {
            static_cast<GenericEvent<T>&>(*list).add(callback);
            return;
        }
    auto list = std::make_unique<GenericEvent<T>>();
    list->add(callback);
    entry->lists.push_back(std::move(list));
}

template <class T>
void EventSystem::StopListening(EventKey eventName, const Callback<T>& callback) {
    EventSystem* bus = known();
    if (!bus) return;
    ParamEntry* entry = bus->findParam(eventName);
    if (!entry) return;
    for (auto& list : entry->lists)
        if (list->typeTag() == &GenericEvent<T>::kTag) static_cast<GenericEvent<T>&>(*list).remove(callback);
}

template <class T>
void EventSystem::TriggerEvent(EventKey eventName, const std::type_identity_t<T>& arg) {
    EventSystem* bus = instance();
    if (!bus) return;
    ParamEntry* entry = bus->findParam(eventName);
    if (!entry) {
        reportNoParamListeners(eventName);
        return;
    }
    // By index: a callback may add a list for another payload type.
    for (std::size_t i = 0; i < entry->lists.size(); ++i) {
        GenericEventBase* list = entry->lists[i].get();
        if (list->typeTag() == &GenericEvent<T>::kTag) static_cast<GenericEvent<T>*>(list)->invoke(arg);
    }
}

// Inside a class's INK_COMPONENT description: its components listen to the
// event with `op` while they are active. The engine subscribes right after
// onActivate and leaves right before onDeactivate (see Component.h), so
// listeners are called in the order they were activated, as a subscription
// made at the end of onActivate would be. With `when`, a component joins
// only if it holds at that activation; leaving asks nothing, as leaving a
// list one never joined does nothing.
template <class T, class C, class... P>
void listen(ink::ComponentBuilder<T>& c, EventKey eventName, void (C::*op)(P...),
            std::type_identity_t<bool (*)(const T&)> when = nullptr) {
    c.whileActive(
        [eventName, op, when](T& r) {
            if (!when || when(r)) EventSystem::StartListening(eventName, &r, op);
        },
        [eventName, op](T& r) { EventSystem::StopListening(eventName, &r, op); });
}
