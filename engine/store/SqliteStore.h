// The settings store on disk: one SQLite database per user in the data
// folder. Writes are held in memory (and read back from there) until
// flush(), which commits them in one transaction.
//
// One writer per folder: whoever opens a store to write holds the folder's
// FolderLock first (the game for its run, `save import` for its moment).
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>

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

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    void remove(std::string_view key) override;
    bool flush() override;
    bool replaceAll(const std::vector<StoredEntry>& entries) override;

    // Called after every commit that reached the database file, on the
    // thread that made it; null for none. Where the folder is not the
    // disk's own (the browser's in-memory one) this is where it is copied
    // out, so that what was committed lasts.
    static void setCommitListener(void (*listener)());

private:
    SqliteStore() = default;
    bool openFile(std::string* why);
    bool loadAll(std::string* why);
    void closeDb();
    void touch(std::string_view key);

    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    // Prepared once: a flush of one key is mostly its commit.
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    std::set<std::string, std::less<>> dirty_;
};

}  // namespace ink
