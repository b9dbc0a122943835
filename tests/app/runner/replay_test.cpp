// The state hash and replays, as a user runs them: the hash of a known run,
// a recorded run played again in other processes, and the refusals of a
// replay this program or this content cannot play.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

using ink::test::CommandResult;
using ink::test::shellQuoted;

std::string game(const std::string& content, const std::filesystem::path& data, const std::string& args) {
    return std::string(INK_BINARY) + " --content-dir " + shellQuoted(content) + " --data-dir " +
           shellQuoted(data.string()) + " " + args;
}

std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The last line a command printed, as JSON (an empty object when it is none).
nlohmann::json lastLine(const std::string& out) {
    const auto end = out.find_last_not_of('\n');
    if (end == std::string::npos) return nlohmann::json::object();
    const auto start = out.rfind('\n', end);
    return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1, end + 1), nullptr, false);
}

// A bot run of the shipped map 1, seed 7, to its end. The golden value
// moves whenever the fight changes (a tuning, a rule, the order things
// step in): when a change is meant to alter the fight, run
//   inkblade --headless --scene map1 --bot --seed 7 --data-dir "$(mktemp -d)"
// and put its "state_hash" here, saying in the commit why the fight moved.
constexpr const char* kMap1BotSeed7 = "9140a867eb669579";

TEST(StateHash, ABotRunOfMap1EndsOnItsGoldenHash) {
    const ink::test::TempDir data;
    const CommandResult r =
        ink::test::runCommand(game(INK_CONTENT_DIR, data.path(), "--headless --scene map1 --bot --seed 7 2>/dev/null"));
    ASSERT_EQ(r.code, 0);
    const nlohmann::json s = nlohmann::json::parse(r.out);
    EXPECT_EQ(s["outcome"], "completed") << r.out;
    EXPECT_EQ(s["state_hash"], kMap1BotSeed7) << r.out;
}

TEST(StateHash, OtherSeedsEndOnOtherHashes) {
    const ink::test::TempDir data;
    const auto hashOf = [&](const char* seed) {
        return lastLine(ink::test::runCommand(game(INK_CONTENT_DIR, data.path(),
                                                   std::string("--headless --scene map1 --bot --seconds 3 --seed ") +
                                                       seed + " 2>/dev/null"))
                            .out)["state_hash"];
    };
    EXPECT_NE(hashOf("1"), hashOf("2"));
}

class Replays : public ::testing::Test {
protected:
    void SetUp() override {
        const CommandResult r = ink::test::runCommand(
            game(INK_CONTENT_DIR, recordData.path(),
                 "--headless --scene map1 --bot --seed 7 --record " + shellQuoted(file().string()) + " 2>/dev/null"));
        ASSERT_EQ(r.code, 0);
        recordedHash = lastLine(r.out)["state_hash"];
        ASSERT_TRUE(std::filesystem::exists(file()));
    }
    std::filesystem::path file() const { return dir / "map1.replay"; }
    CommandResult replay(const std::filesystem::path& f, const std::string& content = INK_CONTENT_DIR) {
        return ink::test::runCommand(game(content, playData.path(), "--replay " + shellQuoted(f.string()) + " 2>&1"));
    }

    ink::test::TempDir dir, recordData, playData;
    nlohmann::json recordedHash;
};

// Each replay is a process of its own, apart from the one that recorded:
// every checkpoint (one a second) and the end must match, every time.
TEST_F(Replays, ARecordedBotRunMatchesAtEveryCheckpointTenTimes) {
    for (int i = 0; i < 10; ++i) {
        const CommandResult r = replay(file());
        EXPECT_EQ(r.code, 0) << r.out;
        const nlohmann::json result = lastLine(r.out);
        EXPECT_EQ(result["replay"], "match") << r.out;
        EXPECT_GE(result["checkpoints"].get<int>(), 10) << r.out;
        EXPECT_NE(r.out.find("\"state_hash\":" + recordedHash.dump()), std::string::npos) << r.out;
    }
}

// The replay saves into a scratch folder: the data folder it was given
// stays as it was (empty here), and a replay played after a run that saved
// progress still starts from the stored values of its own start.
TEST_F(Replays, LeaveTheDataFolderAlone) {
    ASSERT_EQ(replay(file()).code, 0);
    EXPECT_TRUE(std::filesystem::is_empty(playData.path()));
    // The recording run saved map 1's result; a replay with it does not
    // start from that.
    const CommandResult again = ink::test::runCommand(
        game(INK_CONTENT_DIR, recordData.path(), "--replay " + shellQuoted(file().string()) + " 2>&1"));
    EXPECT_EQ(lastLine(again.out)["replay"], "match") << again.out;
}

