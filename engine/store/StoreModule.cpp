#include "engine/store/StoreModule.h"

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

StoreModule::StoreModule(const std::string& dataDir) : store_(SqliteStore::open(resolveDataDir(dataDir))) {}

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
