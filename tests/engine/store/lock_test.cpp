// The data-folder lock: one holder at a time, a holder that tells who it is,
// a lock that goes with its process however the process ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/store/FolderLock.h"
#include "tests/support/TempDir.h"

namespace ink {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::TempDir;

// A child process that takes the lock as `holder`, says so through a pipe
// and keeps it for `holdMs` (or until killed, when negative).
struct Holder {
    pid_t pid = -1;

    // Returns only once the child has reported, so a test can compete for the folder straight away
    // without racing the child's start. If the pipe fails or the child did not get the lock, pid
    // ends as -1, which is why tests check it before using it.
    Holder(const fs::path& folder, FolderLock::Holder holder, int holdMs) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // A wait of 0 makes the child report at once instead of queueing behind another
            // holder.
            FolderLock lock = FolderLock::take(folder, holder, 0);
            char held = lock.held() ? 'y' : 'n';
            if (write(fds[1], &held, 1) != 1) _exit(2);
            if (holdMs < 0) pause();
            usleep(static_cast<useconds_t>(holdMs) * 1000);
            // Leaving through _exit skips destructors, so the lock ends with the process and not
            // through a release. It also keeps the forked copy from running the rest of the tests.
            _exit(0);
        }
        // The parent must drop its own write end: otherwise a child that died before writing would
        // leave the read below blocked instead of at end of file.
        close(fds[1]);
        char held = 'n';
        if (read(fds[0], &held, 1) != 1 || held != 'y') pid = -1;
        close(fds[0]);
    }
    // Reaps the child and returns the raw wait status, to be read with macros such as WIFSIGNALED.
    int wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
};

TEST(FolderLock, OneHolderAtATimeAndTheNextOneHearsWho) {
    TempDir dir;
    FolderLock first = FolderLock::take(dir.path(), FolderLock::Holder::Game);
    ASSERT_TRUE(first.held()) << first.why();
    EXPECT_TRUE(fs::exists(dir / FolderLock::kFileName));

    // Within one process too: the store's own copy must not slip past it.
    FolderLock second = FolderLock::take(dir.path(), FolderLock::Holder::Game);
    EXPECT_EQ(second.state(), FolderLock::State::InUse);
    EXPECT_EQ(second.holderPid(), getpid());
    EXPECT_EQ(second.why(), "the data folder " + dir.path().string() + " is in use by a running game (process " +
                                std::to_string(getpid()) + ")");

    // Moving the lock keeps it held; only letting go frees the folder.
    FolderLock moved = std::move(first);
    EXPECT_FALSE(first.held());
    // A different kind of holder is refused as well, which shows that the moved-to object now
    // carries the lock.
    EXPECT_EQ(FolderLock::take(dir.path(), FolderLock::Holder::Tool, 0).state(), FolderLock::State::InUse);
    moved.release();
    EXPECT_TRUE(FolderLock::take(dir.path(), FolderLock::Holder::Game).held());
}

TEST(FolderLock, GoesWithAKilledHolder) {
    TempDir dir;
    Holder game(dir.path(), FolderLock::Holder::Game, -1);
    ASSERT_GT(game.pid, 0);
    FolderLock blocked = FolderLock::take(dir.path(), FolderLock::Holder::Game);
    EXPECT_EQ(blocked.state(), FolderLock::State::InUse);
    EXPECT_EQ(blocked.holderPid(), game.pid);
    kill(game.pid, SIGKILL);
    // kill only sends the signal. Waiting here makes sure the process is gone, and its lock with
    // it, before the folder is taken again.
    EXPECT_TRUE(WIFSIGNALED(game.wait()));
    // The dead holder's line is still in the file; the lock is not.
    FolderLock after = FolderLock::take(dir.path(), FolderLock::Holder::Game);
    EXPECT_TRUE(after.held()) << after.why();
}

