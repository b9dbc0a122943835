#include "game/dev/devText.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/Map.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/NewSpawnerController.h"
#include "game/spawning/PullOfDeath.h"

INK_COMPONENT(devText) {}

namespace {
constexpr float kRefreshSeconds = 1;
}

void devText::onCreate() { Instance = this; }

void devText::onFirstRun() { thisText = object().get<ink::Text>(); }

void devText::onActivate() {
    if (!scene()->engine().config().dev) return;
    startRoutine(Refresh());
}

// Only reads static state, so it can be called without an instance or a label.
std::string devText::Readout() {
    // The wording is the team's own readout, spelling included: "Врaгов"
    // carries a Latin "a".
    std::string s = Map::isFinished ? "Пройдено  " : " Не пройдено  ";
    s += "\nВрaгов " + std::to_string(Battleground::Child);
    s += "\nУбито " + std::to_string(PullOfDeath::DeathForAllTime);
    s += "\nТвупов на сцене " + std::to_string(PullOfDeath::bodys);
    s += "\nВ очереди " + std::to_string(NewSpawnerController::AllCurrentEnemies);
    s += "\nУровень игрока " + std::to_string(UpgradeSystem::level());
    s += "\nОпыт " + std::to_string(UpgradeSystem::exp);
    return s;
}

ink::Routine devText::Refresh() {
    // If the level isn't active yet when the object is activated, the routine ends at once, and
    // only another activation starts it again.
    while (Map::lvlActive) {
        // Waiting first leaves the authored text up for the first second. The wait is in game
        // time, so slowed play refreshes the label less often.
        co_await ink::WaitGame{kRefreshSeconds};
        // A level that ended during the wait keeps the last readout it had
        // while it ran.
        if (!Map::lvlActive) break;
        // The label is null when the object carries no Text.
        if (thisText) thisText->text = Readout();
    }
}
