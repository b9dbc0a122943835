// The headless runner as a user starts it: its summary line, its exit code,
// and the one-line report of a broken content file.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

using ink::test::CommandResult;

// The summary is the one line on standard output; errors go to standard
// error, which `errors` keeps apart (sound-off notices and the like go there
// too).
CommandResult run(const std::string& args, bool errors = false) {
    static const ink::test::TempDir dataDir;
    const std::string cmd = std::string(INK_BINARY) + " --content-dir " + INK_RUNNER_CONTENT + " --data-dir " +
                            dataDir.path().string() + " " + args +
                            (errors ? " 2>&1 >/dev/null | grep '^error'" : " 2>/dev/null");
    CommandResult r = ink::test::runCommand(cmd);
    if (errors) r.code = -1;  // the pipe's status is grep's, not the game's
    return r;
}

TEST(Runner, PrintsOneLineSummary) {
    const CommandResult r = run("--headless --scene Empty --frames 30 --seed 3");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out,
              "{\"scene\":\"Empty\",\"frames\":30,\"game_seconds\":0.5,\"objects\":3,\"log_errors\":0,\"state_hash\":"
              "\"a99519dd73938593\"}\n");
}

TEST(Runner, SameSeedSameSummary) {
    EXPECT_EQ(run("--headless --scene Empty --seconds 2 --seed 9").out,
              run("--headless --scene Empty --seconds 2 --seed 9").out);
}

TEST(Runner, BrokenSceneGivesOneLineNamingFileObjectFieldAndFails) {
    EXPECT_NE(run("--headless --scene Broken --frames 5").code, 0);
    const CommandResult r = run("--headless --scene Broken --frames 5", /*errors=*/true);
    EXPECT_EQ(r.out, std::string("error: ") + INK_RUNNER_CONTENT +
                         "/scenes/Broken.json: object 'Spawner/Point': field 'position': expected [x, y] or "
                         "[x, y, z], found a string\n");
}

TEST(Runner, UnknownSceneFails) {
    EXPECT_NE(run("--headless --scene Nowhere --frames 5").code, 0);
    const CommandResult r = run("--headless --scene Nowhere --frames 5", /*errors=*/true);
    EXPECT_EQ(r.out, "error: no scene named 'Nowhere'\n");
}

}  // namespace

