// `inkblade sim`: plays the bot over maps and seeds, each run a headless
// child of this same program in a data folder of its own, and writes
// runs.csv, summary.csv and prices.csv. With --progression each seed plays
// the campaign in order in one data folder, as a player would.
#include <CLI/CLI.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "app/inkblade/Commands.h"
#include "app/inkblade/OptionChecks.h"
#include "app/inkblade/Sim.h"

namespace inkblade {

namespace {

using namespace sim;
namespace fs = std::filesystem;

struct SimOptions {
    std::string maps = "1-24";
    std::string seeds = "1-20";
    std::string out;
    int jobs = 0;  // 0: one per core
    bool progression = false;
    bool human = false;     // the bot plays with a person's limits
    long frames = -1;       // a frame limit per run; -1: each map to its end
    double timeout = 120;   // wall seconds a child may take
    std::string fromSaves;  // plain runs of later maps start from these exports
    std::string savesTo;    // progression: copy the exports here, flags set
    std::string child;      // the program each run starts; this one by default
};

// Retries of a lost map in a campaign, as a player would try again.
constexpr int kRetries = 3;
// The exports a campaign writes, named as tests/saves names them.
constexpr int kSavedAfter[] = {7, 15, 23};

// Flags of the headless runner that make the bot spend what it earns; the
// campaign passes each one the runner offers.
constexpr const char* kSpendingFlags[] = {"--bot-learn", "--bot-shop"};

std::string twoDigits(std::uint64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// A run's data folder, emptied: an --out used before must not hand a run the
// progress an earlier sim left there.
void freshFolder(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder, ec);
}

std::string thisProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}

// What every run shares and what the runs found.
struct Sim {
    SimOptions options;
    std::string contentDir;
    fs::path out;
    std::vector<MapInfo> maps;  // in the order they are played
    std::vector<std::uint64_t> seeds;
    std::vector<std::string> spendingFlags;
    std::vector<RunRow> rows;
    int done = 0;  // map and seed pairs settled
    int total = 0;
    bool tty = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    double elapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); }

    std::vector<std::string> base(const fs::path& data) const {
        return {options.child, "--content-dir", contentDir, "--data-dir", data.string()};
    }

    ChildLaunch mapRun(const fs::path& data, const MapInfo& map, std::uint64_t runSeed, const fs::path& logs,
                       bool campaign) const {
        ChildLaunch launch{base(data), logs.string() + ".out", logs.string() + ".err"};
        for (const char* a : {"--headless", "--scene"}) launch.argv.push_back(a);
        launch.argv.push_back(map.scene);
        launch.argv.push_back("--bot");
        if (options.human) launch.argv.push_back("--human");
        launch.argv.push_back("--seed");
        launch.argv.push_back(std::to_string(runSeed));
        if (options.frames >= 0) {
            launch.argv.push_back("--frames");
            launch.argv.push_back(std::to_string(options.frames));
        }
        if (campaign) launch.argv.insert(launch.argv.end(), spendingFlags.begin(), spendingFlags.end());
        return launch;
    }

    ChildLaunch saveCommand(const fs::path& data, const char* verb, const fs::path& file, const fs::path& logs) const {
        ChildLaunch launch{base(data), logs.string() + ".out", logs.string() + ".err"};
        launch.argv.push_back("save");
        launch.argv.push_back(verb);
        launch.argv.push_back(file.string());
        return launch;
    }

    void settled(const RunRow& row, bool last) {
        rows.push_back(row);
        if (last) ++done;
        if (!tty) {
            std::printf("sim: %d/%d  map%d seed %llu%s: %s%s\n", done, total, row.map,
                        static_cast<unsigned long long>(row.seed),
                        options.progression ? (" try " + std::to_string(row.attempt)).c_str() : "", row.outcome.c_str(),
                        row.note.empty() ? "" : (" (" + row.note + ")").c_str());
            std::fflush(stdout);
        }
    }

    void bar(int running) const {
        if (!tty) return;
        constexpr int kWidth = 40;
        const int filled = total ? done * kWidth / total : kWidth;
        std::printf("\r[%s%s] %d/%d  %d running  %.0f s ", std::string(filled, '#').c_str(),
                    std::string(kWidth - filled, '.').c_str(), done, total, running, elapsed());
        std::fflush(stdout);
    }
};

