#include "game/levels/MainMenu.h"

#include "engine/platform/LocalTime.h"
#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"
#include "game/save/SaveController.h"

INK_STATIC(std::string, MainMenu::startState);
INK_STATIC(int, MainMenu::timeStartGame, 0);

INK_COMPONENT(MainMenu) {}

void MainMenu::onFirstRun() { SetTimeStartGame(); }

void MainMenu::onFocus(bool focused) {
    if (focused) SetTimeStartGame();
}

void MainMenu::SetTimeStartGame() { timeStartGame = GetCurrentTime(); }

// Local wall-clock minutes, so the stamp matches the device's clock as the
// player reads it.
int MainMenu::GetCurrentTime() { return static_cast<int>(ink::localTimeMinutes()); }

int MainMenu::GetTimeInGame() {
    const int minutes = GetCurrentTime() - timeStartGame;
    SaveController::SaveTime(addHeld(SaveController::LoadTime(), minutes));
    return minutes;
}