namespace {

// The shipped map 1 with the bot, in a data folder of its own each time:
// the same seed must give the same fight to the frame, since every chance
// comes from the seeded source and every step from the exact clock.
std::string botRunOfMap1(const char* seed, const char* more = "") {
    const ink::test::TempDir dir;
    return ink::test::runCommand(std::string(INK_BINARY) + " --content-dir " + INK_CONTENT_DIR + " --data-dir " +
                                 dir.path().string() + " --headless --scene map1 --bot --seed " + seed + " " + more +
                                 " 2>/dev/null")
        .out;
}

// The bot with a person's limits is a run of its own that the seed repeats:
// a sim's row can be played again from its seed.
TEST(Runner, AHumanBotRunRepeatsWithItsSeedAndIsNotThePerfectBots) {
    const std::string human = botRunOfMap1("7", "--human");
    ASSERT_NE(human.find("\"outcome\""), std::string::npos) << human;
    EXPECT_EQ(botRunOfMap1("7", "--human"), human);
    const auto a = nlohmann::json::parse(human), b = nlohmann::json::parse(botRunOfMap1("7"));
    EXPECT_NE(a["state_hash"], b["state_hash"]);
    // Slower to react, it takes the first blows before it gives any.
    EXPECT_LT(a["min_health"].get<double>(), b["min_health"].get<double>());
    EXPECT_NE(botRunOfMap1("8", "--human"), human);
}

TEST(Runner, HumanNeedsTheBot) { EXPECT_NE(run("--headless --scene map1 --human --frames 1").code, 0); }

TEST(Runner, ABotRunOfMap1RepeatsWithItsSeed) {
    const std::string first = botRunOfMap1("7");
    EXPECT_NE(first.find("\"outcome\":\"completed\""), std::string::npos) << first;
    EXPECT_EQ(botRunOfMap1("7"), first);
}

// The run's watch: the longest stuck stretch in game seconds (never more
// than the run) and the lowest health, which the health left cannot be under.
TEST(Runner, ABotRunReportsItsLongestStuckStretchAndLowestHealth) {
    const nlohmann::json s = nlohmann::json::parse(botRunOfMap1("3"));
    ASSERT_TRUE(s.contains("longest_stuck") && s.contains("min_health")) << s.dump();
    EXPECT_GE(s["longest_stuck"].get<double>(), 0);
    EXPECT_LE(s["longest_stuck"].get<double>(), s["game_seconds"].get<double>());
    EXPECT_LE(s["min_health"].get<double>(), s["health"].get<double>());
    EXPECT_GT(s["min_health"].get<double>(), 0);  // map 1 is won
}

// A map plays on a little past its result; the time the level took is the
// moment its ending was decided, which the balance tables count as the time
// to win.
TEST(Runner, AWonMapReportsTheTimeItsLevelTookApartFromTheClock) {
    const nlohmann::json s = nlohmann::json::parse(botRunOfMap1("7"));
    ASSERT_TRUE(s.contains("level_seconds")) << s.dump();
    const double level = s["level_seconds"].get<double>(), clock = s["game_seconds"].get<double>();
    EXPECT_GT(level, 5.0);
    EXPECT_LT(level, clock - 1.0);
}

// A player reads errors only: the debug lines of a map (the level's bonus,
// the save's line) go to the log file in the data folder, and to the
// terminal only when asked for. The summary on stdout is the same each way.
TEST(Runner, DebugLinesGoToTheDataFoldersLogAndToTheTerminalOnlyWhenAsked) {
    const struct {
        const char* flags;
        bool onTerminal;
    } cases[] = {{"", false}, {"--verbose", true}, {"--dev", true}};
    std::string summary;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const ink::test::TempDir dir;
        const std::string terminal = (dir / "stderr.txt").string();
        const ink::test::CommandResult r = ink::test::runCommand(
            std::string(INK_BINARY) + " --content-dir " + INK_CONTENT_DIR + " --data-dir " + dir.path().string() +
            " --headless --scene map1 --bot --seed 7 " + c.flags + " 2>" + terminal);
        EXPECT_EQ(r.code, 0);
        if (summary.empty()) summary = r.out;
        EXPECT_EQ(r.out, summary);
        const std::string shown = ink::test::runCommand("cat " + terminal).out;
        const std::string file = ink::test::runCommand("cat " + (dir / "inkblade.log").string()).out;
        EXPECT_NE(file.find("\n24 Ёбфнирот----\n"), std::string::npos) << file;
        EXPECT_EQ(shown.find("Ёбфнирот") != std::string::npos, c.onTerminal) << shown;
        EXPECT_EQ(shown.find("error:"), std::string::npos) << shown;
    }
}

// The log of the run before stays beside the new one, for a player who
// reports a fault after starting again.
TEST(Runner, TheLogOfTheRunBeforeIsKeptBesideTheNewOne) {
    const ink::test::TempDir dir;
    const std::string run = std::string(INK_BINARY) + " --content-dir " + INK_CONTENT_DIR + " --data-dir " +
                            dir.path().string() + " --headless --scene map1 --bot --seed 7 --frames ";
    ASSERT_EQ(ink::test::runCommand(run + "2000").code, 0);
    ASSERT_EQ(ink::test::runCommand(run + "10").code, 0);
    const std::string old = ink::test::runCommand("cat " + (dir / "inkblade.log.old").string()).out;
    const std::string now = ink::test::runCommand("cat " + (dir / "inkblade.log").string()).out;
    EXPECT_NE(old.find("Ёбфнирот"), std::string::npos) << old;
    EXPECT_EQ(now.find("Ёбфнирот"), std::string::npos) << now;
}

}  // namespace
