// Loaders of the item assets and the equipment preset.
//
// An item file: {"kind": "Weapon" | "Spell" | "Bottle" | "Item", "titleName": ...,
//   "currency": "Coins" | "Fearters", "price": 0, "requiredLevel": 0, and the
//   kind's own fields ("damage", "SpellColDown", "count", ...)}.
// A preset file: {"weapon": "<item path>", "spell_1": null | path,
//   "spell_2": ..., "bottle": ...}.
#include <functional>
#include <map>
#include <memory>

#include "engine/animation/AnimatorController.h"
#include "engine/content/ContentError.h"
#include "engine/content/Data.h"
#include "engine/content/Fields.h"
#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"

namespace {

using ink::ContentError;
using ink::Data;
using ink::LoadContext;

Data parseFile(const std::string& file) {
    Data d;
    std::string error;
    if (!Data::parseJson(ink::Library::readFile(file), d, error)) throw ContentError(file, "", "", error);
    if (!d.isObject()) throw ContentError(file, "", "", "an item file holds one object");
    return d;
}

template <class T>
using Readers = std::map<std::string, std::function<void(T&, const Data&, LoadContext&)>, std::less<>>;

template <class T, class M, class C>
void addField(Readers<T>& r, const char* name, M C::*member) {
    r[name] = [member](T& t, const Data& d, LoadContext& ctx) { ink::readValue(d, t.*member, ctx); };
}

template <class T>
Readers<T> itemReaders() {
    Readers<T> r;
    addField(r, "titleName", &Item::titleName);
    addField(r, "currency", &Item::currency);
    addField(r, "price", &Item::price);
    addField(r, "requiredLevel", &Item::requiredLevel);
    if constexpr (std::is_same_v<T, Items::Weapon>) {
        addField(r, "damage", &Items::Weapon::damage);
        addField(r, "runtimeAnimator", &Items::Weapon::runtimeAnimator);
        addField(r, "sprites", &Items::Weapon::sprites);
        addField(r, "evolutionLvl", &Items::Weapon::evolutionLvl);
        addField(r, "expToNextLevel", &Items::Weapon::expToNextLevel);
        addField(r, "countLvlToNextEvolution", &Items::Weapon::countLvlToNextEvolution);
        addField(r, "currentLvl", &Items::Weapon::currentLvl);
        addField(r, "SpellColDown", &Items::Weapon::SpellColDown);
        addField(r, "spelldamage", &Items::Weapon::spelldamage);
    } else if constexpr (std::is_same_v<T, Items::Spell>) {
        addField(r, "SpellColDown", &Items::Spell::SpellColDown);
        addField(r, "damage", &Items::Spell::damage);
    } else if constexpr (std::is_same_v<T, Items::Bottle>) {
        addField(r, "count", &Items::Bottle::count);
        addField(r, "regenerationPercent", &Items::Bottle::regenerationPercent);
    }
    return r;
}

template <class T>
std::unique_ptr<ink::Resource> readItem(const Data& d, LoadContext& ctx) {
    static const Readers<T> readers = itemReaders<T>();
    auto item = std::make_unique<T>();
    for (const auto& [key, value] : d.members()) {
        if (key == "kind") continue;
        ctx.field = key;
        auto it = readers.find(key);
        if (it == readers.end()) ctx.fail("is not a field of this kind of item");
        it->second(*item, value, ctx);
    }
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
    if (k == "Weapon") return readItem<Items::Weapon>(d, ctx);
    if (k == "Spell") return readItem<Items::Spell>(d, ctx);
    if (k == "Bottle") return readItem<Items::Bottle>(d, ctx);
    if (k == "Item") return readItem<Item>(d, ctx);
    ctx.fail("'" + k + "' is not a kind of item");
}

template <class T>
T* itemOfKind(const Data& d, LoadContext& ctx, const char* what) {
    if (d.isNull()) return nullptr;
    if (!d.isString()) ink::failType(d, "an item path or null", ctx);
    Item* item = nullptr;
    try {
        item = ctx.library.require<Item>(d.asString());
    } catch (const std::exception& e) {
        ctx.fail("item '" + d.asString() + "' cannot be loaded (" + e.what() + ")");
    }
    auto* typed = dynamic_cast<T*>(item);
    if (!typed) ctx.fail("item '" + d.asString() + "' is not " + what);
    return typed;
}

std::unique_ptr<ink::Resource> loadPreset(const std::string& file, ink::Library& library) {
    Data d = parseFile(file);
    LoadContext ctx(library, file);
    auto preset = std::make_unique<EquipmentPreset>();
    for (const auto& [key, value] : d.members()) {
        ctx.field = key;
        if (key == "weapon") preset->weapon = itemOfKind<Items::Weapon>(value, ctx, "a weapon");
        else if (key == "spell_1") preset->spell_1 = itemOfKind<Items::Spell>(value, ctx, "a spell");
        else if (key == "spell_2") preset->spell_2 = itemOfKind<Items::Spell>(value, ctx, "a spell");
        else if (key == "bottle") preset->bottle = itemOfKind<Items::Bottle>(value, ctx, "a potion");
        else ctx.fail("is not a field of an equipment preset");
    }
    return preset;
}

const bool kItemLoader = ink::Library::registerLoader<Item>({"items", ".json", &loadItem});
const bool kPresetLoader = ink::Library::registerLoader<EquipmentPreset>({"items", ".json", &loadPreset});

}  // namespace