// One map on one seed, in a fresh data folder (or one holding the export
// of the location before it).
class MapRun : public Chain {
public:
    MapRun(Sim& sim, const MapInfo& map, std::uint64_t seed) : sim_(sim), map_(map), seed_(seed) {
        folder_ = sim.out / "runs" / ("map" + twoDigits(map.number) + "-seed" + twoDigits(seed));
        freshFolder(folder_ / "data");
        if (!sim.options.fromSaves.empty()) save_ = exportBefore(map.number);
    }

    std::optional<ChildLaunch> next() override {
        if (step_ == 0 && !save_.empty())
            return sim_.saveCommand(folder_ / "data", "import", save_, folder_ / "import");
        if (step_ <= 1) {
            step_ = 2;
            return sim_.mapRun(folder_ / "data", map_, seed_, folder_ / "run", false);
        }
        return std::nullopt;
    }

    void ended(const ChildLaunch& launch, const ChildEnd& end) override {
        if (step_ == 0) {
            step_ = 1;
            if (end.kind == ChildEnd::Kind::Exited && end.code == 0) return;
            // A run without its save would measure the wrong player.
            RunRow row = rowOfRun(map_, seed_, 1, seed_, launch, end);
            if (row.outcome != "timeout") row.outcome = "crashed";
            row.note = "save import failed: " + (row.note.empty() ? save_.string() : row.note);
            step_ = 2;
            sim_.settled(row, true);
            return;
        }
        sim_.settled(rowOfRun(map_, seed_, 1, seed_, launch, end), true);
    }

private:
    // The export of the last location finished before this map, if any.
    fs::path exportBefore(int number) const {
        fs::path best;
        for (int after : kSavedAfter)
            if (after < number)
                best = fs::path(sim_.options.fromSaves) / ("after-map" + std::to_string(after) + ".json");
        return best;
    }

    Sim& sim_;
    const MapInfo& map_;
    std::uint64_t seed_;
    fs::path folder_;
    fs::path save_;
    int step_ = 0;  // 0: import (if any), 1: run, 2: done
};

// The campaign on one seed: every map in order in one data folder, a lost
// map tried again with the next seed up to kRetries times, the progress
// exported after maps 7, 15 and 23.
class Campaign : public Chain {
public:
    Campaign(Sim& sim, std::uint64_t seed) : sim_(sim), seed_(seed) {
        folder_ = sim.out / "progression" / ("seed" + twoDigits(seed));
        freshFolder(folder_ / "data");
        std::error_code ec;
        fs::remove_all(exportFile(seed, kSavedAfter[0]).parent_path(), ec);
    }

    std::optional<ChildLaunch> next() override {
        if (exportAfter_) {
            const fs::path file = exportFile(seed_, exportAfter_);
            fs::create_directories(file.parent_path());
            return sim_.saveCommand(folder_ / "data", "export", file,
                                    folder_ / ("export-after-map" + std::to_string(exportAfter_)));
        }
        if (index_ >= sim_.maps.size()) return std::nullopt;
        const MapInfo& map = sim_.maps[index_];
        return sim_.mapRun(folder_ / "data", map, runSeed(),
                           folder_ / ("map" + twoDigits(map.number) + "-try" + std::to_string(attempt_)), true);
    }

    void ended(const ChildLaunch& launch, const ChildEnd& end) override {
        if (exportAfter_) {
            if (end.kind != ChildEnd::Kind::Exited || end.code != 0)
                std::fprintf(stderr, "sim: seed %llu: the export after map %d failed (see %s)\n",
                             static_cast<unsigned long long>(seed_), exportAfter_, launch.err.c_str());
            exportAfter_ = 0;
            return;
        }
        const MapInfo& map = sim_.maps[index_];
        RunRow row = rowOfRun(map, seed_, attempt_, runSeed(), launch, end);
        const bool last = won(row) || attempt_ > kRetries;
        sim_.settled(row, last);
        if (!last) {
            ++attempt_;
            return;
        }
        // A map given up on is left behind, as it stands in the save: the
        // campaign goes on so that the later maps are measured at all.
        for (int after : kSavedAfter)
            if (after == map.number) exportAfter_ = after;
        ++index_;
        attempt_ = 1;
    }

