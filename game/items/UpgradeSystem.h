// The keeper of the player's level and experience, and the level-up panel.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"

class UpgradeSystem : public ink::Component {
public:
    // Configured: experience step per level, and learning points per level
    // gained (then the points still to spend, once the panel has shown).
    int expToNextLevel = kDefaultExpStep;
    int learningPoints = 0;

    // Experience towards the next level; saved under "exp" with the progress.
    static int exp;
    // The step in use, copied from the panel's expToNextLevel.
    static int expCurrent;
    // Levels gained in the running AddExp call.
    static int countNewLevels;
    // The panel of the scene; empty when the scene has none.
    static ink::Ref<UpgradeSystem> instance;

    static constexpr int kDefaultExpStep = 100;

    // The player level, under "level" (1 when absent). Writing does not
    // flush: it reaches disk with the next flush.
    static int level();
    static void setLevel(int value);

    void onCreate() override;

    // Adds experience (and the map's first-clear bonus while the map is not
    // yet completed) and raises the level while the experience exceeds what
    // the level needs; the panel, if the scene has one, shows the points.
    static void AddExp(int expValue);
    // The experience the current level needs.
    static int GetNeedExpToLevelUp();

    ink::Routine ShowLevelUp(int points);

private:
    // The step in force: without a panel (or with a step of 0) the content's
    // default, so the level-up loop always ends.
    static int step();
};
