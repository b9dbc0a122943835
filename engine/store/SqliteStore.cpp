#include "engine/store/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <system_error>

#include <stdlib.h>

#if !defined(__EMSCRIPTEN__) && !defined(INK_STORE_SYNC_COMMITS)
#define INK_STORE_WRITER_THREAD 1
#include <condition_variable>
#include <thread>
#endif

#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace ink {

namespace {

// Values carry their type beside them, so a read of the wrong type can give
// the default instead of a converted value.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS settings("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK(type IN (0, 1, 2)),"
    " value NOT NULL)";

constexpr const char* kUpsert = "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";

struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    explicit operator bool() const { return s != nullptr; }
};

bool exec(sqlite3* db, const char* sql, std::string* why = nullptr) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK && why) *why = msg ? msg : sqlite3_errstr(rc);
    sqlite3_free(msg);
    return rc == SQLITE_OK;
}

// A damaged file, as opposed to a folder or disk we cannot use.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool bindValue(sqlite3_stmt* s, const std::string& key, const StoredValue& v) {
    if (sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) != SQLITE_OK) return false;
    if (sqlite3_bind_int(s, 2, static_cast<int>(v.index())) != SQLITE_OK) return false;
    int rc = SQLITE_OK;
    if (auto* i = std::get_if<int>(&v))
        rc = sqlite3_bind_int(s, 3, *i);
    else if (auto* f = std::get_if<float>(&v))
        rc = sqlite3_bind_double(s, 3, static_cast<double>(*f));
    else {
        const auto& str = std::get<std::string>(v);
        rc = sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
    }
    return rc == SQLITE_OK;
}

bool stepDone(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

// The first free name beside `file` for keeping a damaged copy; an existing
// file is never replaced.
fs::path freeAsideName(const fs::path& file) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        fs::path p = file;
        p += n == 1 ? ".damaged" : ".damaged-" + std::to_string(n);
        if (!fs::exists(p, ec) && !fs::exists(fs::path(p) += "-wal", ec)) return p;
    }
}

}  // namespace

fs::path resolveDataDir(const std::string& overrideDir) {
    if (!overrideDir.empty()) return fs::path(overrideDir);
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (xdg && *xdg == '/') return fs::path(xdg) / "inkblade";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "inkblade";
    return {};
}

namespace {

std::atomic<void (*)()> commitHook{nullptr};

// Applies batches to the file, each batch whole. Runs on the writer thread,
// or on the game's where there is none.
class Committer {
public:
    explicit Committer(sqlite3* db) : db_(db) {}
    ~Committer() { close(); }
    // The last connection's close checkpoints the log into the file and
    // syncs it: the writer does that too, on its own thread.
    void close() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(delete_);
        upsert_ = delete_ = nullptr;
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    Committer(const Committer&) = delete;
    Committer& operator=(const Committer&) = delete;

