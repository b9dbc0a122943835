#include "engine/store/StoreModule.h"

#include "engine/log/Log.h"
#include "engine/scene/StaticState.h"
#include "engine/store/SqliteStore.h"

namespace ink {

namespace {
// Reads and writes as a store does, but no flush succeeds: whoever saves
// hears that the progress was not kept.
class Quarantine final : public MemoryStore {
public:
    bool flush() override {
        MemoryStore::flush();
        return false;
    }
};

MemoryStore& fallbackStore() {
    static MemoryStore store;
    return store;
}
}  // namespace

INK_STATIC_RESET(StoreFallback) { fallbackStore() = MemoryStore{}; }

StoreModule::StoreModule(std::unique_ptr<SettingsStore> store) : store_(std::move(store)) {
    if (!store_) store_ = std::make_unique<MemoryStore>();
}

StoreModule::StoreModule(const std::string& dataDir) : store_(SqliteStore::open(resolveDataDir(dataDir))) {}

StoreModule::~StoreModule() { flushUnlessFaulted(); }

void StoreModule::flushUnlessFaulted() {
    // Writes still pending when the fault came may already come from the
    // broken content; they are dropped with the rest.
    const Engine* e = Engine::currentOrNull();
    if (quarantine_ || (e && e->contentFaulted())) {
        if (!toldNotSaved_) log::info("progress is not saved: the content of this run has a fault");
        toldNotSaved_ = true;
        return;
    }
    store_->flush();
}

void StoreModule::focusChanged(bool focused) {
    if (!focused) flushUnlessFaulted();
}

void StoreModule::sceneUnloading(Scene&) { flushUnlessFaulted(); }

SettingsStore& StoreModule::current(const Engine& engine) {
    if (!quarantine_ && !engine.contentFaulted()) return *store_;
    if (!quarantine_) {
        quarantine_ = std::make_unique<Quarantine>();
        quarantine_->replaceAll(store_->entries());
    }
    return *quarantine_;
}

SettingsStore& settings() {
    if (Engine* e = Engine::currentOrNull())
        if (auto* m = e->module<StoreModule>()) return m->current(*e);
    return fallbackStore();
}

}  // namespace ink
