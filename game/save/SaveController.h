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

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "game/core/GameSession.h"

class EquipmentPreset;
class Item;

// A stored balance or total plus what a run adds to it, held at the ends of
// int: an imported balance at the top stays there instead of wrapping to a
// large negative one at the next tally.
int addHeld(int stored, int added);

class SaveController : public ink::Component {
public:
    // The texts a progress save writes, kept from save to save: they are as
    // long every time, so a save at a level's end reuses their room.
    struct ProgressTexts {
        std::string line, maps, completed;
    };
    struct ProgramPart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
        std::vector<bool> accessToMaps{};
        std::vector<bool> completedMaps{};
        std::vector<int> indexesMapsWithBoss{};
        // The character's experience (UpgradeSystem::exp), loaded and saved
        // with the progress.
        int exp = 0;
        ProgressTexts texts;
    };
    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        std::function<void()> balancesChanged;
    };
    // One entry per campaign map, in map-index order ((location - 1) * 8 +
    // number - 1). Empty until a save controller has been created.
    static constexpr ink::SessionValue<&ProgramPart::accessToMaps> accessToMaps{};
    static constexpr ink::SessionValue<&ProgramPart::completedMaps> completedMaps{};
    // 0-based indexes of the maps that end with a boss.
    static constexpr ink::SessionValue<&ProgramPart::indexesMapsWithBoss> indexesMapsWithBoss{};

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

    // The preset's record, "<weapon>;<spell 1|null>;<spell 2|null>;". The
    // save knows the record and the items' names, not the items: the
    // preset and its items are anything with the names the shop gives them.
    template <class Preset>
    static void SaveEquipment(const Preset& ep) {
        auto nameOf = [](const auto* item) { return item ? item->name() : std::string("null"); };
        SaveEquipmentRecord(ep.name(), nameOf(ep.weapon) + ";" + nameOf(ep.spell_1) + ";" + nameOf(ep.spell_2) + ";");
    }
    template <class Preset, class ItemT = Item>
    static void LoadEquipment(Preset& ep, const std::type_identity_t<std::vector<ItemT*>>& items);
    // The same records as text: written and flushed, and read back in its
    // three entries (fewer for a record cut short); nothing when absent.
    static void SaveEquipmentRecord(const std::string& preset, const std::string& record);
    struct EquipmentRecord {
        std::string text;
        std::vector<std::string> entries;
    };
    static std::optional<EquipmentRecord> LoadEquipmentRecord(const std::string& preset);
    static void ReportEquipmentRecord(const std::string& preset, const std::string& record);

    // Who shows the balances (the shop): told after each change of coins or
    // fearters. Nobody, and the change is only noted in the log.
    static void OnBalancesChanged(std::function<void()> listener);

    static void SaveVolume(float value);
    static float LoadVolume();
    static void SaveTime(int value);
    static int LoadTime();
};

template <class Preset, class ItemT>
void SaveController::LoadEquipment(Preset& ep, const std::type_identity_t<std::vector<ItemT*>>& items) {
    using WeaponT = std::remove_pointer_t<decltype(ep.weapon)>;
    using SpellT = std::remove_pointer_t<decltype(ep.spell_1)>;
    const std::optional<EquipmentRecord> record = LoadEquipmentRecord(ep.name());
    if (!record) return;
    const auto& entries = record->entries;
    // A record cut short names fewer slots; the slots it does not name keep
    // what the preset holds.
    auto entry = [&](std::size_t i) { return i < entries.size() ? std::string_view(entries[i]) : std::string_view(); };
    const std::string_view weaponName = entry(0), spell1 = entry(1), spell2 = entry(2);

    for (ItemT* item : items) {
        if (!item) continue;
        const std::string& name = item->name();
        auto* weapon = dynamic_cast<WeaponT*>(item);
        auto* spell = dynamic_cast<SpellT*>(item);
        if (weapon && !weaponName.empty() && name == weaponName)
            ep.weapon = weapon;
        else if (spell && !spell1.empty() && name == spell1)
            ep.spell_1 = spell;
        else if (spell && !spell2.empty() && name == spell2)
            ep.spell_2 = spell;
    }
    if (spell1 == "null") ep.spell_1 = nullptr;
    if (spell2 == "null") ep.spell_2 = nullptr;
    // What was kept is the preset's own; the record itself is worth a word.
    bool weaponFound = false;
    for (ItemT* item : items)
        if (item && dynamic_cast<WeaponT*>(item) && item->name() == weaponName) weaponFound = true;
    if (entries.size() < 3 || !weaponFound) ReportEquipmentRecord(ep.name(), record->text);
}