    // Several batches in one transaction: each is whole in it, and the
    // disk syncs once for all of them.
    bool apply(SqliteStore::Batch* const* batches, std::size_t count) {
        if (!upsert_ && sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK) return false;
        if (!delete_ && sqlite3_prepare_v2(db_, kDelete, -1, &delete_, nullptr) != SQLITE_OK) return false;
        if (!exec(db_, "BEGIN IMMEDIATE")) return false;
        bool ok = true;
        for (std::size_t b = 0; ok && b < count; ++b) {
            const SqliteStore::Batch& batch = *batches[b];
            if (batch.clearFirst) ok = exec(db_, "DELETE FROM settings");
            for (std::size_t i = 0; ok && i < batch.used; ++i) {
                const SqliteStore::Write& w = batch.writes[i];
                if (!w.erase)
                    ok = bindValue(upsert_, w.key, w.value) && stepDone(upsert_);
                else
                    ok = sqlite3_bind_text(delete_, 1, w.key.data(), static_cast<int>(w.key.size()), SQLITE_STATIC) ==
                             SQLITE_OK &&
                         stepDone(delete_);
            }
        }
        if (ok && exec(db_, "COMMIT")) {
            if (auto hook = commitHook.load()) hook();
            return true;
        }
        exec(db_, "ROLLBACK");
        return false;
    }

private:
    sqlite3* db_;
    // Prepared once: a flush of one key is mostly its commit.
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

}  // namespace

void setStoreCommitHook(void (*hook)()) { commitHook.store(hook); }

// Batches wait in order; the writer takes all that wait and commits them
// together. A commit that fails (a full disk) keeps its batches first in
// line, and the next flush tries them again, as a flush always did.
class SqliteStore::Writer {
public:
    explicit Writer(sqlite3* db) : committer_(db) {
        // Batches with room for a kill's or a level's writes, made while
        // the store opens: the commits of a fight take no memory, even with
        // a dozen of them queued behind a slow disk (four were used up by a
        // run of kills on a busy machine).
        constexpr int kBatches = 16, kWrites = 32;
        all_.reserve(kBatches * 2);
        free_.reserve(kBatches * 2);
        // A slow disk lets several wait at once: the queue has room for
        // them from the start too.
        queue_.reserve(kBatches * 2);
        taken_.reserve(kBatches * 2);
        for (int i = 0; i < kBatches; ++i) {
            auto b = std::make_unique<Batch>();
            b->writes.resize(kWrites);
            for (Write& w : b->writes) {
                w.key.reserve(64);
                std::get<std::string>(w.value = std::string()).reserve(256);
            }
            free_.push_back(b.get());
            all_.push_back(std::move(b));
        }
#ifdef INK_STORE_WRITER_THREAD
        thread_ = std::thread([this] { run(); });
#endif
    }
    ~Writer() {
#ifdef INK_STORE_WRITER_THREAD
        {
            std::lock_guard<std::mutex> lock(m_);
            stopping_ = true;
            retry_ = true;
        }
        wake_.notify_all();
        thread_.join();
#endif
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // A cleared batch to fill, with the room an earlier one left.
    Batch* take() {
        std::lock_guard<std::mutex> lock(m_);
        if (free_.empty()) {
            all_.push_back(std::make_unique<Batch>());
            return all_.back().get();
        }
        Batch* b = free_.back();
        free_.pop_back();
        return b;
    }

    // Hands `batch` over; false when the last commit failed (its writes and
    // these are still queued and go with the next try).
    bool submit(Batch* batch) {
#ifdef INK_STORE_WRITER_THREAD
        bool failing;
        {
            std::lock_guard<std::mutex> lock(m_);
            queue_.push_back(batch);
            retry_ = true;
            failing = failing_;
        }
        wake_.notify_one();
        return !failing;
#else
        std::lock_guard<std::mutex> lock(m_);
        queue_.push_back(batch);
        return commitQueued();
#endif
    }

    // Commits `batch` and everything before it, and waits for that; a batch
    // that could not be committed is taken back, never tried again.
    bool commitNow(Batch* batch) {
        submit(batch);
        if (settle()) return true;
        std::lock_guard<std::mutex> lock(m_);
        auto it = std::find(queue_.begin(), queue_.end(), batch);
        if (it != queue_.end()) {
            queue_.erase(it);
            recycle(batch);
        }
        return false;
    }

    // Everything submitted committed (true) or its latest try failed.
    bool settle() {
        std::unique_lock<std::mutex> lock(m_);
#ifdef INK_STORE_WRITER_THREAD
        idle_.wait(lock, [this] { return !busy_ && (queue_.empty() || (failing_ && !retry_)); });
#endif
        return queue_.empty();
    }

private:
    // Commits what waits, with m_ held by the caller only where there is no
    // thread; the thread lets go of it while the disk works.
    bool commitQueued() {
        taken_.assign(queue_.begin(), queue_.end());
        const bool ok = committer_.apply(taken_.data(), taken_.size());
        finish(ok);
        if (!ok) taken_.clear();
        return ok;
    }
    void finish(bool ok) {
        failing_ = !ok;
        if (!ok) return;
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken_.size()));
        for (Batch* b : taken_) recycle(b);
        taken_.clear();
    }
    void recycle(Batch* b) {
        b->used = 0;
        b->clearFirst = false;
        free_.push_back(b);
    }

#ifdef INK_STORE_WRITER_THREAD
    void run() {
        commitUntilStopped();
        committer_.close();
    }
    void commitUntilStopped() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || (retry_ && !queue_.empty()); });
            if (queue_.empty()) {
                if (stopping_) return;
                continue;
            }
            retry_ = false;
            busy_ = true;
            taken_.assign(queue_.begin(), queue_.end());
            lock.unlock();
            const bool ok = committer_.apply(taken_.data(), taken_.size());
            lock.lock();
            busy_ = false;
            finish(ok);
            if (!ok) taken_.clear();
            idle_.notify_all();
            // Closing with a commit that keeps failing gives up after one
            // more try: the writes are lost, as a failed flush says.
            if (!ok && stopping_ && !retry_) return;
        }
    }
