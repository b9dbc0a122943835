// The headless runner as a user starts it: its summary line, its exit code,
// and the one-line report of a broken content file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <cstdlib>
#include <sys/wait.h>

namespace {

struct Result {
    int code = -1;
    std::string out;
};

// The summary is the one line on standard output; errors go to standard
// error, which `errors` keeps apart (sound-off notices and the like go there
// too).
Result run(const std::string& args, bool errors = false) {
    static const std::string dataDir = [] {
        char tmpl[] = "/tmp/inkblade-runner-XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    const std::string cmd = std::string(INK_BINARY) + " --content-dir " + INK_RUNNER_CONTENT + " --data-dir " +
                            dataDir + " " + args + (errors ? " 2>&1 >/dev/null | grep '^error'" : " 2>/dev/null");
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (errors) r.code = -1;  // the pipe's status is grep's, not the game's
    return r;
}

TEST(Runner, PrintsOneLineSummary) {
    const Result r = run("--headless --scene Empty --frames 30 --seed 3");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "{\"scene\":\"Empty\",\"frames\":30,\"game_seconds\":0.5,\"objects\":3,\"log_errors\":0}\n");
}

TEST(Runner, SameSeedSameSummary) {
    EXPECT_EQ(run("--headless --scene Empty --seconds 2 --seed 9").out,
              run("--headless --scene Empty --seconds 2 --seed 9").out);
}

TEST(Runner, BrokenSceneGivesOneLineNamingFileObjectFieldAndFails) {
    EXPECT_NE(run("--headless --scene Broken --frames 5").code, 0);
    const Result r = run("--headless --scene Broken --frames 5", /*errors=*/true);
    EXPECT_EQ(r.out, std::string("error: ") + INK_RUNNER_CONTENT +
                         "/scenes/Broken.json: object 'Spawner/Point': field 'position': expected [x, y] or "
                         "[x, y, z], found a string\n");
}

TEST(Runner, UnknownSceneFails) {
    EXPECT_NE(run("--headless --scene Nowhere --frames 5").code, 0);
    const Result r = run("--headless --scene Nowhere --frames 5", /*errors=*/true);
    EXPECT_EQ(r.out, "error: no scene named 'Nowhere'\n");
}

}  // namespace

namespace {

// The shipped map 1 with the bot, in a data folder of its own each time:
// the same seed must give the same fight to the frame, since every chance
// comes from the seeded source and every step from the exact clock.
std::string botRunOfMap1(const char* seed) {
    char tmpl[] = "/tmp/inkblade-bot-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    const std::string cmd = std::string(INK_BINARY) + " --content-dir " + INK_CONTENT_DIR + " --data-dir " +
                            (dir ? dir : "/tmp") + " --headless --scene map1 --bot --seed " + seed + " 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

TEST(Runner, ABotRunOfMap1RepeatsWithItsSeed) {
    const std::string first = botRunOfMap1("7");
    EXPECT_NE(first.find("\"outcome\":\"completed\""), std::string::npos) << first;
    EXPECT_EQ(botRunOfMap1("7"), first);
}

}  // namespace
