// The save commands of the game program, run as a player would run them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>

#include "engine/store/SqliteStore.h"
#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

// Every test below runs the built program as a child process through a shell and judges it by its
// exit code, by the text it printed and by the files it left. Standard error is folded into the
// output, so one string holds results and errors alike, and a count of its newlines covers both.
// Tests that need saved values write them through SqliteStore first and let that store close
// before the command starts on the same folder. Each test works in a temporary folder of its own,
// so none depends on what another left.
ink::test::CommandResult inkblade(const std::string& args) {
    return ink::test::runCommand(std::string(INK_BINARY) + " " + args + " 2>&1");
}

// The command is one string that a shell splits again, so each path has to go in as a single
// quoted word, whatever characters the temporary folder's name holds.
std::string quoted(const std::filesystem::path& p) { return ink::test::shellQuoted(p.string()); }

TEST(SaveCommands, ShowOnANewFolderPrintsAnEmptyStore) {
    ink::test::TempDir dir;
    // Nothing creates "fresh" beforehand: a data folder that does not exist yet counts as an empty
    // store, not as a failure.
    auto r = inkblade("save show --data-dir " + quoted(dir / "fresh"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("0 keys"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
}

TEST(SaveCommands, ShowListsKeysTypesAndValues) {
    ink::test::TempDir dir;
    {
        // The inner block closes the store before the command opens the same folder from another
        // process.
        auto s = ink::SqliteStore::open(dir.path());
        s->setInt("coins", 120);
        s->setFloat("armor", 2.5f);
        s->setString("maps", "True;False;");
        s->flush();
    }
    // Here --data-dir stands before the subcommand, while the other tests put it after; both
    // orders have to work.
    auto r = inkblade("--data-dir " + quoted(dir.path()) + " save show");
    EXPECT_EQ(r.code, 0) << r.out;
    // Rows come out sorted by key, not in the order they were set: coins went in first, yet armor
    // is printed first. Tabs part key, type and value, and strings keep their quotes.
    EXPECT_NE(r.out.find("\"armor\"\tfloat\t2.5\n\"coins\"\tint\t120\n\"maps\"\tstring\t\"True;False;\"\n"),
              std::string::npos)
        << r.out;
}

TEST(SaveCommands, RandomBytesGiveOneClearErrorAndTheFileIsKept) {
    ink::test::TempDir dir;
    auto file = dir / ink::SqliteStore::kFileName;
    std::string junk(5000, '\0');
    // The fixed seed gives the same 5000 bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (auto& c : junk) c = static_cast<char>(rng());
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the command runs.
    std::ofstream(file, std::ios::binary).write(junk.data(), static_cast<std::streamsize>(junk.size()));
    auto r = inkblade("save show --data-dir " + quoted(dir.path()));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("inkblade save: " + file.string() + " was damaged"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("0 keys"), std::string::npos) << r.out;
    // The += on a path appends text without a separator, which gives the store's own file name
    // followed by ".damaged" in the same folder. A / would look for a file inside it.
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
    // 0.25 has an exact binary form, so the trip through JSON text can be checked for equality
    // without a tolerance.
    EXPECT_EQ(s->getFloat("volume"), 0.25f);

    // A broken file changes nothing.
    std::ofstream(dir / "bad.json") << R"({"format": "inkblade-save", "version": 1, "values": [
        {"key": "coins", "type": "int", "value": 1}, {"key": "x", "type": "int", "value": "oops"}]})";
    // The test's own store on "new" is closed first, so that the import does not meet a second
    // open handle.
    s.reset();
    auto bad = inkblade("save import " + quoted(dir / "bad.json") + " --data-dir " + quoted(dir / "new"));
    EXPECT_EQ(bad.code, 1) << bad.out;
    EXPECT_NE(bad.out.find("not changed"), std::string::npos) << bad.out;
    // The bad file's first entry is valid and would set coins to 1; only the second is wrong.
    // Finding 99 shows that an import is taken whole or not at all, not entry by entry.
    EXPECT_EQ(ink::SqliteStore::open(dir / "new")->getInt("coins"), 99);
    EXPECT_EQ(inkblade("save import " + quoted(dir / "nothing.json") + " --data-dir " + quoted(dir / "new")).code, 1);
}

}  // namespace

