// Every command-line value the program cannot use is refused in one line
// with a non-zero exit, before anything runs: no run starts with a default
// in its place, and none is left to go on for ever.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

TEST(Options, UnusableValuesAreRefusedInOneLine) {
    const ink::test::TempDir dir;
    // Joined to the sim rows and to the last run, so that they use a data folder inside the
    // temporary one.
    const std::string data = " --data-dir " + ink::test::shellQuoted((dir / "data").string());
    const std::string file = (dir / "plain").string();
    // A plain file for the row that passes it as the data folder; it is closed, and so exists in
    // full, once this statement ends.
    std::ofstream(file) << "x";
    // Valid on its own, so each row built on it fails for the one option it adds.
    const std::string sim = std::string(" sim --maps 1 --out ") + ink::test::shellQuoted((dir / "sim").string());
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"--headless --scene Demo --seconds nan", "--seconds"},
        {"--headless --scene Demo --seconds inf", "--seconds"},
        {"--headless --scene Demo --seconds 1e300", "--seconds"},
        {"--headless --scene Demo --seconds -3", "--seconds"},
        {"--headless --scene Demo --frames -1", "--frames"},
        {"--headless --scene Demo --frames 1000000000000", "--frames"},
        {"--headless --scene Demo --seed -1", "--seed"},
        {"--headless --scene Demo --seed 99999999999999999999999", "--seed"},
        {"--headless --scene Demo --seed ''", "--seed"},
        {"--headless --scene Demo --data-dir " + ink::test::shellQuoted(file), "is a file, not a folder"},
        {"--headless --scene Demo --data-dir ''", "empty name"},
        {"--headless --content-dir /nonexistent", "no such folder"},
        {sim + " --seeds 1-1000000000" + data, "more than"},
        {sim + " --seeds 1 --timeout 0" + data, "--timeout"},
        {sim + " --seeds 1 --timeout -1" + data, "--timeout"},
        {sim + " --seeds 1 --timeout nan" + data, "--timeout"},
        {sim + " --seeds 1 --run-frames -5" + data, "--run-frames"},
        {sim + " --seeds 1 --jobs 0" + data, "--jobs"},
        {sim + " --seeds 1 --from-saves /nonexistent" + data, "no such folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // `timeout` exits with 124 when it has to stop the program. Both output streams are
        // joined, so the checks below see everything printed.
        const auto r = ink::test::runCommand("timeout 5 " + std::string(INK_BINARY) + " " + c.args + " 2>&1");
        EXPECT_NE(r.code, 0) << r.out;
        // 124 is non-zero too, so without this a run that never ended would pass for a refusal.
        EXPECT_NE(r.code, 124) << "still running after 5 s";
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        // Exactly one newline: a second message, or a summary after the refusal, fails here.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    }
    // The largest seed is one run, not a count that wraps round.
    const auto r = ink::test::runCommand("timeout 20 " + std::string(INK_BINARY) + sim +
                                         " --seeds 2147483647 --run-frames 30" + data + " 2>&1");
    // Zero also rules out the 124 of a run stopped after 20 s.
    EXPECT_EQ(r.code, 0) << r.out;
    // One map with one seed is 1 run. 2147483647 is the largest 32-bit int, so a signed counter
    // stepping past it would overflow.
    EXPECT_NE(r.out.find("sim: 1 runs"), std::string::npos) << r.out;
}

}  // namespace
