// The kinds of event the game's bus carries, and the payload of an enemy's
// death.
#pragma once

#include <cstdint>
#include <string>

#include "engine/content/Fields.h"

enum class EventKey : std::int32_t {
    DamageOnPlayer = 0,
    RegenHP = 1,
    PlayerDestroy = 2,
    EnemyDestroyed = 3,
    LearningPointsEnded = 4,
    LearningPointsReset = 5,
    LevelCompleted = 6,
    UpdateRagePoint = 7,
    StartGame = 8,
    GameOver = 9,
    NextWave = 10,
    DamageOnBoss = 11,
};

INK_ENUM_NAMES(EventKey, "DamageOnPlayer", "RegenHP", "PlayerDestroy", "EnemyDestroyed", "LearningPointsEnded",
               "LearningPointsReset", "LevelCompleted", "UpdateRagePoint", "StartGame", "GameOver", "NextWave",
               "DamageOnBoss");

// What a kill yields. expWeapon starts at 1 and no constructor changes it.
class EnemyDestroyedEventData {
public:
    EnemyDestroyedEventData(int Exp, int Coins) : exp(Exp), coins(Coins) {}
    int exp = 0;
    int coins = 0;
    int expWeapon = 1;
};
