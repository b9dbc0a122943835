// The save commands of the game program, run as a player would run them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "engine/store/SqliteStore.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

// Standard error is folded into standard output, so a test can look for listings and error
// messages in the one string. The arguments pass through a shell, so paths in them need quoted().
ink::test::CommandResult inkblade(const std::string& args) {
    return ink::test::runCommand(std::string(INK_BINARY) + " " + args + " 2>&1");
}

std::string quoted(const std::filesystem::path& p) { return ink::test::shellQuoted(p.string()); }

TEST(SaveCommands, ShowOnANewFolderPrintsAnEmptyStore) {
    ink::test::TempDir dir;
    // The folder "fresh" is not created here; the command has to cope with a data folder that does
    // not exist yet.
    auto r = inkblade("save show --data-dir " + quoted(dir / "fresh"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("0 keys"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
}

TEST(SaveCommands, ShowListsKeysTypesAndValues) {
    ink::test::TempDir dir;
    {
        // The inner block ends the store's life after the flush, so this process no longer holds
        // it when the program opens the same folder.
        auto s = ink::SqliteStore::open(dir.path());
        s->setInt("coins", 120);
        s->setFloat("armor", 2.5f);
        s->setString("maps", "True;False;");
        s->flush();
    }
    // Here --data-dir stands before the command, while the other tests put it after; both orders
    // must work.
    auto r = inkblade("--data-dir " + quoted(dir.path()) + " save show");
    EXPECT_EQ(r.code, 0) << r.out;
    // The rows are expected in key order, not in the order they were set: coins was written first
    // but armor is listed first.
    EXPECT_NE(r.out.find("\"armor\"\tfloat\t2.5\n\"coins\"\tint\t120\n\"maps\"\tstring\t\"True;False;\"\n"),
              std::string::npos)
        << r.out;
}

TEST(SaveCommands, RandomBytesGiveOneClearErrorAndTheFileIsKept) {
    ink::test::TempDir dir;
    auto file = dir / ink::SqliteStore::kFileName;
    std::string junk(5000, '\0');
    // A fixed seed gives the same junk on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (auto& c : junk) c = static_cast<char>(rng());
    std::ofstream(file, std::ios::binary).write(junk.data(), static_cast<std::streamsize>(junk.size()));
    auto r = inkblade("save show --data-dir " + quoted(dir.path()));
    // Damage is reported but is not a failure: the command goes on with an empty store and exits
    // with 0.
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("error: settings store: " + file.string() + " was damaged"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 keys"), std::string::npos) << r.out;
    // += appends to the file name without adding a folder level, so the kept copy is looked for
    // beside the original.
    std::ifstream kept(std::filesystem::path(file) += ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), junk);
}

TEST(SaveCommands, ExportAndImportMoveProgressToANewDevice) {
    ink::test::TempDir dir;
    {
        auto s = ink::SqliteStore::open(dir / "old");
        s->setInt("coins", 99);
        s->setString("maps", "True;True;");
        s->setFloat("volume", 0.25f);
        s->flush();
    }
    auto json = dir / "moving.json";
    auto ex = inkblade("save export " + quoted(json) + " --data-dir " + quoted(dir / "old"));
    ASSERT_EQ(ex.code, 0) << ex.out;
    auto im = inkblade("save import " + quoted(json) + " --data-dir " + quoted(dir / "new"));
    ASSERT_EQ(im.code, 0) << im.out;
    auto s = ink::SqliteStore::open(dir / "new");
    EXPECT_EQ(s->getInt("coins"), 99);
    EXPECT_EQ(s->getString("maps"), "True;True;");
    EXPECT_EQ(s->getFloat("volume"), 0.25f);

    // A broken file changes nothing.
    std::ofstream(dir / "bad.json") << R"({"format": "inkblade-save", "version": 1, "values": [
        {"key": "coins", "type": "int", "value": 1}, {"key": "x", "type": "int", "value": "oops"}]})";
    // The store is closed before another process imports into the same folder.
    s.reset();
    auto bad = inkblade("save import " + quoted(dir / "bad.json") + " --data-dir " + quoted(dir / "new"));
    EXPECT_EQ(bad.code, 1) << bad.out;
    EXPECT_NE(bad.out.find("not changed"), std::string::npos) << bad.out;
    // The valid coins entry comes before the bad one, so an import that wrote entries as it read
    // them would leave 1 here.
    EXPECT_EQ(ink::SqliteStore::open(dir / "new")->getInt("coins"), 99);
    EXPECT_EQ(inkblade("save import " + quoted(dir / "nothing.json") + " --data-dir " + quoted(dir / "new")).code, 1);
}

}  // namespace
