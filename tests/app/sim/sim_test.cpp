// `inkblade sim` as a user starts it: its tables on a tiny range of the
// shipped maps, and its rows for runs that crash or hang. The runs that
// misbehave come from this test program itself, started by the sim in place
// of the game when INK_SIM_FAKE_CHILD is set.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> argsOfThisProcess() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> args;
    std::string arg;
    for (char c : all) {
        if (c) {
            arg += c;
        } else {
            args.push_back(arg);
            arg.clear();
        }
    }
    return args;
}

std::string after(const std::vector<std::string>& args, const std::string& flag) {
    const auto it = std::find(args.begin(), args.end(), flag);
    return it != args.end() && it + 1 != args.end() ? *(it + 1) : std::string();
}

bool has(const std::vector<std::string>& args, const std::string& flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

void summaryLine(const std::string& outcome) {
    std::printf(
        "{\"scene\":\"x\",\"game_seconds\":12.5,\"outcome\":\"%s\",\"kills\":3,\"coins\":2,\"min_health\":40}\n",
        outcome.c_str());
}

// The stand-in for the game, by scene and seed:
//   map1 seed 2 aborts; map2 seed 1 hangs; map2 seed 2 fails with a message;
//   map6 is always lost; map7 is won on its second try (seed 1001); map8 is
//   won only with the bot's spending flag the help offers (--bot-learn and
//   not --bot-shop); anything else is won.
// `--help-all` offers --bot-learn; `save export FILE` writes an export with
// no map completed.
int fakeChild() {
    const std::vector<std::string> args = argsOfThisProcess();
    if (has(args, "--help-all")) {
        std::printf("  --bot-learn                 spend learning points\n");
        return 0;
    }
    if (has(args, "export")) {
        std::string none;
        for (int i = 0; i < 24; ++i) none += "False;";
        const nlohmann::json doc = {{"format", "inkblade-save"},
                                    {"version", 1},
                                    {"values",
                                     {{{"key", "coins"}, {"type", "int"}, {"value", 5}},
                                      {{"key", "completed"}, {"type", "string"}, {"value", none}},
                                      {{"key", "maps"}, {"type", "string"}, {"value", "True;" + none.substr(6)}}}}};
        std::ofstream(args.back()) << doc.dump(2) << "\n";
        return 0;
    }
    const std::string scene = after(args, "--scene");
    const std::string seed = after(args, "--seed");
    if (scene == "map1" && seed == "2") std::abort();
    if (scene == "map2" && seed == "1") std::this_thread::sleep_for(std::chrono::seconds(60));
    if (scene == "map2" && seed == "2") {
        std::fprintf(stderr, "error: broken\n");
        return 3;
    }
    if (scene == "map6")
        summaryLine("game_over");
    else if (scene == "map7")
        summaryLine(seed == "1001" ? "completed" : "game_over");
    else if (scene == "map8 Boss")
        summaryLine(has(args, "--bot-learn") && !has(args, "--bot-shop") ? "completed" : "game_over");
    else
        summaryLine("completed");
    return 0;
}

const bool kIsFakeChild = [] {
    if (std::getenv("INK_SIM_FAKE_CHILD")) std::exit(fakeChild());
    return false;
}();

struct Ran {
    int code = -1;
    std::string out;  // standard output and error together
};

// The program from an argument vector; `fake` makes the sim's runs this
// test program.
Ran runInkblade(const fs::path& scratch, std::vector<std::string> args, bool fake) {
    args.insert(args.begin(), {INK_BINARY, "--content-dir", INK_SHIPPED_CONTENT});
    std::error_code ec;
    if (fake) {
        args.push_back("--child");
        args.push_back(fs::read_symlink("/proc/self/exe", ec).string());
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    if (fake) env.emplace_back("INK_SIM_FAKE_CHILD=1");
    env.emplace_back("SDL_VIDEODRIVER=dummy");
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const fs::path log = scratch / "sim.log";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    Ran r;
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    std::ifstream in(log);
    r.out = {std::istreambuf_iterator<char>(in), {}};
    return r;
}

Ran runSim(const fs::path& scratch, std::vector<std::string> args, bool fake) {
    args.insert(args.begin(), "sim");
    return runInkblade(scratch, std::move(args), fake);
}

// A CSV file as rows of cells by column name (the tables have no quoted
// commas in these runs).
struct Table {
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
};

Table readCsv(const fs::path& file) {
    std::ifstream in(file);
    Table t;
    std::string line;
    auto cells = [](const std::string& l) {
        std::vector<std::string> out;
        std::stringstream s(l);
        std::string c;
        while (std::getline(s, c, ',')) out.push_back(c);
        if (!l.empty() && l.back() == ',') out.emplace_back();
        return out;
    };
    if (std::getline(in, line)) t.header = cells(line);
    while (std::getline(in, line)) {
        const auto c = cells(line);
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < t.header.size(); ++i) row[t.header[i]] = i < c.size() ? c[i] : "<missing>";
        t.rows.push_back(row);
    }
    return t;
}

const std::map<std::string, std::string>* rowOf(const Table& t, const std::string& map, const std::string& seed,
                                                const std::string& attempt = "1") {
    for (const auto& r : t.rows)
        if (r.at("map") == map && r.at("seed") == seed && r.at("attempt") == attempt) return &r;
    return nullptr;
}

// Cells of a summary expected by map row and column.
struct Cell {
    std::size_t row;
    const char* column;
    const char* value;
};

void expectCells(const Table& t, const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
        ASSERT_LT(c.row, t.rows.size());
        EXPECT_EQ(t.rows[c.row].at(c.column), c.value) << "row " << c.row << ", " << c.column;
    }
}

