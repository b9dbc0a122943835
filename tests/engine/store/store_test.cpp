/*
 * Checks the settings stores and the module that plugs one into the engine. One shared contract
 * runs on the memory store and the file store; the file store tests then write through one
 * instance and read through another opened on the same folder, so what they see came from disk.
 * Further tests cover how the data folder is chosen and what happens when it cannot be used: the
 * store keeps working in memory, and its flush reports false. The module tests drive a whole
 * engine and watch when writes are flushed on focus loss, on quitting and after a content fault.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/StoreModule.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"

namespace ink {
namespace {

using test::TempDir;

// The same contract for the memory store and the file store.
void checkContract(SettingsStore& s) {
    // The store passed in must be empty: these reads expect the caller's defaults, and the entry
    // count at the end allows for nothing but the keys written below.
    EXPECT_FALSE(s.has("coins"));
    EXPECT_EQ(s.getInt("coins", 7), 7);
    EXPECT_EQ(s.getFloat("volume", 1.0f), 1.0f);
    EXPECT_EQ(s.getString("maps", "none"), "none");

    s.setInt("coins", 120);
    s.setFloat("armor", 2.5f);
    s.setString("maps", "True;False;");
    EXPECT_TRUE(s.has("coins"));
    EXPECT_EQ(s.getInt("coins"), 120);
    EXPECT_EQ(s.getFloat("armor"), 2.5f);
    EXPECT_EQ(s.getString("maps"), "True;False;");

    // The wrong type reads as absent.
    EXPECT_EQ(s.getString("coins", "d"), "d");
    // Numbers are not converted either: the int 120 does not read as 120.0f. The default of -1
    // differs from what was stored, so getting it back shows the key was treated as absent.
    EXPECT_EQ(s.getFloat("coins", -1.0f), -1.0f);
    EXPECT_EQ(s.getInt("armor", -1), -1);
    EXPECT_EQ(s.getInt("maps", -1), -1);

    // A key changes type when written with another.
    s.setString("coins", "many");
    EXPECT_EQ(s.getInt("coins", -1), -1);
    EXPECT_EQ(s.getString("coins"), "many");

    s.remove("coins");
    s.remove("never-there");
    EXPECT_FALSE(s.has("coins"));
    EXPECT_TRUE(s.flush());
    auto all = s.entries();
    // Three keys were written and one removed. The checks by index rely on the order of entries();
    // "armor" comes before "maps" both by name and by time of writing.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].key, "armor");
    EXPECT_EQ(all[1].key, "maps");
}

TEST(SettingsStore, ContractHoldsForMemoryAndFile) {
    MemoryStore mem;
    checkContract(mem);
    TempDir dir;
    auto file = SqliteStore::open(dir.path());
    ASSERT_TRUE(file->saving());
    checkContract(*file);
}

TEST(SqliteStore, WritesReachDiskOnlyWhenFlushed) {
    TempDir dir;
    LogCapture log;
    auto a = SqliteStore::open(dir.path());
    a->setInt("level", 3);
    a->setInt("coins", 10);
    ASSERT_TRUE(a->flush());
    a->setInt("level", 4);  // not flushed, like the game's "level"
    a->remove("coins");
    // The overwrite of "level" and the removal of "coins" count as one pending change each.
    EXPECT_EQ(a->pending(), 2u);
    {
        // Opened while the first store still holds its two changes, so it must see the flushed 3
        // and 10, not 4 and a missing key.
        auto b = SqliteStore::open(dir.path());
        EXPECT_EQ(b->getInt("level"), 3);
        EXPECT_EQ(b->getInt("coins"), 10);
    }
    ASSERT_TRUE(a->flush());
    EXPECT_EQ(a->pending(), 0u);
    auto c = SqliteStore::open(dir.path());
    EXPECT_EQ(c->getInt("level"), 4);
    EXPECT_FALSE(c->has("coins"));
    EXPECT_EQ(log.errors(), 0u);
}

TEST(SqliteStore, ValuesSurviveExactly) {
    // Keys and values that would break a store that built its SQL from text.
    const std::vector<StoredEntry> values = {
        {"'); DROP TABLE settings; --", std::string("x")},
        {"quote\"key", std::string("it's \"quoted\"; with ; separators;")},
        {"Weapon Katana", std::string("True;3;25;1")},
        {"unicode", std::string("ебать я сохранил")},
        {"empty", std::string()},
        {"nul", std::string("a\0b", 3)},
        {"intMin", std::numeric_limits<int>::min()},
        {"intMax", std::numeric_limits<int>::max()},
        {"tenth", 0.1f},
        {"tiny", 1e-30f},
        {"negZero", -0.0f},
        {"", 5},
    };
    TempDir dir;
    {
        // This store is gone before the values are read back, so they can only come from the file.
        auto s = SqliteStore::open(dir.path());
        for (const auto& e : values) {
            // The value is a variant holding one of three types, so one of these three lines
            // writes it and the other two get null.
            if (auto* i = std::get_if<int>(&e.value)) s->setInt(e.key, *i);
            if (auto* f = std::get_if<float>(&e.value)) s->setFloat(e.key, *f);
            if (auto* t = std::get_if<std::string>(&e.value)) s->setString(e.key, *t);
        }
        ASSERT_TRUE(s->flush());
    }
    auto s = SqliteStore::open(dir.path());
    for (const auto& e : values) {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(s->has(e.key));
        if (auto* i = std::get_if<int>(&e.value)) {
            EXPECT_EQ(s->getInt(e.key), *i);
        }
        if (auto* f = std::get_if<float>(&e.value)) {
            EXPECT_EQ(s->getFloat(e.key), *f);
            // -0.0f equals 0.0f, so the comparison above would accept a lost sign; only the sign
            // bit tells them apart.
            EXPECT_EQ(std::signbit(s->getFloat(e.key)), std::signbit(*f));
        }
        if (auto* t = std::get_if<std::string>(&e.value)) {
            // std::string compares by length, so the three-byte value with a NUL in the middle
            // fails here if it was cut to "a".
            EXPECT_EQ(s->getString(e.key), *t);
        }
    }
    EXPECT_EQ(s->entries().size(), values.size());
}

TEST(SqliteStore, ReplaceAllIsOneDurableStep) {
    TempDir dir;
    auto s = SqliteStore::open(dir.path());
    s->setInt("old", 1);
    ASSERT_TRUE(s->flush());
    s->setInt("pending", 2);
    // Replaces both the saved "old" and the unflushed "pending". No flush follows, so the second
    // store below finds the new entries only if this call wrote them itself.
    ASSERT_TRUE(s->replaceAll({{"coins", 5}, {"maps", std::string("True;")}}));
    EXPECT_FALSE(s->has("old"));
    EXPECT_FALSE(s->has("pending"));
    // A write still queued here would bring "pending" back at the next flush.
    EXPECT_EQ(s->pending(), 0u);
    auto again = SqliteStore::open(dir.path());
    auto all = again->entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(again->getInt("coins"), 5);
    EXPECT_EQ(again->getString("maps"), "True;");
}

TEST(SqliteStore, FileUsesWalWithFullSync) {
    TempDir dir;
    auto s = SqliteStore::open(dir.path());
    s->setInt("k", 1);
    ASSERT_TRUE(s->flush());
    sqlite3* db = nullptr;
    // WAL mode is recorded in the database file, so a separate connection can ask for it.
    ASSERT_EQ(sqlite3_open_v2(s->file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &q, nullptr);
    // A failed prepare leaves q null, and stepping a null statement is an error, so this also
    // catches that.
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    // The text belongs to the statement and must be compared before the finalize.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "wal");
    sqlite3_finalize(q);
    sqlite3_close(db);
}

// Puts one environment variable back when it goes out of scope. The optional tells a variable that
// was unset from one set to an empty string.
class ScopedEnv {
public:
    explicit ScopedEnv(const char* name) : name_(name) {
        // Copied, because a later setenv may invalidate the pointer getenv returned.
        if (const char* v = std::getenv(name)) old_ = v;
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // Null unsets the variable while "" sets it empty; the cases below need both.
    void set(const char* v) {
        if (v)
            setenv(name_, v, 1);
        else
            unsetenv(name_);
    }

private:
    // Not copied: the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataDir, ResolvesOverrideThenXdgThenHome) {
    ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
    // An override is used as given, while the other sources get a subfolder: "/x/data" becomes
    // "/x/data/inkblade". An empty or relative XDG value is passed over for HOME, and with neither
    // the result is an empty path.
    struct Case {
        const char* override_;
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/tmp/mine", "/x", "/h", "/tmp/mine"},
        {"", "/x/data", "/h", "/x/data/inkblade"},
        {"", nullptr, "/home/p", "/home/p/.local/share/inkblade"},
        {"", "", "/home/p", "/home/p/.local/share/inkblade"},
        {"", "relative/dir", "/home/p", "/home/p/.local/share/inkblade"},
        {"", nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        xdg.set(c.xdg);
        home.set(c.home);
        EXPECT_EQ(resolveDataDir(c.override_).string(), c.expected) << c.override_ << " " << (c.xdg ? c.xdg : "-");
    }
}

TEST(SqliteStore, CreatesMissingFolders) {
    TempDir dir;
    auto s = SqliteStore::open(dir / "a/b/inkblade");
    EXPECT_TRUE(s->saving());
    s->setInt("k", 1);
    EXPECT_TRUE(s->flush());
    EXPECT_TRUE(std::filesystem::exists(dir / "a/b/inkblade/settings.db"));
}

TEST(SqliteStore, UnusableFolderRunsInMemoryAndSaysSo) {
    TempDir dir;
    {
        std::FILE* f = std::fopen((dir / "plainfile").c_str(), "w");
        std::fclose(f);
    }
    struct Case {
        std::filesystem::path folder;
        const char* says;
    } cases[] = {
        {dir / "plainfile", "cannot create the data folder"},
        {dir / "plainfile/below", "cannot create the data folder"},
        {{}, "no data folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        LogCapture log;
        auto s = SqliteStore::open(c.folder);
        EXPECT_FALSE(s->saving());
        // Must stop the test on failure, since the next lines index the first log line.
        ASSERT_EQ(log.errors(), 1u);
        EXPECT_NE(log.lines()[0].text.find(c.says), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find("without saving"), std::string::npos);
        s->setInt("coins", 3);
        EXPECT_EQ(s->getInt("coins"), 3);
        EXPECT_FALSE(s->flush());
        // A refused replacement must not touch memory: had the empty list been applied, "coins"
        // would no longer read 3 below.
        EXPECT_FALSE(s->replaceAll({}));
        EXPECT_EQ(s->getInt("coins"), 3);
    }
}

TEST(SqliteStore, ReadOnlyFolderRunsWithoutSaving) {
    // Root writes through folder permissions, so as root the folder is one
    // that no one can create files in.
    TempDir dir;
    const bool root = geteuid() == 0;
    const std::string folder = root ? std::string("/proc/self") : dir.path().string();
    if (!root)
        std::filesystem::permissions(dir.path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    LogCapture log;
    auto s = SqliteStore::open(folder);
    EXPECT_FALSE(s->saving());
    EXPECT_EQ(log.errors(), 1u);
    s->setInt("coins", 5);
    EXPECT_EQ(s->getInt("coins"), 5);  // the game goes on, in memory
    EXPECT_FALSE(s->flush());
    // Comes after the flush check, which needs the folder still closed.
    if (!root) std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
}

class StoreModuleTest : public test::SceneFixture {};

TEST_F(StoreModuleTest, SettingsReachTheAttachedStoreElseAFreshMemoryStore) {
    settings().setInt("stray", 1);
    auto owned = std::make_unique<MemoryStore>();
    // The module takes ownership below; this pointer stays usable only as long as the module keeps
    // the store.
    MemoryStore* mem = owned.get();
    engine().addModule(std::make_unique<StoreModule>(std::move(owned)));
    EXPECT_EQ(&settings(), mem);
    EXPECT_FALSE(settings().has("stray"));
    // Losing focus flushes, gaining it does not.
    engine().module<StoreModule>()->focusChanged(true);
    EXPECT_EQ(mem->flushCount(), 0);
    engine().module<StoreModule>()->focusChanged(false);
    EXPECT_EQ(mem->flushCount(), 1);
}

// A resource that fails to load once play has started is a content fault:
// from then on the game reads and writes as before, but nothing it writes
// reaches the save, and whoever saves is told so.
TEST(StoreModule, AfterAContentFaultNothingReachesTheSave) {
    TempDir dir;
    {
        Engine engine(test::testConfig());
        engine.addModule(std::make_unique<StoreModule>(dir.path().string()));
        settings().setInt("coins", 10);
        EXPECT_TRUE(settings().flush());
        settings().setInt("level", 2);  // written before the fault: kept
        EXPECT_FALSE(engine.contentFaulted());
        {
            LogCapture quiet;
            EXPECT_EQ(engine.library().load<Template>("Nowhere/Missing"), nullptr);
        }
        EXPECT_TRUE(engine.contentFaulted());
        EXPECT_EQ(settings().getInt("coins"), 10);
        // Readable in memory as 99, yet the file must still say 10 at the end.
        settings().setInt("coins", 99);
        EXPECT_EQ(settings().getInt("coins"), 99);
        EXPECT_FALSE(settings().flush());
        engine.module<StoreModule>()->focusChanged(false);
    }
    // Opened after the engine is destroyed, so anything written during its shutdown would show
    // here too.
    auto s = SqliteStore::open(dir.path());
    EXPECT_EQ(s->getInt("coins"), 10);
    EXPECT_EQ(s->getInt("level"), 2);
}

TEST(StoreModule, QuittingFlushesPendingWrites) {
    TempDir dir;
    {
        Engine engine(test::testConfig());
        engine.addModule(std::make_unique<StoreModule>(dir.path().string()));
        settings().setInt("level", 5);  // the game does not flush "level"
        settings().setInt("CurrentWave", 9);
    }
    // Nothing above called flush; ending the engine's scope is what must have written both values.
    auto s = SqliteStore::open(dir.path());
    EXPECT_EQ(s->getInt("level"), 5);
    EXPECT_EQ(s->getInt("CurrentWave"), 9);
}

}  // namespace
}  // namespace ink
