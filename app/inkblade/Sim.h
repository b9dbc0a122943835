// `inkblade sim`: the bot over many maps and seeds, one child process of this
// program per run, and the tables a balance check reads. The pieces here are
// apart so that the children's pool knows nothing of maps and the tables
// nothing of processes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace inkblade::sim {

// A shipped map as the sim sees it: its number in the campaign, the scene
// that plays it and the facts its scene file gives.
struct MapInfo {
    int number = 0;
    std::string scene;
    int timeLimitSeconds = 0;  // the Map's minute and second; 0 when it has none
    int enemies = 0;           // every spawner's ranked counts, summed
};

// Maps numbered by the scenes' index ("map8 Boss" is map 8). Empty, with the
// reason in *error, when the index cannot be read.
std::vector<MapInfo> campaignMaps(const std::filesystem::path& contentDir, std::string* error);

// "1-24", "3", "1-3,7,9-10" -> the numbers in order, each once. Empty, with
// the reason in *error, for anything else.
std::vector<int> parseRange(const std::string& text, std::string* error);

// One child process to start: its argument vector (argv[0] is the program)
// and the files its standard output and error go to.
struct ChildLaunch {
    std::vector<std::string> argv;
    std::filesystem::path out;
    std::filesystem::path err;
};

struct ChildEnd {
    enum class Kind { Exited, Signalled, TimedOut, NotStarted };
    Kind kind = Kind::NotStarted;
    int code = 0;  // exit status, or the signal's number
    double wallSeconds = 0;
};

// A line of work for the pool: runs one after another, where the next may
// depend on how the last one ended (a campaign retries a lost map). The pool
// runs several chains at once.
class Chain {
public:
    virtual ~Chain() = default;
    virtual std::optional<ChildLaunch> next() = 0;
    virtual void ended(const ChildLaunch& launch, const ChildEnd& end) = 0;
};

// Runs every chain to its end with at most `jobs` children at once; a child
// still running after timeoutSeconds of wall time is killed. `tick` is called
// after every child's end and about twice a second in between.
void runChains(std::vector<Chain*> chains, int jobs, double timeoutSeconds,
               const std::function<void(int running)>& tick);

// The row of runs.csv for one run.
struct RunRow {
    int map = 0;
    std::string scene;
    std::uint64_t seed = 0;                     // the table's seed
    int attempt = 1;                            // progression: 1 for the first try of a map
    std::uint64_t runSeed = 0;                  // the seed the child ran with
    std::string outcome;                        // the summary's, or crashed / timeout
    std::map<std::string, std::string> values;  // summary keys by name, as text
    std::string note;                           // why a run has no summary
    bool started = true;                        // false: its program could not be started
};

// The most numbers a --maps or --seeds range may hold.
constexpr long long kMostInRange = 100000;

// Reads what a child left (its summary line, its exit) into a row.
RunRow rowOfRun(const MapInfo& map, std::uint64_t seed, int attempt, std::uint64_t runSeed, const ChildLaunch& launch,
                const ChildEnd& end);

bool won(const RunRow& row);

// The tables. Each returns false, with the reason in *error, when its file
// cannot be written.
bool writeRunsCsv(const std::filesystem::path& file, const std::vector<RunRow>& rows, std::string* error);
bool writeSummaryCsv(const std::filesystem::path& file, const std::vector<MapInfo>& maps,
                     const std::vector<RunRow>& rows, bool progression, std::string* error);
// The shop's items with their prices (content/items), for the earnings plot.
bool writePricesCsv(const std::filesystem::path& file, const std::filesystem::path& contentDir, std::string* error);

// An exported save made to say what its name says: maps 1..won completed,
// map won+1 open (flags set further on are kept). False when the file is not
// an export.
bool markCampaignUpTo(const std::filesystem::path& file, int won, std::string* error);

}  // namespace inkblade::sim
