/*
 * Sets up a headless engine on a scratch store, optionally imports a save, loads a scene and
 * attaches the bot, so that a benchmark can step real play. The constructor fills the store before
 * loading the scene, and the destructor takes things down in reverse. The small functions at the
 * end wrap engine calls and game state for callers.
 */
#include "bench/support/Play.h"

#include <unistd.h>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/StoreModule.h"
#include "engine/store/StoreTransfer.h"
#include "game/bosses/EnemyHB.h"
#include "game/core/LevelState.h"
#include "game/levels/Bot.h"
#include "game/levels/Map.h"
#include "game/spawning/InfinitySpawnerController.h"

namespace bench {

namespace {
// The process id separates concurrent runs and the counter separates folders within one. Leftovers
// under the same name are removed first, so the store starts empty.
std::filesystem::path scratchFolder() {
    static int made = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("inkblade-bench-" + std::to_string(::getpid()) + "-" + std::to_string(made++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}
}  // namespace

Play::Play(const PlayOptions& o) : folder_(scratchFolder()) {
    ink::log::setQuiet(true);
    ink::EngineConfig c;
    c.headless = true;
    c.seed = o.seed;
    engine_ = std::make_unique<ink::Engine>(c);
    auto module = std::make_unique<ink::StoreModule>(folder_.string());
    // Moving the unique_ptr does not move the module, so this reference stays usable once the
    // engine owns it.
    ink::StoreModule& store = *module;
    engine_->addModule(std::move(module));
    std::string error;
    if (!o.save.empty()) {
        std::ifstream in(std::string(INK_SOURCE_DIR) + "/" + o.save);
        std::stringstream text;
        text << in.rdbuf();
        auto entries = ink::parseExport(text.str(), &error);
        if (!entries || !store.store().replaceAll(*entries))
            throw std::runtime_error("cannot import " + o.save + ": " + error);
    }
    // Set after the import, which would otherwise replace it with the save's own wave.
    if (o.startWave > 0) store.store().setInt("CurrentWave", o.startWave);
    store.store().flush();
    if (!engine_->loadSceneNow(o.scene, &error)) throw std::runtime_error(error);
    Bot::attach(engine_->scene());
}

Play::~Play() {
    // The engine goes first because its store works in this folder. The error_code overload keeps
    // a failed removal from throwing out of the destructor.
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

bool Play::bossArrived() { return EnemyHB::shownHealth().has_value(); }
bool Play::running() { return Map::outcome == LevelOutcome::Running && LevelState::isActive(); }
int Play::wave() { return InfinitySpawnerController::currentWave; }

void playFrames(ink::Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) engine.step();
}

// Play.h only forward-declares Engine, so its runUntil template reaches the engine through these
// two.
double gameTime(ink::Engine& engine) { return engine.clock().time(); }
void stepOnce(ink::Engine& engine) { engine.step(); }

}  // namespace bench