#endif

    Committer committer_;
    std::mutex m_;
    std::vector<Batch*> queue_;
    std::vector<Batch*> taken_;
    std::vector<Batch*> free_;
    std::vector<std::unique_ptr<Batch>> all_;
    bool failing_ = false;
#ifdef INK_STORE_WRITER_THREAD
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool retry_ = false;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
#endif
};

namespace {
// The stores open to write in this process, so that another look at the
// same file here waits for their queued commits first.
std::mutex liveMutex;
std::vector<SqliteStore*> liveStores;
}  // namespace

SqliteStore::~SqliteStore() {
    flush();
    if (writer_) {
        {
            std::lock_guard<std::mutex> lock(liveMutex);
            liveStores.erase(std::find(liveStores.begin(), liveStores.end(), this));
        }
        // The writer commits what is queued, then closes the file it owns.
        writer_.reset();
        db_ = nullptr;
    }
    closeDb();
}

void SqliteStore::closeDb() {
    if (db_ && !writer_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteStore::settleWriters(const fs::path& file) {
    std::lock_guard<std::mutex> lock(liveMutex);
    for (SqliteStore* s : liveStores)
        if (s->file_ == file) s->settle();
}

void SqliteStore::startWriter() {
    if (!db_ || readOnly_ || writer_) return;
    writer_ = std::make_unique<Writer>(db_);
    // Room for the keys a commit gives back, and a few keys made ahead with
    // room for a long name: the first frame that changes more keys than any
    // before it (a kill as a wave is stored) takes one of these.
    spareKeys_.reserve(64);
    std::set<std::string, std::less<>> made;
    for (char c = 'a'; c < 'a' + 8; ++c) {
        std::string key;
        key.reserve(64);
        key.push_back(c);
        made.insert(std::move(key));
    }
    while (!made.empty()) spareKeys_.push_back(made.extract(made.begin()));
    std::lock_guard<std::mutex> lock(liveMutex);
    liveStores.push_back(this);
}

bool SqliteStore::settle() { return !writer_ || writer_->settle(); }

void SqliteStore::touch(std::string_view key) {
    if (dirty_.find(key) != dirty_.end()) return;
    if (spareKeys_.empty()) {
        dirty_.emplace(key);
        return;
    }
    // A key from the last commit's room: a kill that writes its weapon's
    // record takes no memory for saying so.
    auto node = std::move(spareKeys_.back());
    spareKeys_.pop_back();
    node.value().assign(key);
    dirty_.insert(std::move(node));
}

void SqliteStore::forgetDirty() {
    while (!dirty_.empty()) spareKeys_.push_back(dirty_.extract(dirty_.begin()));
}

void SqliteStore::setInt(std::string_view key, int value) {
    MemoryStore::setInt(key, value);
    touch(key);
}
void SqliteStore::setFloat(std::string_view key, float value) {
    MemoryStore::setFloat(key, value);
    touch(key);
}
void SqliteStore::setString(std::string_view key, std::string_view value) {
    MemoryStore::setString(key, value);
    touch(key);
}
void SqliteStore::remove(std::string_view key) {
    MemoryStore::remove(key);
    touch(key);
}

// Opens file_ to write, creating it. `why` says what is wrong when it fails.
bool SqliteStore::openFile(std::string* why) {
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeDb();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // `inkblade save show` may read while the game commits.
    sqlite3_busy_timeout(db_, 2000);
    return true;
}

bool SqliteStore::loadAll(std::string* why) {
    Stmt q(db_, "SELECT key, type, value FROM settings");
    if (!q) {
        *why = sqlite3_errmsg(db_);
        return false;
    }
    std::map<std::string, StoredValue, std::less<>> loaded;
    int rc;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(q.s, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k), static_cast<std::size_t>(sqlite3_column_bytes(q.s, 0)));
        int type = sqlite3_column_int(q.s, 1);
        int col = sqlite3_column_type(q.s, 2);
        // Rows that this code could not have written (edited by hand) are
        // left out rather than guessed at.
        if (type == 0 && col == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(q.s, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) continue;
            loaded.emplace(std::move(key), static_cast<int>(v));
        } else if (type == 1 && (col == SQLITE_FLOAT || col == SQLITE_INTEGER)) {
            loaded.emplace(std::move(key), static_cast<float>(sqlite3_column_double(q.s, 2)));
        } else if (type == 2 && col == SQLITE_TEXT) {
            const unsigned char* t = sqlite3_column_text(q.s, 2);
            loaded.emplace(std::move(key), std::string(reinterpret_cast<const char*>(t),
                                                       static_cast<std::size_t>(sqlite3_column_bytes(q.s, 2))));
        }
    }
    if (rc != SQLITE_DONE) {
        *why = sqlite3_errmsg(db_);
        return false;
    }
    values_ = std::move(loaded);
    return true;
}