    static fs::path exportFileIn(const fs::path& out, std::uint64_t seed, int after) {
        return out / "saves" / ("seed" + twoDigits(seed)) / ("after-map" + std::to_string(after) + ".json");
    }

private:
    fs::path exportFile(std::uint64_t seed, int after) const { return exportFileIn(sim_.out, seed, after); }
    // A retry is a new fight: the next try plays with another seed.
    std::uint64_t runSeed() const { return seed_ + 1000 * static_cast<std::uint64_t>(attempt_ - 1); }

    Sim& sim_;
    std::uint64_t seed_;
    fs::path folder_;
    std::size_t index_ = 0;
    int attempt_ = 1;
    int exportAfter_ = 0;
};

// A single child whose output is wanted as text (the runner's help).
class Probe : public Chain {
public:
    explicit Probe(ChildLaunch launch) : launch_(std::move(launch)) {}
    std::optional<ChildLaunch> next() override {
        if (asked_) return std::nullopt;
        asked_ = true;
        return launch_;
    }
    void ended(const ChildLaunch&, const ChildEnd&) override {}

private:
    ChildLaunch launch_;
    bool asked_ = false;
};

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void findSpendingFlags(Sim& sim) {
    Probe probe({{sim.options.child, "--help-all"}, sim.out / "runner-help.txt", sim.out / "runner-help.err"});
    runChains({&probe}, 1, sim.options.timeout, [](int) {});
    const std::string help = readAll(sim.out / "runner-help.txt");
    std::string missing;
    for (const char* flag : kSpendingFlags) {
        if (help.find(std::string(flag) + " ") != std::string::npos ||
            help.find(std::string(flag) + "\n") != std::string::npos)
            sim.spendingFlags.push_back(flag);
        else
            missing += std::string(missing.empty() ? "" : ", ") + flag;
    }
    if (!missing.empty())
        std::fprintf(stderr, "sim: the runner has no %s: the bot keeps what it earns unspent\n", missing.c_str());
}

// The exports of the first seed, flags set to what their names promise.
bool copySaves(const Sim& sim, std::string* error) {
    const fs::path to(sim.options.savesTo);
    std::error_code ec;
    fs::create_directories(to, ec);
    for (int after : kSavedAfter) {
        const fs::path from = Campaign::exportFileIn(sim.out, sim.seeds.front(), after);
        if (!fs::exists(from)) continue;
        const fs::path file = to / from.filename();
        fs::copy_file(from, file, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = "cannot copy " + from.string() + " to " + file.string() + ": " + ec.message();
            return false;
        }
        if (!markCampaignUpTo(file, after, error)) return false;
        std::printf("sim: wrote %s\n", file.c_str());
    }
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "inkblade sim: %s\n", message.c_str());
    return 1;
}

