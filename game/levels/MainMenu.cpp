#include "game/levels/MainMenu.h"

#include <ctime>

#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"
#include "game/save/SaveController.h"

std::string MainMenu::startState;
int MainMenu::timeStartGame = 0;

INK_STATIC_RESET(MainMenu) {
    MainMenu::startState.clear();
    MainMenu::timeStartGame = 0;
}

INK_COMPONENT(MainMenu) {}

void MainMenu::onFirstRun() { SetTimeStartGame(); }

void MainMenu::onFocus(bool focused) {
    if (focused) SetTimeStartGame();
}

void MainMenu::SetTimeStartGame() { timeStartGame = GetCurrentTime(); }

int MainMenu::GetCurrentTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Local wall-clock minutes: the offset from UTC is folded in, so the
    // stamp matches the device's clock as the player reads it.
    return static_cast<int>((now + local.tm_gmtoff) / 60);
}

int MainMenu::GetTimeInGame() {
    const int minutes = GetCurrentTime() - timeStartGame;
    SaveController::SaveTime(addHeld(SaveController::LoadTime(), minutes));
    return minutes;
}
