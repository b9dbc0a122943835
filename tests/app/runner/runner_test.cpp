// The headless runner as a user starts it: its summary line, its exit code,
// and the one-line report of a broken content file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int code = -1;
    std::string out;
};

Result run(const std::string& args) {
    const std::string cmd = std::string(INK_BINARY) + " --content-dir " + INK_RUNNER_CONTENT + " " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    const Result r = run("--headless --scene Broken --frames 5");
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out, std::string("error: ") + INK_RUNNER_CONTENT +
                         "/scenes/Broken.json: object 'Spawner/Point': field 'position': expected [x, y] or "
                         "[x, y, z], found a string\n");
}

TEST(Runner, UnknownSceneFails) {
    const Result r = run("--headless --scene Nowhere --frames 5");
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.out, "error: no scene named 'Nowhere'\n");
}

}  // namespace
