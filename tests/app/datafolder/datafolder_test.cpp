// One game per data folder, with the real program: games started together,
// save commands beside a running game, a folder that cannot be written.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/FolderLock.h"
#include "engine/store/SqliteStore.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ink::test::TempDir;

// The one line a game prints when another holds its folder.
std::string inUseLine(const fs::path& folder, long pid) {
    // Compared for equality with a refused game's whole output, so the wording and the closing
    // newline must match the program's exactly.
    return "inkblade: the data folder " + folder.string() + " is in use by a running game (process " +
           std::to_string(pid) +
           "); one game at a time can use it (quit that one, or give this one its own --data-dir)\n";
}

// A code of -1 stands for a program that did not exit by itself, such as one ended by a signal.
struct Exit {
    int code = -1;
    std::string out;  // standard output and error together
};

// A started program; finish() collects it. `unprivileged` drops root to the
// unprivileged user first, for whom folder modes hold.
class Started {
public:
    // Forks and returns at once, with the program running beside the test; its output waits in the
    // pipe until finish() reads it.
    explicit Started(const std::vector<std::string>& args, bool unprivileged = false) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            // The group is dropped first: once setuid has given up root, setgid would no longer be
            // permitted. Exit code 100 tells a failed drop from the program's own failures.
            if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
            // The first argument is the program's own path, by convention, and execv needs the
            // closing null pointer. It takes non-const pointers but does not modify the strings,
            // hence the casts.
            std::vector<char*> argv{const_cast<char*>(INK_BINARY)};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(INK_BINARY, argv.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // copied from the test process, which would otherwise run or be flushed a second time
            // in the child.
            _exit(127);
        }
        // The parent must give up its write end, or the read loop in finish() would never see end
        // of file. Done here, it also keeps a program started later from inheriting that end.
        close(fds[1]);
        out_ = fds[0];
    }
    // Reads to end of file before waiting: a program that fills the pipe blocks until someone
    // reads, so waiting first could hang both sides. Call it once per object, since it closes the
    // descriptor and reaps the process.
    Exit finish() {
        Exit r;
        char buf[4096];
        ssize_t n;
        while ((n = read(out_, buf, sizeof buf)) > 0) r.out.append(buf, static_cast<std::size_t>(n));
        close(out_);
        int status = 0;
        waitpid(pid_, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

    // Only sends the signal; finish() must still follow to reap the process and close the pipe.
    // The leading :: picks the system call instead of this method.
    void kill() const { ::kill(pid_, SIGKILL); }

private:
    // Plain values with no destructor behind them, so a vector of Started can grow and copy its
    // elements without closing a pipe or waiting for a process.
    pid_t pid_ = -1;
    int out_ = -1;
};

Exit inkblade(const std::vector<std::string>& args, bool unprivileged = false) {
    return Started(args, unprivileged).finish();
}

std::vector<std::string> botRunOfMap1(const fs::path& folder) {
    return {"--data-dir", folder.string(), "--headless", "--scene", "map1", "--bot", "--seed", "7"};
}

// The iterator throws when the folder does not exist, so a caller must know that it was created.
bool anythingSetAside(const fs::path& folder) {
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find("damaged") != std::string::npos) return true;
    return false;
}

// Writes exactly two keys, which the "exported 2 keys" checks count on. ASSERT_TRUE needs a void
// function and on failure leaves only this helper, not the calling test.
void seed(const fs::path& folder, int coins) {
    auto s = ink::SqliteStore::open(folder);
    s->setInt("coins", coins);
    s->setString("maps", "True;True;");
    ASSERT_TRUE(s->flush());
}

// `extra`: more entries of the "values" list, each with its leading comma.
std::string coinsImport(const fs::path& dir, int coins, const std::string& extra = "") {
    // The stream is a temporary that is destroyed at the end of its statement, so the file is
    // flushed and closed before its path is handed to a program.
    const fs::path file = dir / "import.json";
    std::ofstream(file)
        << R"({"format": "inkblade-save", "version": 1, "values": [{"key": "coins", "type": "int", "value": )" << coins
        << "}" << extra << "]}";
    return file.string();
}