namespace {

enum class OpenOutcome { Ok, Damaged, Unusable };

OpenOutcome failed(sqlite3* db, int rc, std::string* why) {
    *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return isDamage(rc) ? OpenOutcome::Damaged : OpenOutcome::Unusable;
}

// The integrity check alone: all a reader needs before it trusts the file.
OpenOutcome checkIntegrity(sqlite3* db, std::string* why) {
    Stmt check(db, "PRAGMA integrity_check");
    if (!check) return failed(db, sqlite3_errcode(db), why);
    int rc = sqlite3_step(check.s);
    if (rc != SQLITE_ROW) return failed(db, rc, why);
    const unsigned char* first = sqlite3_column_text(check.s, 0);
    std::string verdict = first ? reinterpret_cast<const char*>(first) : "";
    if (verdict != "ok") {
        *why = "integrity check: " + verdict;
        return OpenOutcome::Damaged;
    }
    return OpenOutcome::Ok;
}

// Everything after the file is open: durability settings, schema, the
// integrity check. Damage and an unusable disk are told apart here.
OpenOutcome prepare(sqlite3* db, std::string* why) {
    // WAL: a commit appends to the log and syncs it once; the database file
    // is only rewritten at checkpoints, which are synced too. FULL makes the
    // commit wait for that sync, so a flush that returned survives a power
    // cut, not only a crash of the game.
    //
    // In the browser the folder is in memory and copied to IndexedDB after
    // commits (setStoreCommitHook), between two of them, each file whole.
    // There the database file must hold the whole store on its own at every
    // such moment: a rollback journal exists only inside a transaction,
    // while a log and its database, copied apart, could disagree.
#ifdef __EMSCRIPTEN__
    Stmt mode(db, "PRAGMA journal_mode=DELETE");
#else
    Stmt mode(db, "PRAGMA journal_mode=WAL");
#endif
    if (!mode) return failed(db, sqlite3_errcode(db), why);
    int rc = sqlite3_step(mode.s);
    if (rc != SQLITE_ROW) return failed(db, rc, why);
    if (!exec(db, "PRAGMA synchronous=FULL", why)) return OpenOutcome::Unusable;

    OpenOutcome checked = checkIntegrity(db, why);
    if (checked != OpenOutcome::Ok) return checked;
    if (!exec(db, kSchema, why)) return failed(db, sqlite3_errcode(db), why);
    return OpenOutcome::Ok;
}

bool holdsBytes(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0 && !ec;
}

// No file, or one that a kill left before the first write: SQLite takes a
// zero-length file for a new database, and so does the store.
bool noDatabase(const fs::path& file) { return !holdsBytes(file); }

fs::path sideFile(const fs::path& file, const char* suffix) { return fs::path(file) += suffix; }

// SQLite URIs escape what would end the path or start a parameter.
std::string fileUri(const fs::path& file, const char* params) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + params;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const fs::path& folder) {
    settleWriters(folder / kFileName);
    std::unique_ptr<SqliteStore> store = openForWriting(folder);
    store->startWriter();
    return store;
}

