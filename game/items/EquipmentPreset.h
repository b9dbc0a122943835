// What the player has equipped: one shared data asset, loaded from
// content/items/<path>.json as a preset. Its asset name is the key of its
// saved record.
#pragma once

#include <string>

#include "engine/content/Resource.h"
#include "game/items/Item.h"

class EquipmentPreset : public ink::Resource {
public:
    const std::string& name() const { return resourceName(); }

    Items::Weapon* weapon = nullptr;
    Items::Spell* spell_1 = nullptr;  // either spell slot may be empty
    Items::Spell* spell_2 = nullptr;
    Items::Bottle* bottle = nullptr;
};
