// What the store finds on disk when it opens: files a kill left behind, a
// log without its database, and stores that may only be read.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/log/Log.h"
#include "engine/store/SqliteStore.h"
#include "tests/support/TempDir.h"

namespace ink {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr int kLoggedRows = 51;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

fs::path side(const fs::path& file, const char* suffix) { return fs::path(file) += suffix; }

// A store whose last writes are only in its log: the writer committed them
// and was gone before any checkpoint, as a killed game leaves it.
void leaveWritesInTheLog(const fs::path& folder) {
    pid_t pid = fork();
    if (pid == 0) {
        log::setQuiet(true);
        auto s = SqliteStore::open(folder);
        for (int i = 0; i < kLoggedRows; ++i) s->setInt("row " + std::to_string(i), i);
        _exit(s->flush() && s->settle() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(fs::file_size(side(folder / SqliteStore::kFileName, "-wal")), 0u);
}

int rowsIn(const fs::path& file) {
    sqlite3* db = nullptr;
    int rows = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            rows = sqlite3_column_int(q, 0);
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return rows;
}

TEST(StoreOpen, AZeroLengthFileIsANewStore) {
    // What a kill between creating the file and the first write leaves.
    TempDir dir;
    const fs::path file = dir / SqliteStore::kFileName;
    std::ofstream(file).close();
    LogCapture log;
    auto s = SqliteStore::open(dir.path());
    EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
    EXPECT_TRUE(s->setAside().empty());
    EXPECT_EQ(listing(dir.path()).count("settings.db.damaged"), 0u);
    s->setInt("coins", 8);
    ASSERT_TRUE(s->flush());
    EXPECT_EQ(SqliteStore::open(dir.path())->getInt("coins"), 8);
}

TEST(StoreOpen, ALogWithoutItsDatabaseIsKeptAsideAndSaysSo) {
    struct Case {
        const char* name;
        bool truncate;  // else the database file is gone
    } cases[] = {{"database removed", false}, {"database emptied", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / SqliteStore::kFileName;
        leaveWritesInTheLog(dir.path());
        const std::string database = readAll(file);
        const std::string logged = readAll(side(file, "-wal"));
        if (c.truncate)
            std::ofstream(file, std::ios::trunc).close();
        else
            fs::remove(file);

        LogCapture log;
        auto s = SqliteStore::open(dir.path());
        ASSERT_EQ(log.errors(), 1u);
        const fs::path aside = side(file, ".damaged-wal");
        EXPECT_EQ(log.lines()[0].text, "settings store: " + side(file, "-wal").string() +
                                           " was found without its database; it is kept as " + aside.string() +
                                           " and the game goes on with an empty store");
        EXPECT_EQ(s->setAside(), aside);
        EXPECT_EQ(readAll(aside), logged);
        EXPECT_TRUE(s->saving());
        EXPECT_TRUE(s->entries().empty());
        s.reset();

        // Kept whole: with its database beside it again, every row is back.
        std::ofstream(side(file, ".damaged"), std::ios::binary) << database;
        EXPECT_EQ(rowsIn(side(file, ".damaged")), kLoggedRows);
    }
}

TEST(StoreOpen, AReaderSeesWhatIsFlushedAndChangesNothing) {
    TempDir dir;
    auto writer = SqliteStore::open(dir.path());
    writer->setInt("coins", 40);
    ASSERT_TRUE(writer->flush());
    writer->setInt("coins", 41);  // not flushed: not on disk yet
    writer->setString("maps", "True;");

    const auto before = listing(dir.path());
    const std::string database = readAll(dir / SqliteStore::kFileName);
    std::string why;
    auto reader = SqliteStore::openReadOnly(dir.path(), &why);
    ASSERT_TRUE(reader) << why;
    EXPECT_FALSE(reader->saving());
    EXPECT_EQ(reader->getInt("coins"), 40);
    EXPECT_FALSE(reader->has("maps"));
    reader->setInt("coins", 1);
    EXPECT_FALSE(reader->flush());
    reader.reset();
    EXPECT_EQ(listing(dir.path()), before);
    EXPECT_EQ(readAll(dir / SqliteStore::kFileName), database);

    ASSERT_TRUE(writer->flush());
    EXPECT_EQ(SqliteStore::openReadOnly(dir.path(), &why)->getInt("coins"), 41);
}

TEST(StoreOpen, AReaderLeavesWhatItCannotReadAsItIs) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* says;  // empty: read as an empty store
    } cases[] = {
        {"no store", nullptr},
        {"empty file", nullptr},
        {"damaged", "is damaged"},
        {"log without its database", "holds writes without their database; it was left as it is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / c.name;
        const fs::path file = folder / SqliteStore::kFileName;
        fs::create_directories(folder);
        if (std::string(c.name) == "empty file") std::ofstream(file).close();
        if (std::string(c.name) == "damaged") std::ofstream(file) << std::string(5000, 'x');
        if (std::string(c.name) == "log without its database") {
            leaveWritesInTheLog(folder);
            fs::remove(file);
        }
        const auto before = listing(folder);
        std::string why;
        auto s = SqliteStore::openReadOnly(folder, &why);
        if (c.says) {
            EXPECT_FALSE(s);
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
            EXPECT_NE(why.find("left as it is"), std::string::npos) << why;
        } else {
            ASSERT_TRUE(s) << why;
            EXPECT_TRUE(s->entries().empty());
        }
        s.reset();
        EXPECT_EQ(listing(folder), before);
    }
}

// Runs `body` in a child that cannot write `folder`: as root through
// dropping to the unprivileged user, since root writes through any mode.
int inReadOnlyFolder(const fs::path& folder, int (*body)(const fs::path&)) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    pid_t pid = fork();
    if (pid == 0) {
        log::setQuiet(true);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
        _exit(body(folder));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The number of keys read, or 99 when the store could not be read.
int keysRead(const fs::path& folder) {
    std::string why;
    auto s = SqliteStore::openReadOnly(folder, &why);
    return s ? static_cast<int>(s->entries().size()) : 99;
}

TEST(StoreOpen, AReadOnlyFolderCanBeRead) {
    TempDir dir;
    // The unprivileged reader must be able to reach the folder.
    fs::permissions(dir.path(),
                    fs::perms::others_read | fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::add);
    const fs::path closed = dir / "closed";
    {
        auto s = SqliteStore::open(closed);
        s->setInt("coins", 3);
        s->setInt("fearters", 4);
        ASSERT_TRUE(s->flush());
    }
    ASSERT_FALSE(fs::exists(side(closed / SqliteStore::kFileName, "-wal")));
    EXPECT_EQ(inReadOnlyFolder(closed, keysRead), 2) << "everything in the database file";

    const fs::path killed = dir / "killed";
    leaveWritesInTheLog(killed);
    EXPECT_EQ(inReadOnlyFolder(killed, keysRead), kLoggedRows) << "the log and its index read in place";

    // A log without its index, where no index can be made: read from a
    // copy, with the log, rather than as the older database file alone.
    fs::remove(side(killed / SqliteStore::kFileName, "-shm"));
    const auto before = listing(killed);
    EXPECT_EQ(inReadOnlyFolder(killed, keysRead), kLoggedRows) << "the log read from a copy";
    EXPECT_EQ(listing(killed), before) << "nothing was left behind";
}

}  // namespace
}  // namespace ink
