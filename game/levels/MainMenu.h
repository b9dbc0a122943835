// The main menu's controller. Its statics outlive the menu scene: the screen
// the next menu start opens, and the start of the current play period.
#pragma once

#include <string>

#include "engine/scene/Component.h"

class MainMenu : public ink::Component {
public:
    // The trigger the menu fires when it starts ("Maps" after a level);
    // empty at program start and never cleared.
    static std::string startState;
    // Minutes stamp of the start of the current play period.
    static int timeStartGame;

    void onFirstRun() override;
    void onFocus(bool focused) override;

    // Restarts the play-time measurement.
    static void SetTimeStartGame();
    // Minutes since the epoch, local time: a stamp that keeps growing over
    // New Year, unlike a day-of-year count.
    static int GetCurrentTime();
    // Adds the minutes played since the last start to the saved play time
    // and returns them.
    static int GetTimeInGame();
};
