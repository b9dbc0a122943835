#include "engine/store/StoreModule.h"

#include "engine/log/Log.h"
#include "engine/scene/StaticState.h"
#include "engine/store/SqliteStore.h"

namespace ink {

namespace {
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

SettingsStore& settings() {
    if (Engine* e = Engine::currentOrNull())
        if (auto* m = e->module<StoreModule>()) return m->store();
    return fallbackStore();
}

}  // namespace ink