int runSim(CommonOptions& common, const SimOptions& options) {
    Sim sim;
    sim.options = options;
    if (!resolveContentDir(common)) return 1;
    sim.contentDir = fs::absolute(common.contentDir).string();
    if (sim.options.child.empty()) sim.options.child = thisProgram();
    if (sim.options.child.empty()) return fail("cannot find this program's own file to start its runs");
    if (sim.options.jobs <= 0) sim.options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (!sim.options.fromSaves.empty()) sim.options.fromSaves = fs::absolute(sim.options.fromSaves).string();

    std::string error;
    const std::vector<int> mapNumbers = parseRange(options.maps, &error);
    if (mapNumbers.empty()) return fail("--maps " + error);
    const std::vector<int> seedNumbers = parseRange(options.seeds, &error);
    if (seedNumbers.empty()) return fail("--seeds " + error);
    const std::vector<MapInfo> shipped = campaignMaps(sim.contentDir, &error);
    if (shipped.empty()) return fail(error);
    for (int n : mapNumbers) {
        const auto it = std::find_if(shipped.begin(), shipped.end(), [n](const MapInfo& m) { return m.number == n; });
        if (it == shipped.end()) return fail("there is no map " + std::to_string(n) + " in the scenes' index");
        sim.maps.push_back(*it);
    }
    for (int s : seedNumbers) sim.seeds.push_back(static_cast<std::uint64_t>(s));

    sim.out = fs::absolute(options.out);
    std::error_code ec;
    fs::create_directories(sim.out, ec);
    if (ec || !fs::is_directory(sim.out)) return fail("cannot make the folder " + sim.out.string());
    sim.tty = ::isatty(STDOUT_FILENO) == 1;
    sim.total = static_cast<int>(sim.maps.size() * sim.seeds.size());

    std::vector<std::unique_ptr<Chain>> owned;
    if (options.progression) {
        findSpendingFlags(sim);
        for (std::uint64_t seed : sim.seeds) owned.push_back(std::make_unique<Campaign>(sim, seed));
    } else {
        // Seed by seed across the maps, so an early look at the table sees
        // every map.
        for (std::uint64_t seed : sim.seeds)
            for (const MapInfo& map : sim.maps) owned.push_back(std::make_unique<MapRun>(sim, map, seed));
    }
    std::vector<Chain*> chains;
    for (auto& c : owned) chains.push_back(c.get());
    runChains(chains, sim.options.jobs, options.timeout, [&sim](int running) { sim.bar(running); });
    if (sim.tty) std::printf("\n");

    // The tables list runs map by map, seed by seed, whatever order they
    // ended in.
    std::stable_sort(sim.rows.begin(), sim.rows.end(), [](const RunRow& a, const RunRow& b) {
        return std::tie(a.map, a.seed, a.attempt) < std::tie(b.map, b.seed, b.attempt);
    });
    if (!writeRunsCsv(sim.out / "runs.csv", sim.rows, &error) ||
        !writeSummaryCsv(sim.out / "summary.csv", sim.maps, sim.rows, options.progression, &error) ||
        !writePricesCsv(sim.out / "prices.csv", sim.contentDir, &error))
        return fail(error);
    if (!options.savesTo.empty() && !copySaves(sim, &error)) return fail(error);
    std::printf("sim: %zu runs in %.1f s; runs.csv, summary.csv and prices.csv in %s\n", sim.rows.size(), sim.elapsed(),
                sim.out.c_str());
    const auto notStarted = std::count_if(sim.rows.begin(), sim.rows.end(), [](const RunRow& r) { return !r.started; });
    if (notStarted > 0)
        return fail(std::to_string(notStarted) + " of " + std::to_string(sim.rows.size()) +
                    " runs could not be started (see runs.csv)");
    return 0;
}

}  // namespace

void addSimCommand(CLI::App& app, CommonOptions& common) {
    auto* cmd =
        app.add_subcommand("sim", "Play the bot over maps and seeds and write its tables (runs.csv, summary.csv)");
    cmd->fallthrough();
    static SimOptions options;
    cmd->add_option("--maps", options.maps, "Map numbers, such as 1-24 or 1-3,8")
        ->type_name("RANGE")
        ->capture_default_str();
    cmd->add_option("--seeds", options.seeds, "Seeds, such as 1-20")->type_name("RANGE")->capture_default_str();
    cmd->add_option("--out", options.out, "Folder for the tables and every run's files")
        ->type_name("DIR")
        ->required()
        ->check(usableFolder);
    cmd->add_option("--jobs", options.jobs, "Runs at once (default: one per core)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    auto* progression =
        cmd->add_flag("--progression", options.progression, "Each seed plays the campaign in order from a fresh save");
    cmd->add_flag("--human", options.human, "The bot plays with a person's reaction delay and slips");
    cmd->add_option("--run-frames", options.frames, "Stop each run after N frames (default: each map to its end)")
        ->type_name("N")
        ->check(CLI::Range(1L, kMostRunFrames));
    cmd->add_option("--timeout", options.timeout, "Wall seconds a run may take before it is killed")
        ->type_name("S")
        ->capture_default_str()
        ->check(positiveSeconds(24 * 3600));
    cmd->add_option("--from-saves", options.fromSaves,
                    "Plain runs: a map starts from the export of the location before it (after-map7.json, ...)")
        ->type_name("DIR")
        ->excludes(progression)
        ->check(existingFolder);
    cmd->add_option("--saves-to", options.savesTo,
                    "With --progression: copy the first seed's exports after maps 7, 15, 23 here (e.g. tests/saves)")
        ->type_name("DIR")
        ->needs(progression)
        ->check(usableFolder);
    // Lets a test stand in a program that crashes or hangs for a run.
    cmd->add_option("--child", options.child, "Program each run starts (default: this one)")
        ->type_name("FILE")
        ->group("");
    cmd->callback([&common] { commandExitCode() = runSim(common, options); });
}

}  // namespace inkblade