const std::vector<std::string> kRunColumns = {"map",         "scene",         "seed",          "attempt",  "run_seed",
                                              "outcome",     "game_seconds",  "level_seconds", "kills",    "enemies",
                                              "min_health",  "experience",    "coins",         "fearters", "finishers",
                                              "spells_cast", "longest_stuck", "result_panels", "note"};
const std::vector<std::string> kSummaryColumns = {"map",
                                                  "scene",
                                                  "runs",
                                                  "wins",
                                                  "win_rate",
                                                  "seeds",
                                                  "seeds_won",
                                                  "median_seconds",
                                                  "time_limit",
                                                  "median_min_health",
                                                  "median_experience",
                                                  "median_coins",
                                                  "coins_so_far",
                                                  "crashed",
                                                  "timeout"};

TEST(Sim, ShippedMapsOnATinyRangeGiveARowPerRunAndAMapPerSummaryRow) {
    const ink::test::TempDir dir;
    const fs::path out = dir / "out";
    const Ran r =
        runSim(dir.path(), {"--maps", "1-2", "--seeds", "1-2", "--run-frames", "30", "--out", out.string()}, false);
    ASSERT_EQ(r.code, 0) << r.out;

    const Table runs = readCsv(out / "runs.csv");
    EXPECT_EQ(runs.header, kRunColumns);
    ASSERT_EQ(runs.rows.size(), 4u) << r.out;
    for (const char* map : {"1", "2"})
        for (const char* seed : {"1", "2"}) {
            SCOPED_TRACE(std::string("map") + map + " seed " + seed);
            const auto* row = rowOf(runs, map, seed);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->at("scene"), std::string("map") + map);
            EXPECT_EQ(row->at("run_seed"), seed);
            // 30 frames of 1/60 s: the frame limit reached the child.
            EXPECT_EQ(row->at("game_seconds"), "0.5");
            EXPECT_NE(row->at("outcome"), "crashed") << row->at("note");
            EXPECT_GT(std::atoi(row->at("enemies").c_str()), 0);
            EXPECT_FALSE(row->at("kills").empty());
            EXPECT_FALSE(row->at("min_health").empty());
        }

    const Table summary = readCsv(out / "summary.csv");
    EXPECT_EQ(summary.header, kSummaryColumns);
    ASSERT_EQ(summary.rows.size(), 2u);
    for (const auto& row : summary.rows) {
        EXPECT_EQ(row.at("runs"), "2");
        EXPECT_EQ(row.at("seeds"), "2");
        EXPECT_GT(std::atoi(row.at("time_limit").c_str()), 0) << row.at("scene");
    }
    EXPECT_TRUE(fs::exists(out / "prices.csv"));
}

constexpr int kFortune = 1000000;

