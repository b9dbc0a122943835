#include "engine/store/StoreModule.h"

#include "engine/log/Log.h"
#include "engine/scene/StaticState.h"
#include "engine/store/SqliteStore.h"

namespace ink {

namespace {
// Reads and writes as a store does, but no flush succeeds: whoever saves
// hears that the progress was not kept.
class Quarantine final : public MemoryStore {
protected:
    bool commit() override {
        MemoryStore::commit();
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

StoreModule::StoreModule(const std::string& dataDir)
    : StoreModule(FolderLock::take(resolveDataDir(dataDir), FolderLock::Holder::Game)) {}

StoreModule::StoreModule(FolderLock lock) : lock_(std::move(lock)) {
    if (lock_.held()) {
        store_ = SqliteStore::open(lock_.folder());
        return;
    }
    // Without the folder nothing may be written there: another game's
    // progress would be overwritten by ours.
    log::error("settings store: " + lock_.why() + "; the game goes on without saving progress");
    store_ = std::make_unique<MemoryStore>();
}

StoreModule::~StoreModule() { store_->flush(); }

void StoreModule::focusChanged(bool focused) {
    if (!focused) store_->flush();
}

void StoreModule::sceneUnloading(Scene&) { store_->flush(); }

SettingsStore& StoreModule::current(const Engine& engine) {
    if (!quarantine_ && !engine.contentFaulted()) return *store_;
    if (!quarantine_) {
        // What was written before the fault is kept; from here on the real
        // store hears nothing more, so its later flushes are harmless.
        store_->flush();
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