std::unique_ptr<SqliteStore> SqliteStore::openForWriting(const fs::path& folder) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    const std::string noSave = "; the game goes on without saving progress";
    if (folder.empty()) {
        log::error("settings store: no data folder (neither XDG_DATA_HOME nor HOME is set)" + noSave);
        return store;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        log::error("settings store: cannot create the data folder " + folder.string() + " (" +
                   (ec ? ec.message() : std::string("not a folder")) + ")" + noSave);
        return store;
    }
    store->file_ = folder / kFileName;
    const fs::path wal = sideFile(store->file_, "-wal");

    // SQLite deletes a log it finds beside an empty or missing database: the
    // writes in it would be lost without a word. They are kept aside like a
    // damaged file instead, where someone can still get them back.
    std::string orphanNote;
    if (noDatabase(store->file_) && holdsBytes(wal)) {
        const fs::path base = freeAsideName(store->file_);
        const fs::path aside = sideFile(base, "-wal");
        fs::rename(wal, aside, ec);
        if (ec) {
            log::error("settings store: " + wal.string() +
                       " holds writes without their database and could not be moved aside (" + ec.message() + ")" +
                       noSave);
            return store;
        }
        // The index belongs to the log that has gone.
        fs::path shm = sideFile(store->file_, "-shm");
        if (fs::exists(shm, ec)) fs::rename(shm, sideFile(base, "-shm"), ec);
        store->setAside_ = aside;
        orphanNote =
            "settings store: " + wal.string() + " was found without its database; it is kept as " + aside.string();
    }

    std::string why;
    OpenOutcome outcome = OpenOutcome::Unusable;
    if (store->openFile(&why)) {
        outcome = prepare(store->db_, &why);
        if (outcome == OpenOutcome::Ok && !store->loadAll(&why))
            outcome = isDamage(sqlite3_extended_errcode(store->db_)) ? OpenOutcome::Damaged : OpenOutcome::Unusable;
    }
    if (outcome == OpenOutcome::Ok) {
        if (!orphanNote.empty()) log::error(orphanNote + " and the game goes on with an empty store");
        return store;
    }
    if (!orphanNote.empty()) log::error(orphanNote);
    store->closeDb();
    store->values_.clear();

    if (outcome == OpenOutcome::Unusable) {
        log::error("settings store: cannot use " + store->file_.string() + " (" + why + ")" + noSave);
        return store;
    }

    fs::path aside = freeAsideName(store->file_);
    fs::rename(store->file_, aside, ec);
    if (ec) {
        log::error("settings store: " + store->file_.string() + " is damaged (" + why +
                   ") and could not be moved aside (" + ec.message() + ")" + noSave);
        return store;
    }
    // The log and index belong to the damaged file; a new database must not
    // pick them up.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = sideFile(store->file_, suffix);
        if (fs::exists(side, ec)) fs::rename(side, sideFile(aside, suffix), ec);
    }
    store->setAside_ = aside;
    std::string why2;
    if (!store->openFile(&why2) || prepare(store->db_, &why2) != OpenOutcome::Ok) {
        store->closeDb();
        log::error("settings store: " + store->file_.string() + " was damaged (" + why + ") and is kept as " +
                   aside.string() + "; a new one could not be made (" + why2 + ")" + noSave);
        return store;
    }
    log::error("settings store: " + store->file_.string() + " was damaged (" + why + "); it is kept as " +
               aside.string() + " and the game goes on with an empty store");
    return store;
}