TEST(DataFolder, GamesStartedTogetherOnANewFolderRunOneAtATime) {
    // Each map 1 run that completes adds its 12 coins: a total below 12 per
    // completed run is a lost flushed value, and a ".damaged" file a live
    // store set aside.
    // INK_SOAK_SECONDS=600 turns this into a soak of that many seconds;
    // ./test keeps it to a few.
    constexpr int kGames = 4;
    const char* soak = std::getenv("INK_SOAK_SECONDS");
    const int seconds = soak ? std::atoi(soak) : 3;
    // With the variable set, the cap of 2^30 trials is out of reach and the deadline ends the
    // loop; without it, 12 trials or 3 seconds do, whichever comes first.
    const int most = soak ? 1 << 30 : 12;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int trials = 0, refused = 0;
    // The deadline counts only from the third trial on, so a slow machine still runs two.
    while (trials < most && (trials < 2 || std::chrono::steady_clock::now() < deadline)) {
        SCOPED_TRACE("trial " + std::to_string(trials));
        TempDir dir;
        const fs::path folder = dir / "new";
        std::vector<Started> games;
        // All four are started before any is collected, so that they compete for the folder.
        for (int i = 0; i < kGames; ++i) games.emplace_back(botRunOfMap1(folder));
        int ran = 0;
        for (auto& g : games) {
            Exit r = g.finish();
            if (r.code == 0) {
                ++ran;
                EXPECT_NE(r.out.find("\"outcome\":\"completed\""), std::string::npos) << r.out;
            } else {
                ++refused;
                ASSERT_EQ(r.code, 75) << r.out;
                EXPECT_NE(r.out.find(" is in use by a running game (process "), std::string::npos) << r.out;
                // Exactly one newline: a refused game prints its refusal line and nothing more.
                EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
            }
        }
        ASSERT_GE(ran, 1);
        EXPECT_FALSE(anythingSetAside(folder));
        ink::LogCapture log;
        auto s = ink::SqliteStore::open(folder);
        EXPECT_EQ(log.errors(), 0u);
        // Games may also get the folder one after another: if two of the four complete, the total
        // must be 24, and 12 would mean that one run overwrote the other's.
        EXPECT_EQ(s->getInt("coins"), 12 * ran);
        ++trials;
    }
    std::printf("%d trials of %d games, %d refused\n", trials, kGames, refused);
}

// The game that got the folder is killed at a random moment of its map,
// while its writer may be committing: the folder opens cleanly, nothing is
// set aside, the level's tally is there whole or not at all, and the next
// game takes the folder at once.
TEST(DataFolder, AGameKilledMidMapLeavesItsTallyWholeOrNotAtAll) {
    // The fixed seed repeats the same delays on each run of the test, though where in the map a
    // kill lands still depends on the machine's timing.
    std::mt19937 rng(38);
    int whole = 0, none = 0;
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        TempDir dir;
        const fs::path folder = dir / "new";
        Started first(botRunOfMap1(folder)), second(botRunOfMap1(folder));
        // Microseconds, so up to 150 ms. A short delay can end both games before the folder is
        // made, which is why its existence is checked below.
        usleep(std::uniform_int_distribution<useconds_t>(0, 150000)(rng));
        // Either game may have got the folder, so both are killed. One that has already exited
        // keeps its process id until finish() reaps it, so the signal cannot reach a stranger.
        first.kill();
        second.kill();
        first.finish();
        second.finish();
        if (fs::exists(folder)) {
            EXPECT_FALSE(anythingSetAside(folder));
        }
        {
            // Capturing starts before the store is opened, so errors logged by the opening count
            // too. The block ends the store's use before the next game starts on the folder.
            ink::LogCapture log;
            auto s = ink::SqliteStore::open(folder);
            EXPECT_EQ(log.errors(), 0u);
            const int coins = s->getInt("coins");
            ASSERT_TRUE(coins == 0 || coins == 5) << coins;
            // Searching backwards from position 0 makes this a prefix test. Coins, completed and
            // exp must agree: 5 coins go with a leading "True;" and some experience, 0 coins with
            // neither.
            const bool completed = s->getString("completed").rfind("True;", 0) == 0;
            EXPECT_EQ(completed, coins == 5) << "coins " << coins << ", completed " << s->getString("completed");
            EXPECT_EQ(s->getInt("exp") > 0, coins == 5);
            ++(coins == 5 ? whole : none);
        }
        // A folder still held for a killed game would show here as exit code 75, the code of a
        // refused game.
        Exit next = inkblade(botRunOfMap1(folder));
        EXPECT_EQ(next.code, 0) << next.out;
    }
    std::printf("%d tallies whole, %d not yet made\n", whole, none);
}

