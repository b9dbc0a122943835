// A child process writes and flushes in a loop and is killed with SIGKILL
// at random moments. After every kill the file must open cleanly, pass the
// integrity check and hold every flush the child saw committed, each flush
// whole or not at all; flushes handed to the writer and not yet committed
// may be lost, but no more than those.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "engine/log/Log.h"
#include "engine/store/SqliteStore.h"
#include "tests/support/TempDir.h"

namespace ink {
namespace {

constexpr int kSlots = 20;

// State after round n: "n" = n, "v<j>" = the last round r <= n with
// r % kSlots == j, "s" = n % 300 letters. A torn flush breaks one of these.
[[noreturn]] void writeForever(const std::filesystem::path& folder, int reportFd) {
    log::setQuiet(true);
    auto s = SqliteStore::open(folder);
    for (int n = s->getInt("n") + 1;; ++n) {
        s->setInt("n", n);
        s->setInt("v" + std::to_string(n % kSlots), n);
        s->setString("s", std::string(static_cast<std::size_t>(n % 300), 'x'));
        if (n % 7 == 0) s->remove("v" + std::to_string((n + 1) % kSlots));
        // Positive: handed to the writer; negative: known to be on disk.
        if (s->flush()) {
            if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(3);
        }
        if (n % 5 == 0 && s->settle()) {
            const int committed = -n;
            if (write(reportFd, &committed, sizeof committed) != static_cast<ssize_t>(sizeof committed)) _exit(3);
        }
    }
}

int expectedSlot(int n, int j) {
    for (int r = n; r >= 1 && r > n - 2 * kSlots; --r) {
        if (r % 7 == 0 && (r + 1) % kSlots == j) return -1;  // removed in round r
        if (r % kSlots == j) return r;
    }
    return -1;
}

std::string integrity(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
        sqlite3_finalize(q);
    }
    sqlite3_close(db);
    return verdict;
}

TEST(StoreCrash, KilledWriterLosesNoReturnedFlush) {
    test::TempDir dir;
    std::mt19937 rng(20240611);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    int kills = 0, lastSeen = 0, lastQueued = 0;
    while (kills < 200 && std::chrono::steady_clock::now() < deadline) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            writeForever(dir.path(), fds[1]);
        }
        close(fds[1]);
        // Let the writer get its first flush of this life done before the
        // random kill: on a loaded machine a child can take longer to start
        // than the kill window, and killing it while it creates the file
        // tests nothing but start-up (an empty file then opens as a new
        // store, which is right, and not what this test is about).
        pollfd ready{fds[0], POLLIN, 0};
        auto heard = [&](int n) {
            if (n < 0) lastSeen = std::max(lastSeen, -n);
            lastQueued = std::max(lastQueued, std::abs(n));
        };
        if (poll(&ready, 1, 5000) == 1) {
            int n = 0;
            if (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) heard(n);
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 40000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        int n = 0;
        while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) heard(n);
        close(fds[0]);
        ++kills;

        const auto file = dir / SqliteStore::kFileName;
        if (!std::filesystem::exists(file)) continue;  // killed before the first open
        ASSERT_EQ(integrity(file), "ok") << "after kill " << kills;
        LogCapture log;
        auto s = SqliteStore::open(dir.path());
        ASSERT_EQ(log.errors(), 0u) << log.lines()[0].text;
        const int stored = s->getInt("n");
        ASSERT_GE(stored, lastSeen) << "a committed flush was lost, kill " << kills;
        // One flush may have been handed over without the child living to
        // say so.
        ASSERT_LE(stored, lastQueued + 1);
        for (int j = 0; j < kSlots; ++j) {
            int want = expectedSlot(stored, j);
            if (want < 0)
                ASSERT_FALSE(s->has("v" + std::to_string(j))) << j;
            else
                ASSERT_EQ(s->getInt("v" + std::to_string(j), -1), want) << j;
        }
        ASSERT_EQ(s->getString("s").size(), static_cast<std::size_t>(stored % 300));
        lastSeen = lastQueued = stored;
    }
    EXPECT_GE(kills, 10);
    EXPECT_GT(lastSeen, 0) << "no flush was ever committed before a kill";
    RecordProperty("kills", kills);
    RecordProperty("flushes", lastSeen);
    std::printf("%d kills, %d flushes survived\n", kills, lastSeen);
}

}  // namespace
}  // namespace ink
