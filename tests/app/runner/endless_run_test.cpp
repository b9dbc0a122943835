// The shipped endless map run headless with the bot, as a user measures it:
// the summary's wave and fearters, the wave the store keeps, and the soak's
// player who cannot die.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

std::string game(const ink::test::TempDir& dir, const std::string& args) {
    return std::string(INK_BINARY) + " --content-dir " + INK_CONTENT_DIR + " --data-dir " +
           ink::test::shellQuoted(dir.path().string()) + " " + args;
}

TEST(EndlessRun, SummaryReportsTheWaveAndFeartersAndTheStoreKeepsTheWave) {
    const ink::test::TempDir dir;
    const ink::test::CommandResult r =
        ink::test::runCommand(game(dir, "--headless --scene \"Map Endless\" --bot --seconds 60 2>/dev/null"));
    ASSERT_EQ(r.code, 0) << r.out;
    const nlohmann::json s = nlohmann::json::parse(r.out);
    ASSERT_TRUE(s.contains("wave") && s.contains("fearters")) << s.dump();
    const int wave = s["wave"].get<int>();
    EXPECT_GE(wave, 2) << "the bot clears the first wave within a minute";
    EXPECT_EQ(s["fearters"].get<int>(), 3 * (wave - 1));

    const ink::test::CommandResult shown = ink::test::runCommand(game(dir, "save show 2>/dev/null"));
    EXPECT_NE(shown.out.find("\"CurrentWave\"\tint\t" + std::to_string(wave)), std::string::npos) << shown.out;
}

TEST(EndlessRun, SoakKeepsThePlayerAliveAndReportsEachWave) {
    const ink::test::TempDir dir;
    const ink::test::CommandResult r = ink::test::runCommand(
        game(dir, "--dev --headless --scene \"Map Endless\" --bot --soak --seconds 180 2>&1 >/dev/null | grep '^{'"));
    std::istringstream lines(r.out);
    std::string line;
    int waves = 0;
    long peak = 0;
    while (std::getline(lines, line)) {
        const nlohmann::json w = nlohmann::json::parse(line);
        EXPECT_EQ(w["wave"].get<int>(), ++waves) << line;
        EXPECT_GT(w["objects"].get<int>(), 0);
        EXPECT_GE(w["most_objects"].get<int>(), w["objects"].get<int>());
        EXPECT_GE(w["peak_rss_kb"].get<long>(), w["rss_kb"].get<long>());
        EXPECT_GE(w["peak_rss_kb"].get<long>(), peak) << "a peak never falls";
        peak = w["peak_rss_kb"].get<long>();
    }
    // Past where the bot alone falls (wave 5 in about two minutes).
    EXPECT_GE(waves, 6) << r.out;
}

}  // namespace
