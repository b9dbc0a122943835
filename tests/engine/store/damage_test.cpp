/*
 * Plants broken bytes where the store's database file belongs, opens a store on them, and checks
 * that the bad bytes survive under a new name while an empty, working store takes their place.
 * Most broken inputs are cut or overwritten from the bytes of a real store that was filled and
 * closed first. Each log capture is created right before the open it measures, so its counts leave
 * out earlier opens. The last test is the counterpart: a valid SQLite file holding a foreign table
 * opens without an error.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/log/Log.h"
#include "engine/store/SqliteStore.h"
#include "tests/support/TempDir.h"

namespace ink {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A real store with enough rows to span several pages, closed cleanly so
// that everything is in the main file.
std::string healthyDatabase(const TempDir& dir) {
    fs::path folder = dir / "healthy";
    {
        auto s = SqliteStore::open(folder);
        // 400 values of 200 bytes make 80,000 bytes before keys and overhead, which is above the
        // 65,536 the caller asserts.
        for (int i = 0; i < 400; ++i) s->setString("item " + std::to_string(i), std::string(200, 'a' + i % 26));
        EXPECT_TRUE(s->flush());
    }
    return readAll(folder / SqliteStore::kFileName);
}

std::string randomBytes(std::size_t n) {
    // The fixed seed repeats the same bytes on every run, so the 50-byte case is the start of the
    // 10,000-byte one.
    std::mt19937 rng(1234);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

TEST(DamagedStore, IsSetAsideAndTheGameGoesOnEmpty) {
    TempDir dir;
    const std::string healthy = healthyDatabase(dir);
    ASSERT_GT(healthy.size(), 16u * 4096u);
    std::string scribbled = healthy;
    // Wipe the middle pages: the header still says "database", the b-tree
    // does not add up.
    for (std::size_t i = 4096; i < scribbled.size() - 4096; ++i) scribbled[i] = static_cast<char>(i * 7);

    // The name is both the trace label and the subfolder, so it must be unique. A SQLite header
    // takes 100 bytes: the 60-byte cut keeps its opening signature but not the whole header.
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"random bytes", randomBytes(10000)},
        {"short random bytes", randomBytes(50)},
        {"truncated database", healthy.substr(0, healthy.size() / 2)},
        {"truncated header", healthy.substr(0, 60)},
        {"scribbled pages", scribbled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = dir / c.name;
        fs::create_directories(folder);
        fs::path file = folder / SqliteStore::kFileName;
        writeAll(file, c.bytes);

        LogCapture log;
        auto s = SqliteStore::open(folder);
        // This has to stop the test on failure, because the first line is indexed just below.
        ASSERT_EQ(log.lines().size(), 1u);
        ASSERT_EQ(log.errors(), 1u);
        const std::string& line = log.lines()[0].text;
        EXPECT_NE(line.find("damaged"), std::string::npos) << line;
        EXPECT_NE(line.find(s->setAside().string()), std::string::npos) << line;
        // The += appends to a temporary copy without adding a separator, so `file` itself keeps
        // its name.
        EXPECT_EQ(s->setAside(), fs::path(file) += ".damaged");
        EXPECT_EQ(readAll(s->setAside()), c.bytes) << "the bad file is kept as it was";

        EXPECT_TRUE(s->saving());
        EXPECT_TRUE(s->entries().empty());
        s->setInt("coins", 42);
        EXPECT_TRUE(s->flush());
        // The first store is still open here, so 42 has to come from what its flush put on disk.
        auto again = SqliteStore::open(folder);
        EXPECT_EQ(again->getInt("coins"), 42);
    }
}

TEST(DamagedStore, AnEarlierSetAsideFileIsNeverReplaced) {
    TempDir dir;
    fs::path file = dir / SqliteStore::kFileName;
    writeAll(file, "first bad file, not a database at all........................................");
    // The returned store is dropped at the end of this statement, so it is closed before the file
    // is overwritten. The first bad file already sits under ".damaged" by then.
    SqliteStore::open(dir.path());
    writeAll(file, "second bad file, also not a database.........................................");
    LogCapture log;
    auto s = SqliteStore::open(dir.path());
    EXPECT_EQ(s->setAside(), fs::path(file) += ".damaged-2");
    EXPECT_EQ(readAll(fs::path(file) += ".damaged").substr(0, 5), "first");
    EXPECT_EQ(readAll(s->setAside()).substr(0, 6), "second");
    EXPECT_EQ(log.errors(), 1u);
}

TEST(DamagedStore, ADatabaseOfSomethingElseKeepsItsTablesAndGainsOurs) {
    // A sound SQLite file is not damage, even when it holds other tables.
    TempDir dir;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / SqliteStore::kFileName).c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE other(x); INSERT INTO other VALUES(1);", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    LogCapture log;
    auto s = SqliteStore::open(dir.path());
    EXPECT_EQ(log.errors(), 0u);
    s->setInt("k", 1);
    EXPECT_TRUE(s->flush());
}

}  // namespace
}  // namespace ink
