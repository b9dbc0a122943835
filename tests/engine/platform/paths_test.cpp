/*
 * Checks where the game's content folder is looked for, using real folders on disk. The fixture
 * names three candidate places, beside the program, in the installed share folder and a fallback;
 * a test creates some of them with touch() and compares what findDataDir() returns. A place counts
 * only when it holds the marker file, and TearDown removes whatever was made.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/Paths.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// Linux keeps a link to the running program here, which gives an answer independent of
// executableDir().
fs::path thisProgramDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return.
    std::ofstream(file) << "x";
}

// Folders named for this run beside the test program (where an installed
// game keeps its content), removed after each test.
class DataDirs : public ::testing::Test {
protected:
    void TearDown() override {
        // With an error code the calls do not throw, so a place the test never created is no
        // failure.
        std::error_code ec;
        fs::remove_all(beside(), ec);
        fs::remove_all(installedRoot(), ec);
        fs::remove_all(fallback(), ec);
        // The share/inkblade folders made for the test go too, if nothing
        // else is in them.
        fs::remove(installedRoot().parent_path(), ec);
        fs::remove(installedRoot().parent_path().parent_path(), ec);
    }
    // The process id keeps test programs running at the same time out of each other's folders.
    std::string folder() const { return "ink-paths-test-" + std::to_string(getpid()); }
    fs::path beside() const { return thisProgramDir() / folder(); }
    // A program in /a/bin looks in /a/share/inkblade, next to bin and not inside it.
    fs::path installedRoot() const { return thisProgramDir().parent_path() / "share" / "inkblade" / folder(); }
    fs::path fallback() const { return fs::temp_directory_path() / (folder() + "-fallback"); }
};

TEST_F(DataDirs, TheExecutableDirIsTheRunningProgramsFolder) {
    // Appending an empty name adds a trailing separator, and paths with and without one compare
    // unequal, so executableDir() must end in one.
    EXPECT_EQ(fs::path(executableDir()).lexically_normal(), (thisProgramDir() / "").lexically_normal());
}

TEST_F(DataDirs, BesideTheProgramComesFirstThenTheInstalledLayoutThenTheFallback) {
    // The places are filled from the last choice to the first. Earlier ones stay, so each new
    // answer shows precedence and not just presence.
    touch(fallback() / "marker");
    EXPECT_EQ(findDataDir(folder(), "marker", fallback().string()).found, fallback().string());
    touch(installedRoot() / "marker");
    EXPECT_EQ(findDataDir(folder(), "marker", fallback().string()).found, installedRoot().string());
    touch(beside() / "marker");
    EXPECT_EQ(findDataDir(folder(), "marker", fallback().string()).found, beside().string());
}

TEST_F(DataDirs, AFolderWithoutTheMarkerDoesNotCount) {
    fs::create_directories(beside());
    touch(fallback() / "marker");
    EXPECT_EQ(findDataDir(folder(), "marker", fallback().string()).found, fallback().string());
}

TEST_F(DataDirs, NoneFoundNamesEveryPlaceLookedAt) {
    const DataDirSearch s = findDataDir(folder(), "marker", fallback().string());
    EXPECT_TRUE(s.found.empty());
    // Fatal, because the entries are indexed next. They must be in the order of the search.
    ASSERT_EQ(s.tried.size(), 3u);
    EXPECT_EQ(s.tried[0], beside().string());
    EXPECT_EQ(s.tried[1], installedRoot().string());
    EXPECT_EQ(s.tried[2], fallback().string());
    EXPECT_EQ(describeSearch("the game's content", s), "cannot find the game's content (looked in " +
                                                           beside().string() + ", " + installedRoot().string() + ", " +
                                                           fallback().string() + ")");
}

}  // namespace
}  // namespace ink