TEST(FolderLock, AToolIsWaitedForAGameIsNot) {
    TempDir dir;
    {
        Holder tool(dir.path(), FolderLock::Holder::Tool, 300);
        ASSERT_GT(tool.pid, 0);
        const auto start = Clock::now();
        FolderLock lock = FolderLock::take(dir.path(), FolderLock::Holder::Game, 5.0);
        EXPECT_TRUE(lock.held()) << lock.why();
        // The bound is well below the 300 ms hold because the clock starts only after the child
        // has reported, when part of the hold may have passed.
        EXPECT_GT(Clock::now() - start, std::chrono::milliseconds(100));
        tool.wait();
    }
    {
        Holder tool(dir.path(), FolderLock::Holder::Tool, 2000);
        ASSERT_GT(tool.pid, 0);
        // The 0.05 second allowance runs out long before the 2000 ms hold does, so even a tool
        // ends in a refusal that names its process.
        FolderLock lock = FolderLock::take(dir.path(), FolderLock::Holder::Game, 0.05);
        EXPECT_EQ(lock.state(), FolderLock::State::InUse);
        EXPECT_NE(lock.why().find("in use by another inkblade save command (process " + std::to_string(tool.pid) + ")"),
                  std::string::npos)
            << lock.why();
        // Ends the child now, so the test does not sit through the rest of its two seconds.
        kill(tool.pid, SIGKILL);
        tool.wait();
    }
    {
        Holder game(dir.path(), FolderLock::Holder::Game, -1);
        ASSERT_GT(game.pid, 0);
        const auto start = Clock::now();
        // The same 5.0 allowance that outlasted a tool above goes unused against a game: the
        // refusal must come within a second.
        FolderLock lock = FolderLock::take(dir.path(), FolderLock::Holder::Tool, 5.0);
        EXPECT_EQ(lock.state(), FolderLock::State::InUse);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << "a game holds the folder for its whole run";
        kill(game.pid, SIGKILL);
        game.wait();
    }
}

TEST(FolderLock, NoUsableFolderIsAFailureThatSaysWhy) {
    TempDir dir;
    // Leaves an empty regular file, so the second case names a folder whose place is taken and the
    // third one whose parent is not a directory.
    std::fclose(std::fopen((dir / "plainfile").c_str(), "w"));
    struct Case {
        fs::path folder;
        const char* says;
    } cases[] = {
        {{}, "no data folder (neither XDG_DATA_HOME nor HOME is set)"},
        {dir / "plainfile", "cannot create the data folder"},
        {dir / "plainfile/below", "cannot create the data folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.string());
        FolderLock lock = FolderLock::take(c.folder, FolderLock::Holder::Game);
        // Failed is kept apart from InUse: no other process holds these folders, so waiting would
        // not help.
        EXPECT_EQ(lock.state(), FolderLock::State::Failed);
        EXPECT_NE(lock.why().find(c.says), std::string::npos) << lock.why();
    }
}

}  // namespace
}  // namespace ink

namespace ink {
namespace {

// A lock file that is not the folder's own plain file is not used, and what
// it points to is neither written nor cut short.
TEST(FolderLock, ALockFileThatIsALinkOrNotAPlainFileIsRefusedAndLeftAsItIs) {
    TempDir dir;
    const fs::path victim = dir / "victim.txt";
    struct Case {
        const char* name;
        std::function<void(const fs::path& lockFile)> make;
        const char* says;
    } cases[] = {
        {"a link", [&](const fs::path& f) { fs::create_symlink(victim, f); }, "is a link"},
        {"a second name", [&](const fs::path& f) { fs::create_hard_link(victim, f); }, "one of several names"},
        {"a pipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(victim) << "keep me, all of me"; }
        const fs::path folder = dir / c.name;
        fs::create_directories(folder);
        c.make(folder / "settings.lock");
        FolderLock lock = FolderLock::take(folder, FolderLock::Holder::Game, 0);
        EXPECT_FALSE(lock.held());
        EXPECT_NE(lock.why().find(c.says), std::string::npos) << lock.why();
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me, all of me");
    }
}

// The owner's line is written over the file's start and blanked on release;
// the file keeps its length.
TEST(FolderLock, TheLockFileIsNeverCutShort) {
    TempDir dir;
    const fs::path file = dir / "settings.lock";
    { std::ofstream(file) << std::string(100, 'x'); }
    {
        FolderLock lock = FolderLock::take(dir.path(), FolderLock::Holder::Tool, 0);
        ASSERT_TRUE(lock.held()) << lock.why();
        EXPECT_EQ(fs::file_size(file), 100u);
    }
    EXPECT_EQ(fs::file_size(file), 100u);
    FolderLock again = FolderLock::take(dir.path(), FolderLock::Holder::Game, 0);
    EXPECT_TRUE(again.held()) << again.why();
}

}  // namespace
}  // namespace ink
