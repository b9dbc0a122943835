// The level controller, one per map scene: loads the progress, keeps the
// level clock in the "TimerObject" label (down on a campaign map, up on the
// endless map), watches for the map being cleared, ends the level and opens
// the next campaign map.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"
#include "game/core/GameSession.h"
#include "game/core/LevelState.h"
#include "game/levels/GameTime2.h"

namespace ink {
class Text;
}

const char* outcomeName(LevelOutcome outcome);

class Map : public LevelController {
public:
    // Configured per scene.
    bool isInfinity = false;
    int minute = 0;  // campaign time limit
    int second = 0;
    // 1-based; a location is one page of eight maps. Forced to 1 on the
    // endless map.
    int location = 1;
    int number = 1;  // 1-based within the location
    // Experience for the first completion of this map.
    int BonusExp = 0;

    // Set when first run.
    ink::Ref<ink::Text> Timer;
    GameTime2 timer;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<Map> instance;
    };
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};
    // One set for the whole game; they outlive scenes. Subsystems outside
    // the level's own screens reach them through LevelState.h.
    static constexpr ink::SessionValue<&LevelState::Program::Location> Location{};
    // The level runs; the spawners and the player stop on false.
    static constexpr ink::SessionValue<&LevelState::Program::lvlActive> lvlActive{};
    // Earnings of this run.
    static constexpr ink::SessionValue<&LevelState::Program::coinsOnMap> coinsOnMap{};
    static constexpr ink::SessionValue<&LevelState::Program::fearterOnMap> fearterOnMap{};
    static constexpr ink::SessionValue<&LevelState::Program::expOnMap> expOnMap{};
    // BonusExp of the last campaign map.
    static constexpr ink::SessionValue<&LevelState::Program::bonus_exp> bonus_exp{};
    // The last campaign map was completed before (read by bosses).
    static constexpr ink::SessionValue<&LevelState::Program::isFinished> isFinished{};
    static constexpr ink::SessionValue<&LevelState::Program::countMapsOnLocation> countMapsOnLocation{};
    // The clock's base values when the map was made. Features that slow or
    // stop time hold clock requests and let go of them, so nothing has to
    // write these back.
    static constexpr ink::SessionValue<&LevelState::Program::normalTimeScale> normalTimeScale{};
    static constexpr ink::SessionValue<&LevelState::Program::normalFixedDeltaTime> normalFixedDeltaTime{};
    // Where the current level stands; Running from a map's creation.
    static constexpr ink::SessionValue<&LevelState::Program::outcome> outcome{};

    static bool IsInfinity();
    bool endlessMap() const override { return isInfinity; }
    int numberInLocation() const override { return number; }
    void showAdvertisement() override;
    // 0-based position in the saved per-map arrays.
    int GetMapIndex() const;
    // The campaign time limit in seconds; 0 on the endless map.
    int timeLimitSeconds() const { return isInfinity ? 0 : minute * 60 + second; }
    void OpenNextMap();

    void onCreate() override;
    void onActivate() override;
    void onFirstRun() override;
    void onFrame() override;
    void onFocus(bool focused) override;

    // Run by name after a delay.
    void LevelCompleted();
    void GameOver();
    void Defeat();
    // Heard on the bus.
    void OnGameOverMessage(const std::string& message);

private:
    ink::Routine AlterUpdate();
    void showTime();

    bool clearCheckStarted_ = false;
};