// A checkpoint changed in the file stands for a run that went otherwise
// from that second on: the replay names that frame and the last that
// matched, and exits with its own code.
TEST_F(Replays, NameTheFirstCheckpointThatDiffers) {
    std::string text = read(file());
    std::size_t line = 0;
    for (int i = 0; i < 3; ++i) {
        line = text.find("\nh ", line + 1);
        ASSERT_NE(line, std::string::npos) << "fewer than 3 checkpoints";
    }
    // "\nh FRAME HASH": the frame's digits, then the hash's first digit.
    const std::size_t space = text.find(' ', line + 3);
    const std::string frame = text.substr(line + 3, space - line - 3);
    const std::size_t at = space + 1;
    text[at] = text[at] == '0' ? '1' : '0';
    write(dir / "changed.replay", text);
    const CommandResult r = replay(dir / "changed.replay");
    EXPECT_EQ(r.code, 2) << r.out;
    const nlohmann::json result = lastLine(r.out);
    EXPECT_EQ(result["replay"], "differs") << r.out;
    EXPECT_EQ(std::to_string(result["first_differing_frame"].get<long>()), frame) << r.out;
    EXPECT_LT(result["last_matching_frame"].get<long>(), result["first_differing_frame"].get<long>());
}

// `text` with its first line that starts with `start` put as `line` (or
// taken out, when `line` is empty).
std::string withLine(const std::string& text, const std::string& start, const std::string& line) {
    const bool first = text.rfind(start, 0) == 0;
    std::size_t at = first ? 0 : text.find("\n" + start);
    if (at == std::string::npos) return text;
    if (!first) ++at;  // past the newline
    const std::size_t end = text.find('\n', at);
    const std::size_t after = end == std::string::npos ? text.size() : end + 1;
    return text.substr(0, at) + (line.empty() ? "" : line + "\n") + text.substr(after);
}

struct Refusal {
    const char* what;
    const char* start;  // of the line changed
    const char* line;   // what it becomes; empty: it goes
    const char* says;
};

// Each is refused before a frame runs, in one line that says why.
TEST_F(Replays, RefuseWhatTheyCannotPlayExactly) {
    const Refusal cases[] = {
        {"another program", "program ", "program 0.0+0000000", "made by inkblade 0.0+0000000; this is inkblade "},
        {"other content", "content ", "content 0123456789abcdef", "made with other content (hash 0123456789abcdef)"},
        {"a newer format", "inkblade-replay ", "inkblade-replay 2",
         "line 1: a replay of format 2; this program reads format 1"},
        {"no replay at all", "inkblade-replay ", "P3", "line 1: this is not an inkblade replay"},
        {"a cut file", "end ", "", "the replay stops before its end record (cut short?)"},
        {"a broken frame", "f ", "f soon", "a frame needs its real seconds"},
        {"an endless frame", "f ", "f inf", "a frame needs its real seconds"},
        {"a frame of no number", "f ", "f nan", "a frame needs its real seconds"},
        {"a broken focus change", "f ", "focus 0 maybe", "a focus change needs a frame and 0 or 1"},
    };
    const std::string text = read(file());
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path f = dir / "refused.replay";
        const std::string changed = withLine(text, c.start, c.line);
        ASSERT_NE(changed, text);
        write(f, changed);
        const CommandResult r = replay(f);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_NE(r.out.find("error: " + f.string() + ": "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("\"replay\""), std::string::npos) << r.out;
    }
}

// A frame longer than the window ever hands the engine is played as the
// longest it does: the run ends at once, told apart from the recording.
TEST_F(Replays, HoldAFrameOfHoursToTheWindowsLongest) {
    const std::string text = read(file());
    for (const char* step : {"f 1e6", "f 300000"}) {
        SCOPED_TRACE(step);
        const std::filesystem::path f = dir / "long.replay";
        write(f, withLine(text, "f ", step));
        const CommandResult r = ink::test::runCommand(
            "timeout 5 " + game(INK_CONTENT_DIR, playData.path(), "--replay " + shellQuoted(f.string()) + " 2>&1"));
        EXPECT_NE(r.code, 124) << "still running after 5 s";
        EXPECT_EQ(lastLine(r.out)["replay"], "differs") << r.out;
    }
}

// One byte of content changed is other content, even where the scene is
// the same.
TEST_F(Replays, RefuseAContentFolderWithOneFileChanged) {
    const std::filesystem::path copy = dir / "content";
    std::filesystem::copy(INK_CONTENT_DIR, copy, std::filesystem::copy_options::recursive);
    std::ofstream(copy / "GameData.txt", std::ios::app) << " ";
    const CommandResult r = replay(file(), copy.string());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("made with other content"), std::string::npos) << r.out;
}

}  // namespace
