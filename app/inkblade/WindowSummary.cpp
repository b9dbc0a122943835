// The summary a run prints when it ends, windowed or not.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/inkblade/Commands.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/StateHash.h"
#include "game/bosses/EnemyHB.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/GameStateHash.h"
#include "game/levels/Map.h"
#include "game/levels/UI.h"
#include "game/player/Player.h"
#include "game/player/RunWatch.h"
#include "game/spawning/InfinitySpawnerController.h"
#include "game/spawning/PullOfDeath.h"

namespace inkblade {

namespace {
double rounded(double v) { return std::round(v * 1000.0) / 1000.0; }
}  // namespace

std::string runSummaryText(ink::Engine& engine, std::optional<double> levelSeconds) {
    nlohmann::ordered_json summary;
    summary["scene"] = engine.scene().name();
    summary["frames"] = engine.clock().frameCount();
    summary["game_seconds"] = rounded(engine.clock().time());
    // A headless map plays on past its result, so the time the fight took is
    // the level's own, not the clock's.
    if (levelSeconds) summary["level_seconds"] = rounded(*levelSeconds);
    summary["objects"] = engine.scene().objectCount();
    summary["log_errors"] = ink::log::errorCount();
    // Lets a script see that the player moved, and where it stands.
    if (const ink::Object* p = engine.scene().findWithTag("Player")) {
        const ink::Vec3 pos = p->transform().position();
        summary["player"] = {rounded(pos.x), rounded(pos.y)};
        if (const Player* player = p->get<Player>()) summary["player_on_ground"] = player->grounded;
    }
    if (Map::instance) {
        summary["outcome"] = outcomeName(Map::outcome);
        // The run's tally: what a balance check over the maps compares.
        summary["kills"] = PullOfDeath::DeathForAllTime.value();
        summary["finishers"] = FinishingSystem::finishedMoves.value();
        summary["spells_cast"] = UI::spellsCast.value();
        // Every level-ending panel shown, in order: one, on a level that
        // ends once.
        summary["result_panels"] = UI::resultPanels.value();
        summary["experience"] = Map::expOnMap.value();
        summary["coins"] = Map::coinsOnMap.value();
        summary["fearters"] = Map::fearterOnMap.value();
        if (Map::IsInfinity()) summary["wave"] = InfinitySpawnerController::currentWave.value();
        // On a boss map: what the boss's bar shows, null before the boss came.
        if (engine.scene().name().ends_with(" Boss")) {
            const std::optional<float> boss = EnemyHB::shownHealth();
            summary["boss_health"] = boss ? nlohmann::ordered_json(rounded(*boss)) : nlohmann::ordered_json();
        }
        if (const ink::Object* p = engine.scene().findWithTag("Player"))
            if (const Player* player = p->get<Player>()) summary["health"] = rounded(player->currentHealthPoints);
    }
    // What the run's watch saw, where the run carries one (headless runs do).
    const ink::Object* p = engine.scene().findWithTag("Player");
    if (const RunWatch* watch = p ? p->get<RunWatch>() : nullptr) {
        summary["longest_stuck"] = rounded(watch->longestStuck());
        summary["min_health"] = rounded(watch->minHealth());
        summary["finisher_offscreen_frames"] = watch->finisherOffscreenFrames();
    }
    // Two runs with the same hash reached the same state, to the bit.
    char hex[17];
    summary["state_hash"] = std::string(ink::hashText(gameStateHash(engine), hex));
    return summary.dump();
}

void printRunSummary(ink::Engine& engine, std::optional<double> levelSeconds) {
    std::printf("%s\n", runSummaryText(engine, levelSeconds).c_str());
    std::fflush(stdout);
}

}  // namespace inkblade
