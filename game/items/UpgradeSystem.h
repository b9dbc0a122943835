// The keeper of the player's level and experience, and the level-up panel.
#pragma once

#include "engine/scene/Component.h"

class UpgradeSystem : public ink::Component {
public:
    // Experience towards the next level; saved under "exp" with the progress.
    static int exp;

    // The player level, under "level" (1 when absent). Writing does not
    // flush: it reaches disk with the next flush.
    static int level();
    static void setLevel(int value);
};
