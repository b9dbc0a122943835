// The settings store on disk: one SQLite database per user in the data
// folder. Writes are held in memory (and read back from there) until
// flush(), which hands them to the store's writer thread as one
// transaction: the game's thread never waits for the disk's sync, and a
// kill loses at most what was handed over in the moments before it, never a
// commit. Without threads (the web build) flush() commits on the spot.
//
// One writer per folder: whoever opens a store to write holds the folder's
// FolderLock first (the game for its run, `save import` for its moment).
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ink {

// $XDG_DATA_HOME/inkblade when XDG_DATA_HOME is set to an absolute path,
// else $HOME/.local/share/inkblade; `overrideDir` (--data-dir) wins when not
// empty. Empty when no folder can be named (no HOME).
std::filesystem::path resolveDataDir(const std::string& overrideDir);

class SqliteStore final : public MemoryStore {
public:
    static constexpr const char* kFileName = "settings.db";

    // Opens, creating the folder and the file when missing. Never fails: a
    // damaged file, or a log found without its database, is set aside under
    // a new name and the store starts empty; a folder that cannot be used
    // gives a store that keeps values in memory only (saving() is false).
    // Either way one error is logged. The caller holds the folder's lock.
    static std::unique_ptr<SqliteStore> open(const std::filesystem::path& folder);
    // Reads the store as it stands, with no lock and without changing a
    // file: while a game runs, or in a folder that cannot be written.
    // Nothing it holds can be flushed. Null, and `why`, when the store
    // cannot be read (it is damaged, or its log cannot be replayed here); a
    // folder with no store gives an empty one.
    static std::unique_ptr<SqliteStore> openReadOnly(const std::filesystem::path& folder, std::string* why);
    ~SqliteStore() override;

    // False when nothing reaches disk (no usable folder or file, or a
    // store opened to read only).
    bool saving() const { return db_ != nullptr && !readOnly_; }
    const std::filesystem::path& file() const { return file_; }
    // Where a damaged file (or a log without its database) was moved to;
    // empty when none was.
    const std::filesystem::path& setAside() const { return setAside_; }
    // Writes not yet flushed.
    std::size_t pending() const { return dirty_.size(); }
    // Waits until every flush so far is committed, or its commit failed;
    // true when all are on disk. Opening a store of the same folder in this
    // process waits too, so a second look always sees what was flushed.
    bool settle();

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;
    bool replaceAll(const std::vector<StoredEntry>& entries) override;

    // One key's write as the writer applies it: a value, or its removal.
    struct Write {
        std::string key;
        StoredValue value;
        bool erase = false;
    };
    // Flushes handed over together; cleared batches keep their room.
    struct Batch {
        std::vector<Write> writes;
        std::size_t used = 0;
        bool clearFirst = false;
    };
    class Writer;

protected:
    bool commit() override;

private:
    SqliteStore() = default;
    static std::unique_ptr<SqliteStore> openForWriting(const std::filesystem::path& folder);
    static void settleWriters(const std::filesystem::path& file);
    bool openFile(std::string* why);
    bool loadAll(std::string* why);
    void closeDb();
    void touch(std::string_view key);
    void forgetDirty();
    void startWriter();

    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    std::set<std::string, std::less<>> dirty_;
    // The nodes of keys committed, kept for the next keys touched.
    std::vector<std::set<std::string, std::less<>>::node_type> spareKeys_;
    // Once started it owns db_: the game's thread no longer touches it.
    std::unique_ptr<Writer> writer_;
};

// Called after every commit that reached the file, on the thread that made
// it. The web build syncs its saved files from here.
void setStoreCommitHook(void (*hook)());

}  // namespace ink
