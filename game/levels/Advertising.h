// The advertising service's face in the game: starts the service once the
// player has answered the consent question, and asks it for an advertisement
// at the cadence the result panels and the endless mode keep.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/GameSession.h"

class Advertising : public ink::Component {
public:
    // Configured (settings of the game): the application key with the
    // advertising network.
    std::string appKey = "inkblade-house";
    // The local stand-in's own settings: real seconds from one house panel
    // to the next being ready, real seconds before one can be closed, and
    // the panels' templates (empty: the stand-in's own list).
    float houseAdInterval = 90;
    float houseAdClosableAfter = 3;
    std::vector<std::string> housePanels;

    struct ProgramPart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
        int countSession{0};
    };
    // Level exits since the last advertisement.
    static constexpr ink::SessionValue<&ProgramPart::countSession> countSession{};

    // Starts the service: not before the consent question has an answer,
    // and personalised only when the answer was yes.
    void onFirstRun() override;

    // Shows an advertisement when the service has one ready (a video before
    // an interstitial), and starts the count again.
    static void ShowAds();
    // How many advertisements were asked for since the program started.
    static int shownCount();
};