TEST(DataFolder, SaveCommandsBesideARunningGame) {
    TempDir dir;
    const fs::path folder = dir / "busy";
    seed(folder, 5);
    // This test is the running game.
    ink::FolderLock game = ink::FolderLock::take(folder, ink::FolderLock::Holder::Game);
    ASSERT_TRUE(game.held());

    // The lock is held by the test process, so the refusal must name the test's own process id.
    Exit second = inkblade({"--data-dir", folder.string(), "--headless", "--scene", "Demo", "--frames", "3"});
    EXPECT_EQ(second.code, 75);
    EXPECT_EQ(second.out, inUseLine(folder, getpid()));

    const std::string file = coinsImport(dir.path(), 40);
    Exit import = inkblade({"--data-dir", folder.string(), "save", "import", file});
    // A refused import exits with 1, not with the 75 of a refused game.
    EXPECT_EQ(import.code, 1);
    EXPECT_EQ(import.out, "inkblade save: the data folder " + folder.string() +
                              " is in use by a running game (process " + std::to_string(getpid()) +
                              "); quit it before importing; the store was not changed\n");

    // Looking is allowed, and changes nothing.
    Exit show = inkblade({"--data-dir", folder.string(), "save", "show"});
    EXPECT_EQ(show.code, 0) << show.out;
    EXPECT_NE(show.out.find("; the store is read as it stands\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("\"coins\"\tint\t5\n"), std::string::npos) << show.out;
    Exit exported = inkblade({"--data-dir", folder.string(), "save", "export", (dir / "out.json").string()});
    EXPECT_EQ(exported.code, 0) << exported.out;
    EXPECT_NE(exported.out.find("exported 2 keys"), std::string::npos) << exported.out;

    game.release();
    // Read before the import is tried again, because that one succeeds and replaces the 5 with 40.
    EXPECT_EQ(ink::SqliteStore::open(folder)->getInt("coins"), 5) << "the refused import changed the store";
    Exit later = inkblade({"--data-dir", folder.string(), "save", "import", file});
    EXPECT_EQ(later.code, 0) << later.out;
    EXPECT_EQ(ink::SqliteStore::open(folder)->getInt("coins"), 40);
}

// 2147483647 is the largest 32-bit int, so adding the coins of a completed map would overflow; the
// balance must neither wrap round nor drop.
TEST(DataFolder, ImportedTopBalanceStaysAtTheTopAfterAMap) {
    TempDir dir;
    const fs::path folder = dir / "rich";
    // Every weapon already owned, so the bot, which buys one as a map
    // starts, leaves the balance to the map.
    std::string owned;
    for (const char* weapon : {"Shovel", "Staff", "Stave", "Cudgel"})
        owned += std::string(R"(, {"key": ")") + weapon + R"(", "type": "string", "value": "True;1;0;1"})";
    Exit import =
        inkblade({"--data-dir", folder.string(), "save", "import", coinsImport(dir.path(), 2147483647, owned)});
    ASSERT_EQ(import.code, 0) << import.out;
    Exit run = inkblade(botRunOfMap1(folder));
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_NE(run.out.find("\"outcome\":\"completed\""), std::string::npos) << run.out;
    EXPECT_EQ(ink::SqliteStore::open(folder)->getInt("coins"), 2147483647);
}

TEST(DataFolder, AReadOnlyFolderCanBeShownAndExported) {
    TempDir dir;
    const auto readable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.path(), readable);
    const fs::path folder = dir / "shelf";
    seed(folder, 12);
    const fs::path outbox = dir / "outbox";
    fs::create_directories(outbox);
    // Open to everyone, because the export is written by the unprivileged user, who does not own
    // this folder when the test runs as root.
    fs::permissions(outbox, fs::perms::all);
    // Comes after seeding, which has to write the store into the folder.
    fs::permissions(folder, readable);

    Exit show = inkblade({"--data-dir", folder.string(), "save", "show"}, /*unprivileged=*/true);
    Exit exported = inkblade({"--data-dir", folder.string(), "save", "export", (outbox / "x.json").string()}, true);
    // Write access is given back before the checks, so the folders do not stay locked whatever
    // they find. The add option sets the owner's bits and leaves the others as they are.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);

    EXPECT_EQ(show.code, 0) << show.out;
    // Searched as one string, so the two entries must follow each other directly and in this
    // order.
    EXPECT_NE(show.out.find("\"coins\"\tint\t12\n\"maps\"\tstring\t\"True;True;\"\n"), std::string::npos) << show.out;
    EXPECT_EQ(exported.code, 0) << exported.out;
    EXPECT_NE(exported.out.find("exported 2 keys"), std::string::npos) << exported.out;
    // Compares the complete listing, so a lock, journal or other side file left beside the store
    // would add a name and fail the test.
    EXPECT_EQ(std::vector<std::string>{ink::SqliteStore::kFileName}, [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        return names;
    }()) << "nothing was made in the folder";
}

}  // namespace
