#include "game/core/EventSystem.h"

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"

INK_COMPONENT(EventSystem) {}

EventSystem* EventSystem::known() { return eventSystem.get(); }

EventSystem* EventSystem::instance() {
    if (EventSystem* bus = eventSystem.get()) return bus;
    ink::Engine* engine = ink::Engine::currentOrNull();
    EventSystem* found = engine ? engine->scene().findFirst<EventSystem>() : nullptr;
    // A failed search stores an empty reference, so the next call searches, and reports, again.
    eventSystem = found;
    if (!found) {
        ink::log::error("В сцене должен быть ровно один активный объект с компонентом EventSystem");
        return nullptr;
    }
    found->Init();
    return found;
}

void EventSystem::Init() {
    if (initialised_) return;
    initialised_ = true;
    // EventKey names 12 kinds and each has at most one entry per list, so 16 places are enough
    // without regrowth.
    events.reserve(16);
    eventsWithParam.reserve(16);
}

EventSystem::PlainEntry* EventSystem::findPlain(EventKey key) {
    for (auto& e : events)
        if (e->key == key) return e.get();
    return nullptr;
}

EventSystem::ParamEntry* EventSystem::findParam(EventKey key) {
    for (auto& e : eventsWithParam)
        if (e->key == key) return e.get();
    return nullptr;
}

void EventSystem::StartListening(EventKey eventName, const Callback<>& callback) {
    EventSystem* bus = instance();
    if (!bus) return;
    if (PlainEntry* entry = bus->findPlain(eventName)) {
        entry->callbacks.add(callback);
        return;
    }
    auto entry = std::make_unique<PlainEntry>();
    entry->key = eventName;
    // Every enemy of a wave listens, and a raise leaves the slots of those
    // that left until it ends: room for a crowd, taken with the first.
    entry->callbacks.reserve(kRoomForListeners);
    entry->callbacks.add(callback);
    bus->events.push_back(std::move(entry));
}

void EventSystem::StopListening(EventKey eventName, const Callback<>& callback) {
    // While the scene is torn down the bus may already be gone; listeners
    // leaving then must not look up (or report) a bus.
    EventSystem* bus = known();
    if (!bus) return;
    if (PlainEntry* entry = bus->findPlain(eventName)) entry->callbacks.remove(callback);
}

void EventSystem::TriggerEvent(EventKey eventName) {
    EventSystem* bus = instance();
    if (!bus) return;
    // An entry outlives its last callback, so the message below appears only for a key that has
    // had no plain subscription on this bus.
    if (PlainEntry* entry = bus->findPlain(eventName)) {
        entry->callbacks.invoke();
        return;
    }
    ink::log::info("Ну ты мудила, вызвал событие, а подписчиков на него нет...");
}

void EventSystem::reportNoParamListeners(EventKey key) {
    ink::log::info("Ну ты еблан, нет же подписчиков на событие - " + ink::enumName(key));
}
