// The store of the running engine, as an engine module, so that game code
// reaches it through ink::settings() without knowing where it lives.
#pragma once

#include <memory>

#include "engine/runtime/Engine.h"
#include "engine/store/FolderLock.h"
#include "engine/store/SettingsStore.h"

namespace ink {

class StoreModule : public EngineModule {
public:
    // Takes a store that is already open (tests pass a MemoryStore).
    explicit StoreModule(std::unique_ptr<SettingsStore> store);
    // Locks `dataDir` and opens the SQLite store in it; an empty string
    // means the user's data folder ($XDG_DATA_HOME/inkblade, else
    // ~/.local/share/inkblade). A folder that cannot hold a save, or one
    // that another game holds, gives a memory store and one error.
    explicit StoreModule(const std::string& dataDir);
    // Opens the SQLite store in the folder of a lock already taken, and
    // holds the lock until the store is closed.
    explicit StoreModule(FolderLock lock);
    // Quitting flushes, so unflushed writes ("level", "CurrentWave") survive
    // a normal exit.
    ~StoreModule() override;

    SettingsStore& store() { return *store_; }
    // Where the game's reads and writes go: the store, or once the run's
    // content has a fault, a copy in memory that is never made durable, so
    // that progress made on broken content never reaches the save.
    SettingsStore& current(const Engine& engine);

    // The window lost (false) or gained focus. Losing it flushes: a phone
    // may kill a game in the background without telling it.
    void focusChanged(bool focused) override;
    void sceneUnloading(Scene&) override;

private:
    // Declared first so that it is let go last, after the closing flush.
    FolderLock lock_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<MemoryStore> quarantine_;
};

// The running engine's store. With no StoreModule attached (most tests) a
// memory store that every new engine and test starts empty.
SettingsStore& settings();

}  // namespace ink
