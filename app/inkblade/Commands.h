// The command line of the game program. Each group of commands lives in its
// own file and adds itself to the parser here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}
namespace ink {
class Engine;
class FolderLock;
}  // namespace ink

namespace inkblade {

// Options every command shares.
struct CommonOptions {
    std::string dataDir;  // empty: $XDG_DATA_HOME/inkblade, else ~/.local/share/inkblade
    std::string contentDir;
    bool dev = false;      // developer keys and readouts
    bool verbose = false;  // the debug log on the terminal too (also with dev)
    // Write what the mixer plays to this float WAV, with the list of sounds
    // started beside it; headless runs mix at the game's frame clock for it.
    std::string recordSound;
};

struct RunOptions {
    bool headless = false;
    // With dev: the player cannot die, so long runs (the endless waves) can
    // be measured; one line per wave goes to stderr.
    bool soak = false;
    std::string scene;  // empty: the default scene
    double seconds = -1;
    long frames = -1;
    std::uint64_t seed = 1;
    std::string screenshot;  // write a PNG of the last frame
    // The picture's size, "WIDTHxHEIGHT" pixels; empty: 1280x720.
    std::string size;
    bool bot = false;
    bool human = false;  // with bot: a person's reaction and slips (HumanLimits)
    // Buttons to press, by object name, one after another before the
    // screenshot (a menu screen or a panel that only a tap opens).
    std::vector<std::string> press;
    std::string record;   // write a replay of the run to this file
    std::string replay;   // play this replay instead of a run
    bool window = false;  // watch a replay in a window
};

// Adds the modules every run carries: the settings store (in
// common.dataDir, under the folder lock) and sound (off when headless); and
// for a player's game, advertising (the house panels). Headless runs and
// replays go without: nobody closes a panel there, and it would hold the
// game still for good.
void addStandardModules(ink::Engine& engine, const CommonOptions& common, bool headless, bool withAds = false);

// The scene a headless run starts in when none is named.
std::string defaultScene(const ink::Engine& engine);
// The scene the game starts in when none is named: scene number 0, the
// start-up scene that leads through consent to the menu.
std::string startScene(const ink::Engine& engine);

// The full debug log of the last run, in its data folder.
constexpr const char* kLogFileName = "inkblade.log";

// Exit code of the subcommand that ran (subcommands run from callbacks).
int& commandExitCode();

// Exit code of a run that found its data folder in use by another game
// (sysexits' "temporary failure": the same command works once the other
// game has quit).
constexpr int kExitFolderInUse = 75;

// The data folder of this run, locked before its engine starts; the run's
// store takes it over and holds it until the store is closed.
ink::FolderLock& runFolderLock();

// `inkblade save ...` (show, export, import).
void addSaveCommands(CLI::App& app, CommonOptions& common);
// `inkblade sim ...`: the bot over maps and seeds, with its tables.
void addSimCommand(CLI::App& app, CommonOptions& common);
// Fills common.contentDir when it is empty: beside the program, installed,
// or the source tree's. False (and why on standard error) when none is found.
bool resolveContentDir(CommonOptions& common);
// Runs the game in a window; returns the exit code. Falls back to a headless
// run when no window can be opened.
int runWindowed(const CommonOptions& common, const RunOptions& run);
// Runs a scene with no window and prints a one-line JSON summary.
int runHeadless(const CommonOptions& common, const RunOptions& run);
// The one-line JSON summary of a run that ended (scene, frames, game
// seconds, objects, log errors, and the player's place when there is one).
// levelSeconds: the game time at which the level's ending was decided, where
// the runner knows it (it plays on a little past the result).
void printRunSummary(ink::Engine& engine, std::optional<double> levelSeconds = std::nullopt);
// The same summary as text, for whoever asks mid-run (the web page's tests).
std::string runSummaryText(ink::Engine& engine, std::optional<double> levelSeconds = std::nullopt);

}  // namespace inkblade
