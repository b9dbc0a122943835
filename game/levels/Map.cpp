#include "game/levels/Map.h"

#include <charconv>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/levels/Advertising.h"
#include "game/levels/MainMenu.h"
#include "game/save/SaveController.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/NewSpawnerController.h"

INK_COMPONENT(Map) {
    c.field("isInfinity", &Map::isInfinity);
    // A level lasts at most ten hours: the clock counts seconds in an int.
    c.field("minute", &Map::minute).range(0, 600);
    c.field("second", &Map::second).range(0, 59);
    c.field("location", &Map::location).range(0, 1000);
    c.field("number", &Map::number).range(0, 1000);
    c.field("BonusExp", &Map::BonusExp).range(0, 1000000);
    c.op("LevelCompleted", &Map::LevelCompleted);
    c.op("GameOver", &Map::GameOver);
    c.op("Defeat", &Map::Defeat);
    c.op("OpenNextMap", &Map::OpenNextMap);
    listen(c, EventKey::GameOver, &Map::OnGameOverMessage);
    // A campaign map with no enemies would be cleared, and stored as won, at
    // once; the endless map leaves its campaign spawner empty.
    c.check([](Map& map, ink::LoadContext& ctx) {
        if (map.isInfinity) return;
        // The map's place in the campaign's lists: eight maps a location,
        // as many as the campaign's "GameData" counts.
        if (map.location < 1 || map.number < 1 || map.number > 8)
            ctx.fail("Map.number", "a campaign map is number 1 to 8 of a location from 1 up, found location " +
                                       std::to_string(map.location) + " number " + std::to_string(map.number));
        if (auto* data = ctx.library.load<ink::TextAsset>("GameData")) {
            const std::string_view text = data->text;
            constexpr std::string_view prefix = "Count Maps = ";
            int count = 0;
            if (text.substr(0, prefix.size()) == prefix) {
                const std::string_view rest = text.substr(prefix.size(), 2);
                std::from_chars(rest.data(), rest.data() + rest.size(), count);
            }
            const int index = map.number + 8 * map.location - 9;
            if (count > 0 && index >= count)
                ctx.fail("Map.location", "location " + std::to_string(map.location) + " number " +
                                             std::to_string(map.number) + " is map " + std::to_string(index + 1) +
                                             ", past the campaign's " + std::to_string(count));
        }
        ink::Object* root = &map.object();
        while (root->parent()) root = root->parent();
        std::vector<NewSpawnerController*> spawners;
        root->getAllInChildren(spawners, true);
        for (NewSpawnerController* s : spawners) {
            if (!s->EnamyRanked.empty()) continue;
            std::string path = s->object().name();
            for (ink::Object* o = s->object().parent(); o; o = o->parent()) path = o->name() + "/" + path;
            ctx.object = path;
            ctx.fail("NewSpawnerController.EnamyRanked", "a campaign map needs at least one enemy");
        }
    });
}

const char* outcomeName(LevelOutcome outcome) {
    switch (outcome) {
    case LevelOutcome::Completed: return "completed";
    case LevelOutcome::GameOver: return "game_over";
    case LevelOutcome::TimeOver: return "time_over";
    case LevelOutcome::Running: break;
    }
    return "running";
}

void Map::showAdvertisement() { Advertising::ShowAds(); }

bool Map::IsInfinity() {
    const Map* m = instance.get();
    return m && m->isInfinity;
}

// Turns the 1-based location and number into a 0-based index: location 1, number 1 gives 1 + 8 - 9
// = 0, and location 2, number 3 gives 3 + 16 - 9 = 10. The number comes from the current instance
// when there is one, the location from this object.
int Map::GetMapIndex() const {
    const Map* m = instance.get();
    const int n = m ? m->number : number;
    return n + 8 * location - 9;
}

void Map::onCreate() {
    SaveController::LoadData();
    instance = this;
    ink::session().part<LevelState::Scene>().controller = this;
    normalTimeScale = ink::clock().baseTimeScale();
    normalFixedDeltaTime = ink::clock().baseFixedDeltaTime();
    lvlActive = true;
    outcome = LevelOutcome::Running;
    LevelState::program().ending = LevelOutcome::Running;
    LevelState::program().held = false;
    if (isInfinity) {
        location = 1;
        Location = 1;
        return;
    }
    const int index = GetMapIndex();
    if (index >= 0 && static_cast<std::size_t>(index) < SaveController::completedMaps.size()) {
        isFinished = SaveController::completedMaps[static_cast<std::size_t>(index)];
        bonus_exp = BonusExp;
    } else {
        // A map the saved lists do not know cannot be recorded as completed,
        // so it grants no first-clear bonus either.
        ink::log::error("Карта вне списка карт: location " + std::to_string(location) + ", number " +
                        std::to_string(number) + ", индекс " + std::to_string(index) + " из " +
                        std::to_string(SaveController::completedMaps.size()));
        isFinished = false;
        bonus_exp = 0;
    }
    Location = location;
}

