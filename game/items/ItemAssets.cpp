// Loaders of the item assets and the equipment preset.
//
// An item file: {"kind": "Weapon" | "Spell" | "Bottle" | "Item", "titleName": ...,
//   "currency": "Coins" | "Fearters", "price": 0, "requiredLevel": 0,
//   "iconItem": {...}, "SoundEffect": ["swing1", ...], and the kind's own
//   fields ("damage", "sprites", "Weaponspell", "SpellColDown", "spell",
//   "spellClip", "count", ...)}. The spell objects and clips are named by
//   path ("Spells/ShadowThorns") and looked up when the player equips them.
// A preset file: {"weapon": "<item path>", "spell_1": null | path,
//   "spell_2": ..., "bottle": ...}.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <type_traits>

#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/ContentError.h"
#include "engine/content/Library.h"
#include "engine/content/Record.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"

namespace {

using ink::ContentError;
using ink::Data;
using ink::LoadContext;

Data parseFile(const std::string& file) {
    Data d = ink::readJson(file);
    if (!d.isObject()) throw ContentError(file, "", "", "an item file holds one object");
    return d;
}

template <class T>
ink::Record<T> itemRecord(const char* what) {
    auto r = ink::Record<T>(what);
    r.skip("kind")
        .field("SoundEffect", &Item::SoundEffect)
        .field("titleName", &Item::titleName)
        .field("currency", &Item::currency)
        .field("price", &Item::price)
        .range(0, 1e9)
        .field("requiredLevel", &Item::requiredLevel)
        .field("iconItem", &Item::iconItem);
    // The weapon's steps divide and bound its levels: a 0 there would give
    // a weapon that levels on every kill or never evolves.
    if constexpr (std::is_same_v<T, Items::Weapon>) {
        r.field("damage", &Items::Weapon::damage)
            .field("runtimeAnimator", &Items::Weapon::runtimeAnimator)
            .field("sprites", &Items::Weapon::sprites)
            .field("evolutionLvl", &Items::Weapon::evolutionLvl)
            .range(1, Items::Weapon::kMaxEvolution)
            .field("expToNextLevel", &Items::Weapon::expToNextLevel)
            .range(1, 1e6)
            .field("countLvlToNextEvolution", &Items::Weapon::countLvlToNextEvolution)
            .range(1, 1e6)
            .field("currentLvl", &Items::Weapon::currentLvl)
            .range(1, 1e6)
            .field("SpellColDown", &Items::Weapon::SpellColDown)
            .range(0, 1e6)
            .field("spelldamage", &Items::Weapon::spelldamage)
            .field("Weaponspell", &Items::Weapon::Weaponspell)
            .field("WeaponSpellClip", &Items::Weapon::WeaponSpellClip)
            .field("WeaponSpellMainSound", &Items::Weapon::WeaponSpellMainSound);
    } else if constexpr (std::is_same_v<T, Items::Spell>) {
        r.field("spell", &Items::Spell::spell)
            .field("spellClip", &Items::Spell::spellClip)
            .field("SpellColDown", &Items::Spell::SpellColDown)
            .range(0, 1e6)
            .field("damage", &Items::Spell::damage);
    } else if constexpr (std::is_same_v<T, Items::Bottle>) {
        r.field("count", &Items::Bottle::count)
            .range(0, 1e9)
            .field("regenerationPercent", &Items::Bottle::regenerationPercent);
    }
    return r;
}

template <class T>
std::unique_ptr<ink::Resource> readItem(const Data& d, LoadContext& ctx, const char* what) {
    static const ink::Record<T> record = itemRecord<T>(what);
    auto item = std::make_unique<T>();
    ctx.field.clear();
    record.read(d, *item, ctx);
    // The load step: the stored record, under the asset's name (the file's
    // name), which the library only gives the asset once it is returned.
    std::string key = ctx.file;
    if (auto slash = key.find_last_of('/'); slash != std::string::npos) key.erase(0, slash + 1);
    if (key.size() > 5 && key.ends_with(".json")) key.resize(key.size() - 5);
    item->LoadRecord(key);
    return item;
}

std::unique_ptr<ink::Resource> loadItem(const std::string& file, ink::Library& library) {
    Data d = parseFile(file);
    LoadContext ctx(library, file);
    const Data* kind = d.find("kind");
    ctx.field = "kind";
    if (!kind || !kind->isString()) ctx.fail("says which kind of item this is: Weapon, Spell, Bottle or Item");
    const std::string& k = kind->asString();
    if (k == "Weapon") return readItem<Items::Weapon>(d, ctx, "a weapon");
    if (k == "Spell") return readItem<Items::Spell>(d, ctx, "a spell");
    if (k == "Bottle") return readItem<Items::Bottle>(d, ctx, "a potion");
    if (k == "Item") return readItem<Item>(d, ctx, "an item");
    ctx.fail("'" + k + "' is not a kind of item");
}

template <class T>
auto itemOfKind(const char* what) {
    return [what](const Data& d, T*& out, LoadContext& ctx) { ink::readResourceAs<Item>(d, out, ctx, "item", what); };
}

std::unique_ptr<ink::Resource> loadPreset(const std::string& file, ink::Library& library) {
    static const auto record = ink::Record<EquipmentPreset>("an equipment preset")
                                   .field("weapon", &EquipmentPreset::weapon, itemOfKind<Items::Weapon>("a weapon"))
                                   .field("spell_1", &EquipmentPreset::spell_1, itemOfKind<Items::Spell>("a spell"))
                                   .field("spell_2", &EquipmentPreset::spell_2, itemOfKind<Items::Spell>("a spell"))
                                   .field("bottle", &EquipmentPreset::bottle, itemOfKind<Items::Bottle>("a potion"));
    Data d = parseFile(file);
    LoadContext ctx(library, file);
    auto preset = std::make_unique<EquipmentPreset>();
    record.read(d, *preset, ctx);
    return preset;
}

}  // namespace

std::vector<Item*> Item::shipped(ink::Library& library) {
    // Every item file says its kind; the preset, beside them, does not.
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(library.contentDir()) / "items", ec)) {
        const fs::path& file = entry.path();
        if (file.extension() != ".json") continue;
        try {
            const Data d = ink::readJson(file.string());
            if (d.isObject() && d.find("kind")) names.push_back(file.stem().string());
        } catch (const std::exception&) {
            names.push_back(file.stem().string());  // the load says what is wrong
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<Item*> items;
    for (const auto& n : names)
        if (Item* item = library.load<Item>(n)) items.push_back(item);
    return items;
}

namespace {

const bool kItemLoader = ink::Library::registerLoader<Item>({"items", ".json", &loadItem});
const bool kPresetLoader = ink::Library::registerLoader<EquipmentPreset>({"items", ".json", &loadPreset});

}  // namespace