int coinsIn(const nlohmann::json& save) {
    for (const auto& v : save["values"])
        if (v["key"] == "coins") return v["value"].get<int>();
    return -1;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A campaign starts from a fresh save even in a folder an earlier sim used:
// a fortune left in the campaign's data folder is not in its export, and a
// shorter campaign leaves no export of maps it did not play.
TEST(Sim, ASimIntoAFolderUsedBeforeStartsFromFreshSaves) {
    const ink::test::TempDir dir;
    const fs::path out = dir / "out";
    const fs::path save = out / "saves" / "seed01" / "after-map7.json";
    const std::vector<std::string> campaign = {"--maps", "1-7", "--seeds", "1", "--progression", "--out", out.string()};
    Ran r = runSim(dir.path(), campaign, false);
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_TRUE(fs::exists(save)) << r.out;
    const nlohmann::json first = nlohmann::json::parse(readFile(save));
    ASSERT_LT(coinsIn(first), kFortune) << r.out;
    // Every map of the campaign ended once, on the panel of its outcome.
    const std::map<std::string, std::string> panelOf = {
        {"completed", "LevelCompleted"}, {"game_over", "GameOver"}, {"time_over", "TimeOver"}};
    const Table runs = readCsv(out / "runs.csv");
    ASSERT_FALSE(runs.rows.empty());
    for (const auto& row : runs.rows) {
        SCOPED_TRACE(row.at("scene") + " try " + row.at("attempt"));
        ASSERT_TRUE(panelOf.count(row.at("outcome"))) << row.at("outcome");
        EXPECT_EQ(row.at("result_panels"), panelOf.at(row.at("outcome")));
    }

    const fs::path rich = dir / "rich.json";
    std::ofstream(rich) << nlohmann::json{{"format", "inkblade-save"},
                                          {"version", 1},
                                          {"values", {{{"key", "coins"}, {"type", "int"}, {"value", kFortune}}}}}
                               .dump();
    r = runInkblade(dir.path(),
                    {"--data-dir", (out / "progression" / "seed01" / "data").string(), "save", "import", rich.string()},
                    false);
    ASSERT_EQ(r.code, 0) << r.out;
    r = runSim(dir.path(), campaign, false);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_LT(coinsIn(nlohmann::json::parse(readFile(save))), kFortune);

    r = runSim(dir.path(), {"--maps", "1-2", "--seeds", "1", "--progression", "--out", out.string()}, false);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_FALSE(fs::exists(save));
}

// Crashed, hung and failing runs are rows of their own; the sim goes on and
// writes its tables.
TEST(Sim, ACrashedHungOrFailingRunIsARowAndTheSimFinishes) {
    const ink::test::TempDir dir;
    const fs::path out = dir / "out";
    const Ran r = runSim(
        dir.path(), {"--maps", "1-2", "--seeds", "1-2", "--jobs", "2", "--timeout", "1", "--out", out.string()}, true);
    ASSERT_EQ(r.code, 0) << r.out;
    const Table runs = readCsv(out / "runs.csv");
    ASSERT_EQ(runs.rows.size(), 4u) << r.out;

    struct Case {
        const char* map;
        const char* seed;
        const char* outcome;
        const char* note;  // a part of the note
    };
    for (const Case& c :
         {Case{"1", "1", "completed", ""}, Case{"1", "2", "crashed", "signal 6"},
          Case{"2", "1", "timeout", "killed after"}, Case{"2", "2", "crashed", "exit 3: error: broken"}}) {
        SCOPED_TRACE(std::string("map") + c.map + " seed " + c.seed);
        const auto* row = rowOf(runs, c.map, c.seed);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->at("outcome"), c.outcome);
        EXPECT_NE(row->at("note").find(c.note), std::string::npos) << row->at("note");
    }
    // Summary keys are read by name: the ones the child printed are there,
    // the one it did not is empty, the counted ones come from the scene.
    const auto* won = rowOf(runs, "1", "1");
    EXPECT_EQ(won->at("kills"), "3");
    EXPECT_EQ(won->at("min_health"), "40");
    EXPECT_EQ(won->at("spells_cast"), "");
    EXPECT_FALSE(won->at("enemies").empty());

    const Table summary = readCsv(out / "summary.csv");
    ASSERT_EQ(summary.rows.size(), 2u);
    expectCells(summary, {{0, "wins", "1"},
                          {0, "crashed", "1"},
                          {1, "wins", "0"},
                          {1, "crashed", "1"},
                          {1, "timeout", "1"},
                          {1, "median_seconds", ""}});
}

