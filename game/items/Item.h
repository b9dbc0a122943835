// Everything the player can own: shared data assets, one per item, loaded
// from content/items/<path>.json and alive for the whole run. The asset name
// (the last part of the path) is the key of the item's saved record, so it
// must be unique among items and differ from the fixed store keys.
//
// Load items as Item and cast: the library keeps one asset per path and kind,
// so loading one path as Items::Weapon would make a second copy.
#pragma once

#include <string>

#include "engine/content/Fields.h"
#include "engine/content/Resource.h"

enum class Currency { Coins = 0, Fearters = 1 };
INK_ENUM_NAMES(Currency, "Coins", "Fearters");

// An equipment slot (the spell buttons name theirs with it).
enum class ItemsEnum { weapon = 0, spell1 = 1, spell2 = 2 };

class Item : public ink::Resource {
public:
    // The asset name, under which the item's record is stored.
    const std::string& name() const { return resourceName(); }

    std::string titleName;
    Currency currency = Currency::Coins;
    int price = 0;
    int requiredLevel = 0;
    bool unlocked = false;
};

namespace Items {

class Weapon : public Item {
public:
    float damage = 0;
    int evolutionLvl = 1;
    int expToNextLevel = 10;
    int countLvlToNextEvolution = 3;
    float exp = 0;
    int currentLvl = 1;
    int SpellColDown = 0;
    float spelldamage = 0;
};

class Spell : public Item {
public:
    int SpellColDown = 0;
    float damage = 0;
};

class Bottle : public Item {
public:
    int count = 0;
    float regenerationPercent = 0;
};

}  // namespace Items
