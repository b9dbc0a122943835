// Finishing moves: the staged kill of a stunned enemy. For now only the flag
// that other components read while a finishing move plays.
#pragma once

#include "engine/scene/Component.h"

class FinishingSystem : public ink::Component {
public:
    // A finishing move is playing: the player's own walking stands still.
    static bool globalEpic;
};