// The campaign: a lost map is tried again with other seeds up to three more
// times and then left behind; the save after map 7 is exported and, copied
// out, says maps 1-7 won and map 8 open.
TEST(Sim, ACampaignRetriesLostMapsAndExportsTheSaveAfterMap7) {
    const ink::test::TempDir dir;
    const fs::path out = dir / "out";
    const fs::path saves = dir / "saves";
    const Ran r = runSim(
        dir.path(),
        {"--maps", "6-8", "--seeds", "1", "--progression", "--out", out.string(), "--saves-to", saves.string()}, true);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("no --bot-shop"), std::string::npos) << r.out;

    const Table runs = readCsv(out / "runs.csv");
    struct Try {
        const char* map;
        const char* attempt;
        const char* runSeed;
        const char* outcome;
    };
    const std::vector<Try> tries = {{"6", "1", "1", "game_over"},    {"6", "2", "1001", "game_over"},
                                    {"6", "3", "2001", "game_over"}, {"6", "4", "3001", "game_over"},
                                    {"7", "1", "1", "game_over"},    {"7", "2", "1001", "completed"},
                                    {"8", "1", "1", "completed"}};
    ASSERT_EQ(runs.rows.size(), tries.size()) << r.out;
    for (const Try& t : tries) {
        SCOPED_TRACE(std::string("map") + t.map + " try " + t.attempt);
        const auto* row = rowOf(runs, t.map, "1", t.attempt);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->at("run_seed"), t.runSeed);
        EXPECT_EQ(row->at("outcome"), t.outcome);
    }
    const Table summary = readCsv(out / "summary.csv");
    ASSERT_EQ(summary.rows.size(), 3u);
    // Earnings add up over the campaign: 4 tries of map 6, 2 of map 7.
    expectCells(summary,
                {{0, "seeds_won", "0"}, {1, "seeds_won", "1"}, {1, "win_rate", "0.5"}, {1, "coins_so_far", "12"}});

    std::ifstream in(saves / "after-map7.json");
    ASSERT_TRUE(in) << r.out;
    const nlohmann::json save = nlohmann::json::parse(in);
    std::map<std::string, std::string> values;
    for (const auto& v : save["values"])
        if (v["value"].is_string()) values[v["key"]] = v["value"];
    std::string flags;
    for (int i = 0; i < 24; ++i) flags += i < 7 ? "True;" : "False;";
    EXPECT_EQ(values["completed"], flags);
    flags.replace(35, 6, "True;");
    EXPECT_EQ(values["maps"], flags);
    EXPECT_FALSE(fs::exists(saves / "after-map15.json"));
}

TEST(Sim, RefusesRangesItCannotRead) {
    const ink::test::TempDir dir;
    for (const char* maps : {"3-1", "0", "a", "1-", "1-2x", "99"}) {
        SCOPED_TRACE(maps);
        const Ran r = runSim(dir.path(), {"--maps", maps, "--out", (dir / "out").string()}, false);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.out.find("inkblade sim: "), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(dir / "out" / "runs.csv"));
    }
}

}  // namespace

namespace {

// A run whose program cannot be started is a row, and the sim says so in
// its exit: tables of runs that never ran are no result.
TEST(Sim, ARunThatCannotStartFailsTheSim) {
    const ink::test::TempDir dir;
    const Ran r = runSim(dir.path(),
                         {"--maps", "1", "--seeds", "1-2", "--out", (dir / "out").string(), "--child",
                          (dir / "no-such-program").string()},
                         false);
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("2 of 2 runs could not be started"), std::string::npos) << r.out;
    const Table runs = readCsv(dir / "out" / "runs.csv");
    ASSERT_EQ(runs.rows.size(), 2u) << r.out;
    for (const auto& row : runs.rows) EXPECT_NE(row.at("note").find("could not start"), std::string::npos);
}

}  // namespace