std::unique_ptr<SqliteStore> SqliteStore::openReadOnly(const fs::path& folder, std::string* why) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    store->readOnly_ = true;
    if (folder.empty()) {
        *why = "no data folder (neither XDG_DATA_HOME nor HOME is set)";
        return nullptr;
    }
    store->file_ = folder / kFileName;
    settleWriters(store->file_);
    const fs::path wal = sideFile(store->file_, "-wal");
    if (noDatabase(store->file_)) {
        // Opening would let SQLite delete the log; the game keeps it aside
        // the next time it starts.
        if (holdsBytes(wal)) {
            *why = wal.string() + " holds writes without their database; it was left as it is";
            return nullptr;
        }
        return store;  // nothing saved yet
    }

    auto read = [&](int flags, const std::string& name) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        store->db_ = db;
        if (rc != SQLITE_OK) return failed(db, rc, why);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, 2000);
        OpenOutcome outcome = checkIntegrity(db, why);
        if (outcome != OpenOutcome::Ok) return outcome;
        Stmt table(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'");
        if (!table) return failed(db, sqlite3_errcode(db), why);
        int rc2 = sqlite3_step(table.s);
        if (rc2 == SQLITE_DONE) return OpenOutcome::Ok;  // made, but nothing written yet
        if (rc2 != SQLITE_ROW) return failed(db, rc2, why);
        return store->loadAll(why) ? OpenOutcome::Ok : failed(db, sqlite3_extended_errcode(db), why);
    };
    OpenOutcome outcome = read(SQLITE_OPEN_READONLY, store->file_.string());
    // A reader of a logged database needs the log's index, which a
    // read-only folder cannot hold. With no log to replay the file alone is
    // the whole store and can be read as it stands.
    if (outcome == OpenOutcome::Unusable && !holdsBytes(wal)) {
        store->closeDb();
        outcome = read(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, fileUri(store->file_, "immutable=1"));
    }
    // A log without its index in a folder that cannot take one (read-only,
    // or a full disk): the file and its log are read from a copy made
    // elsewhere, which then goes.
    if (outcome == OpenOutcome::Unusable && holdsBytes(wal)) {
        store->closeDb();
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "inkblade-read-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data())) {
            const fs::path copy = fs::path(pattern) / kFileName;
            fs::copy_file(store->file_, copy, ec);
            if (!ec) fs::copy_file(wal, sideFile(copy, "-wal"), ec);
            if (!ec) {
                outcome = read(SQLITE_OPEN_READWRITE, copy.string());
                store->closeDb();
            }
            fs::remove_all(pattern, ec);
        }
    }
    if (outcome == OpenOutcome::Ok) {
        // Everything is in memory: the file is let go at once, so that a
        // caller holding the folder can tidy what the reading made.
        store->closeDb();
        return store;
    }
    store->closeDb();
    if (outcome == OpenOutcome::Damaged)
        *why = store->file_.string() + " is damaged (" + *why + "); it was left as it is";
    else
        *why = "cannot read " + store->file_.string() + " (" + *why + ")";
    return nullptr;
}

bool SqliteStore::commit() {
    ++flushes_;
    if (!saving() || !writer_) return false;
    Batch* batch = writer_->take();
    if (batch->writes.size() < dirty_.size()) batch->writes.resize(dirty_.size());
    for (const std::string& key : dirty_) {
        Write& w = batch->writes[batch->used++];
        w.key.assign(key);
        const StoredValue* v = lookup(key);
        w.erase = v == nullptr;
        if (!v) continue;
        // A string takes the new text in its own room.
        if (auto* str = std::get_if<std::string>(v); str && std::holds_alternative<std::string>(w.value))
            std::get<std::string>(w.value).assign(*str);
        else
            w.value = *v;
    }
    forgetDirty();
    return writer_->submit(batch);
}

bool SqliteStore::replaceAll(const std::vector<StoredEntry>& entries) {
    if (!saving() || !writer_) return false;
    // What was flushed before goes first; an import that cannot be
    // committed then leaves the store as it was.
    if (!writer_->settle()) return false;
    Batch* batch = writer_->take();
    batch->clearFirst = true;
    batch->writes.resize(std::max(batch->writes.size(), entries.size()));
    for (const auto& e : entries) {
        Write& w = batch->writes[batch->used++];
        w.key = e.key;
        w.value = e.value;
        w.erase = false;
    }
    if (!writer_->commitNow(batch)) return false;
    values_.clear();
    for (const auto& e : entries) put(e.key, e.value);
    forgetDirty();
    return true;
}

}  // namespace ink