namespace {

// What is not a plain file, or too large to be a save or a replay, is
// refused in one line: nothing is read from it and nothing waits on it.
TEST(SaveCommands, InputsThatAreNotPlainFilesAreRefusedInOneLine) {
    ink::test::TempDir dir;
    const auto fifo = dir / "pipe";
    // Opening a pipe for reading blocks until a writer comes, and none does here, so a command
    // that tried to read it would hang this test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto huge = dir / "huge.json";
    std::ofstream{huge};
    // Growing the empty file sets its length without writing 65 MB of data. That is one step past
    // the 64 MB limit named in the expected message.
    std::filesystem::resize_file(huge, 65u * 1024 * 1024);
    struct Case {
        std::filesystem::path input;
        const char* says;
    } cases[] = {
        {dir.path(), "is a folder, not a file"},
        {fifo, "is a pipe (FIFO), not a file"},
        {"/dev/zero", "is a device, not a file"},
        {huge, "is larger than 64 MB"},
        {dir / "missing.json", "cannot be read (No such file or directory)"},
    };
    const auto data = quoted(dir / "data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.string());
        for (const std::string& command :
             {"save import " + quoted(c.input), "--headless --replay " + quoted(c.input)}) {
            auto r = inkblade(command + " --data-dir " + data);
            EXPECT_NE(r.code, 0) << command;
            EXPECT_NE(r.out.find(c.says), std::string::npos) << command << ": " << r.out;
            EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << command << ": " << r.out;
        }
    }
}

// An export goes to a plain file or nowhere: a link keeps pointing at what
// it pointed to, untouched, and a pipe stays a pipe.
TEST(SaveCommands, AnExportNeverReplacesALinkOrWhatIsNotAPlainFile) {
    ink::test::TempDir dir;
    { ink::SqliteStore::open(dir / "data")->setInt("coins", 3); }
    const auto precious = dir / "precious.txt";
    std::ofstream(precious) << "keep me";
    const auto link = dir / "link.json";
    std::filesystem::create_symlink(precious, link);
    const auto fifo = dir / "pipe.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::filesystem::path target;
        const char* says;
    } cases[] = {
        {link, "is a link"},
        {fifo, "is not a plain file"},
        {dir.path(), "is not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        auto r = inkblade("save export " + quoted(c.target) + " --data-dir " + quoted(dir / "data"));
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    // Two ways of going wrong are covered: renaming a new file over the link would fail this
    // check, and writing through the link would change the text of precious.txt, checked next.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(precious).rdbuf()), {}), "keep me");
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    // A plain file is still replaced whole.
    auto r = inkblade("save export " + quoted(dir / "plain.json") + " --data-dir " + quoted(dir / "data"));
    EXPECT_EQ(r.code, 0) << r.out;
}

// A name read from a file cannot cut the line short, start another or turn
// the rest of it around; and the commands do not speak of a game going on.
TEST(SaveCommands, MessagesShowControlCharactersEscapedAndEndTheCommand) {
    ink::test::TempDir dir;
    const auto file = dir / "odd.json";
    // The raw string passes the backslashes on unchanged, so it is the JSON parser that turns them
    // into a NUL, a right-to-left override and a newline inside the key. The wrong type of "q"
    // then forces an error that has to name that key.
    std::ofstream(file) << R"({"format": "inkblade-save", "version": 1, "values": [)"
                        << R"({"key": "a\u0000b\u202Ec\nd", "type": "int", "value": "q"}]})";
    auto r = inkblade("save import " + quoted(file) + " --data-dir " + quoted(dir / "data"));
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.out.find(R"(a\u{0}b\u{202E}c\u{A}d)"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;

    std::ofstream(dir / "plainfile") << "x";
    const auto valid = dir / "valid.json";
    std::ofstream(valid) << R"({"format": "inkblade-save", "version": 1, "values": []})";
    for (const std::string& command : {std::string("save show"), "save import " + quoted(valid)}) {
        // A folder cannot be made beneath a plain file, so opening the store fails for both
        // commands.
        auto s = inkblade(command + " --data-dir " + quoted(dir / "plainfile" / "below"));
        EXPECT_NE(s.code, 0) << command;
        EXPECT_EQ(s.out.find("goes on"), std::string::npos) << command << ": " << s.out;
    }
}

}  // namespace

namespace {

// An import holds the counters to what play can reach, so that the first
// map after it cannot run them past an int.
TEST(SaveCommands, AnImportRefusesCountersPlayCannotReach) {
    ink::test::TempDir dir;
    // Limits differ by key: 2147483647 is refused for exp and level but taken for coins. Level 0
    // is refused too, so zero is not a valid start for every counter.
    struct Case {
        const char* key;
        const char* value;
        bool taken;
    } cases[] = {
        {"exp", "2147483647", false}, {"level", "2147483647", false}, {"level", "0", false},
        {"CurrentWave", "-4", false}, {"coins", "-1", false},         {"learningPoints", "2000000", false},
        {"exp", "1000000000", true},  {"level", "10000", true},       {"coins", "2147483647", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        // One file name serves all cases, since opening it for writing empties it first.
        const auto file = dir / "one.json";
        std::ofstream(file) << R"({"format": "inkblade-save", "version": 1, "values": [{"key": ")" << c.key
                            << R"(", "type": "int", "value": )" << c.value << "}]}";
        auto r = inkblade("save import " + quoted(file) + " --data-dir " + quoted(dir / "data"));
        EXPECT_EQ(r.code == 0, c.taken) << r.out;
        if (!c.taken) {
            EXPECT_NE(r.out.find("out of the range play can reach"), std::string::npos) << r.out;
        }
    }
}

}  // namespace

