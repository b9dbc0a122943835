// The game's face over the settings store: campaign progress, balances,
// character values, equipment, volume and play time, and the format of each
// stored key. Everything but the creation step is static, so the progress
// outlives scene changes.
//
// Keys: "maps", "completed" (flags "True;False;..."), "exp", "coins",
// "fearters", "hp" (int), "hr", "armor", "damageFactor", "volume" (floats),
// "timeInGame", and the preset's asset name ("<weapon>;<spell 1|null>;<spell
// 2|null>;"). "level", "CurrentWave", "result_gdpr" and the item records are
// written by their owners.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

class EquipmentPreset;
class Item;

// A stored balance or total plus what a run adds to it, held at the ends of
// int: an imported balance at the top stays there instead of wrapping to a
// large negative one at the next tally.
int addHeld(int stored, int added);

class SaveController : public ink::Component {
public:
    // One entry per campaign map, in map-index order ((location - 1) * 8 +
    // number - 1). Empty until a save controller has been created.
    static std::vector<bool> accessToMaps;
    static std::vector<bool> completedMaps;
    // 0-based indexes of the maps that end with a boss.
    static std::vector<int> indexesMapsWithBoss;

    // Rebuilds the arrays from "GameData": every map closed but the first.
    void onCreate() override;
    // The same from a given text (tests and tools).
    static void BuildFromGameData(std::string_view text);
    // What is wrong with a "GameData" text that BuildFromGameData would
    // misread or only half read; empty when nothing is.
    static std::string CheckGameData(std::string_view text);

    static void LoadData();
    // False when the store could not make the progress durable.
    static bool SaveData();

    static void SaveCoins(int coins);
    static int LoadCoins();
    static void SaveFearters(int fearters);
    static int LoadFearters();

    // Each load leaves the value as it is when the key is absent.
    static void SaveHP(float hp);
    static void LoadHP(float& hp);
    static void SaveHealthRegen(float regenValue);
    static void LoadHealthRegen(float& regenValue);
    static void SaveArmor(float armor);
    static void LoadArmor(float& armor);
    static void SaveDamageFactor(float damageFactor);
    static void LoadDamageFactor(float& damageFactor);

    static void SaveEquipment(const EquipmentPreset& ep);
    static void LoadEquipment(EquipmentPreset& ep, const std::vector<Item*>& items);

    static void SaveVolume(float value);
    static float LoadVolume();
    static void SaveTime(int value);
    static int LoadTime();
};