// The earnings start again from zero at each activation, not just at the first.
void Map::onActivate() {
    coinsOnMap = 0;
    fearterOnMap = 0;
    expOnMap = 0;
    // Started with the first activation: routines can only run on a running
    // component, and the check must not start twice.
    if (!clearCheckStarted_) {
        clearCheckStarted_ = true;
        startRoutine(AlterUpdate());
    }
}

void Map::onFirstRun() {
    ink::Object* label = ink::find("TimerObject");
    Timer = label ? label->get<ink::Text>() : nullptr;
    if (!Timer) ink::log::error("Нет TimerObject с текстом: часы уровня не видны");
    timer = GameTime2();
    if (!isInfinity) {
        timer.setSecond(second);
        timer.setMinute(minute);
        timer.setMillisecond(100);
    }
    // The time the map gives, from the first frame: a panel that holds the
    // map before its fight would otherwise stand over a clock reading 00:00.
    showTime();
}

void Map::showTime() {
    if (ink::Text* t = Timer.get()) t->text = timer.FormattedTime();
}

void Map::onFrame() {
    if (!lvlActive || LevelState::held()) return;
    ink::Clock& clock = ink::clock();
    const float scale = clock.timeScale();
    // Frame time over the scale: the clock keeps real time through slow
    // motion and finishing moves, and stands still while paused.
    if (!isInfinity) {
        if (scale > 0) {
            timer.DeleteTime(clock.deltaTime() / scale);
            showTime();
        }
        if (timer.Minute() == 0 && timer.Second() == 0 && timer.Millisecond() == 0) {
            if (LevelState::end(LevelOutcome::TimeOver)) {
                callLater("Defeat", 1);
                callLater("GameOver", 2);
            }
            lvlActive = false;
        }
    } else if (scale > 0) {
        timer.AddTime(clock.deltaTime() / scale);
        showTime();
    }
}

ink::Routine Map::AlterUpdate() {
    while (lvlActive) {
        co_await ink::WaitGame{0.5f};
        // The level may have ended during the wait (time-out, the player's
        // death); a cleared map is then no longer news.
        if (!lvlActive) break;
        if (LevelState::held()) continue;
        if (!isInfinity && NewSpawnerController::AllCurrentEnemies == 0 && Battleground::liveCount() == 0) {
            if (LevelState::end(LevelOutcome::Completed)) callLater("LevelCompleted", 1);
            lvlActive = false;
        }
    }
}

// The delayed ends carry out only the ending the level came to: a death in
// the second before a clear's panel, or a clear in the seconds before a
// time-out's, has decided otherwise.
void Map::LevelCompleted() {
    if (LevelState::ending() == LevelOutcome::Completed) EventSystem::TriggerEvent(EventKey::LevelCompleted);
}

void Map::GameOver() {
    if (LevelState::ending() != LevelOutcome::TimeOver) return;
    EventSystem::TriggerEvent(EventKey::GameOver);
    EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "TIME OVER");
}

void Map::Defeat() {
    if (ink::Text* t = Timer.get()) t->text = ink::strings::shown("Defeat");
}

void Map::OnGameOverMessage(const std::string& message) {
    if (outcome != LevelOutcome::Running) return;
    const LevelOutcome lost = message == "TIME OVER" ? LevelOutcome::TimeOver : LevelOutcome::GameOver;
    if (LevelState::end(lost)) outcome = lost;
}

void Map::OpenNextMap() {
    if (isInfinity) return;
    // The 1-based number used as a 0-based index already points one map ahead: location 1, number
    // 8 gives 8, the first map of location 2. After the last map the index falls outside the list,
    // and nothing is opened or saved.
    const int pos = number + countMapsOnLocation * (location - 1);
    if (pos < 0 || static_cast<std::size_t>(pos) >= SaveController::accessToMaps.size()) return;
    SaveController::accessToMaps[static_cast<std::size_t>(pos)] = true;
    if (!SaveController::SaveData()) ink::log::error("Не удалось сохранить открытую карту " + std::to_string(pos + 1));
}

void Map::onFocus(bool focused) {
    if (focused) MainMenu::SetTimeStartGame();
}
