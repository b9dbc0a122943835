// inkblade: the game, its headless runner and its tools.
//   inkblade                               the game (default scene)
//   inkblade --headless --scene NAME [--seconds S | --frames N] [--seed N]
//   inkblade [--headless ...] --record FILE     the same, writing a replay
//   inkblade --replay FILE [--window]           plays a replay and checks it
//   inkblade save show|export FILE|import FILE
//   inkblade sim --maps 1-24 --seeds 1-20 --out DIR [--progression]
// Every command takes --data-dir DIR.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <sstream>

#include "app/inkblade/Commands.h"
#include "app/inkblade/OptionChecks.h"
#include "app/inkblade/ReplayRun.h"
#include "engine/log/Log.h"
#include "engine/platform/Paths.h"
#include "engine/store/FolderLock.h"
#include "engine/store/SqliteStore.h"

int& inkblade::commandExitCode() {
    static int code = 0;
    return code;
}

ink::FolderLock& inkblade::runFolderLock() {
    static ink::FolderLock lock;
    return lock;
}

int main(int argc, char** argv) {
    using namespace inkblade;
    CLI::App app{"Inkblade"};
    // One line for a value the program cannot use, and a non-zero exit.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("inkblade: ") + ink::log::printable(e.what()) + "\n";
    });
    app.set_help_all_flag("--help-all");
    CommonOptions common;
    RunOptions run;
    app.add_option("--data-dir", common.dataDir, "Folder for saved progress")->type_name("DIR")->check(usableFolder);
    app.add_option(
           "--content-dir", common.contentDir,
           "Folder with the game's content (default: beside the program, else installed, else the source tree's)")
        ->type_name("DIR")
        ->check(existingFolder);
    app.add_flag("--dev", common.dev, "Developer keys and readouts; the debug log on the terminal");
    app.add_option("--record-sound", common.recordSound,
                   "Write what the mixer plays to FILE (float WAV; the sounds started to FILE.cues.tsv)")
        ->type_name("FILE");
    app.add_flag("--verbose", common.verbose, "The debug log on the terminal, not only errors");
    app.add_flag("--headless", run.headless, "Run with no window and print a summary");
    app.add_flag("--soak", run.soak, "With --dev: the player cannot die; a line per endless wave to stderr (headless)");
    app.add_option("--scene", run.scene, "Scene to start in")->type_name("NAME");
    auto* secs = app.add_option("--seconds", run.seconds, "Game seconds to run")
                     ->type_name("S")
                     ->check(secondsUpTo(kMostRunSeconds));
    app.add_option("--frames", run.frames, "Frames to run")
        ->type_name("N")
        ->excludes(secs)
        ->check(CLI::Range(0L, kMostRunFrames));
    app.add_option("--seed", run.seed, "Seed of the random source")->type_name("N")->check(seedNumber);
    auto* screenshot =
        app.add_option("--screenshot", run.screenshot, "Write a PNG of the last frame")->type_name("FILE");
    app.add_option("--size", run.size, "With --screenshot: the picture's size, e.g. 2400x1080 (1280x720 unless given)")
        ->type_name("WxH")
        ->needs(screenshot)
        ->check([](const std::string& v) {
            int w = 0, h = 0;
            char x = 0;
            std::istringstream in(v);
            return in >> w >> x >> h && x == 'x' && in.peek() == EOF && w >= 16 && h >= 16 && w <= 8192 && h <= 8192
                       ? std::string()
                       : std::string("expected WIDTHxHEIGHT, each 16 to 8192 pixels");
        });
    auto* bot = app.add_flag("--bot", run.bot, "Let a simple bot play (headless, or watch it in the window)");
    app.add_flag("--human", run.human, "With --bot: the bot plays with a person's reactions and slips")->needs(bot);
    app.add_option("--press", run.press, "With --screenshot: press the button of this name first (repeatable)")
        ->type_name("NAME");
    auto* record = app.add_option("--record", run.record, "Write a replay of the run to FILE")
                       ->type_name("FILE")
                       ->excludes(screenshot);
    auto* replay = app.add_option("--replay", run.replay, "Play a replay (headless) and tell whether it matched")
                       ->type_name("FILE")
                       ->excludes(record)
                       ->excludes(screenshot);
    app.add_flag("--window", run.window, "Watch the replay in a window")->needs(replay);
    addSaveCommands(app, common);
    addSimCommand(app, common);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    if (!app.get_subcommands().empty()) return commandExitCode();
    // A player sees errors only; the debug lines are for whoever asks.
    ink::log::setVerbose(common.dev || common.verbose);
    if (!resolveContentDir(common)) return 1;
    // A replay saves into a scratch folder of its own, never the player's.
    if (!run.replay.empty()) return runReplay(common, run);
    // Taken before the store opens: a second game on the folder must not
    // touch the files at all, not even to look at a half-made new one.
    auto& lock = runFolderLock();
    lock = ink::FolderLock::take(ink::resolveDataDir(common.dataDir), ink::FolderLock::Holder::Game);
    if (lock.state() == ink::FolderLock::State::InUse) {
        std::fprintf(
            stderr,
            "inkblade: %s; one game at a time can use it (quit that one, or give this one its own --data-dir)\n",
            lock.why().c_str());
        return kExitFolderInUse;
    }
    // Under the lock: one game at a time writes the folder's log.
    ink::log::openFile((ink::resolveDataDir(common.dataDir) / kLogFileName).string());
    return run.headless ? runHeadless(common, run) : runWindowed(common, run);
}
