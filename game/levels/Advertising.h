// The advertising service's face in the game: the count of level exits
// since the last advertisement, which the result panels use to space them.
#pragma once

#include "engine/scene/Component.h"

class Advertising : public ink::Component {
public:
    // Level exits since the last advertisement.
    static int countSession;

    // Shows an advertisement when the service has one ready, and starts
    // the count again.
    static void ShowAds();
    // How many advertisements were asked for since the program started.
    static int shownCount();
};