namespace {

// Gives the names directly inside the folder, without descending. A set makes two listings
// comparable whatever order the system returns them in.
std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// A full disk is when a player wants the export most: show and export read
// the store as it stands, say so, and leave no file behind.
TEST(SaveCommands, ShowAndExportReadAStoreOnAFullDisk) {
    ink::test::TempDir dir;
    const auto disk = dir / "disk";
    std::filesystem::create_directories(disk);
    // Mounting needs rights that an ordinary user often lacks, so the test is skipped rather than
    // failed without them.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "no tmpfs can be mounted here";
    // Declared after dir, so it is destroyed before it: the mount is gone by the time the
    // temporary folder is cleaned up. MNT_DETACH lets the unmount go through even if something
    // still holds a file there.
    struct Unmount {
        std::filesystem::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    {
        // The store has to close before the disk is filled, while there is still room to write
        // both values.
        auto s = ink::SqliteStore::open(disk);
        s->setInt("coins", 120);
        s->setString("Sword", "True;2;5;1");
    }
    // The lock file a game leaves in its folder.
    std::ofstream(disk / "settings.lock").put('\n');
    {
        std::ofstream fill(disk / "fill", std::ios::binary);
        const std::string block(4096, 'x');
        // The loop ends when a write fails. The disk holds 256k, or 64 blocks of 4096 bytes, so
        // that comes soon.
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    // Taken after the filling, so the lock file and "fill" are part of what must still be there,
    // and any helper file a command leaves would show as a difference.
    const auto before = namesIn(disk);
    auto shown = inkblade("save show --data-dir " + quoted(disk));
    EXPECT_EQ(shown.code, 0) << shown.out;
    EXPECT_NE(shown.out.find("the store is read as it stands"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("\"coins\"\tint\t120"), std::string::npos) << shown.out;
    EXPECT_EQ(namesIn(disk), before) << "nothing is left behind";

    // The export's target lies outside the full disk; only the store it reads is on it.
    auto exported = inkblade("save export " + quoted(dir / "out.json") + " --data-dir " + quoted(disk));
    EXPECT_EQ(exported.code, 0) << exported.out;
    EXPECT_NE(exported.out.find("exported 2 keys"), std::string::npos) << exported.out;
    EXPECT_EQ(namesIn(disk), before) << "nothing is left behind";
}

}  // namespace
