// What the player has equipped: one shared data asset, loaded from
// content/items/<path>.json as a preset. Its asset name is the key of its
// saved record. The shop changes it; the player applies it at creation.
#pragma once

#include <string>

#include "engine/content/Resource.h"
#include "game/items/Item.h"

class Wearer;

class EquipmentPreset : public ink::Resource {
public:
    const std::string& name() const { return resourceName(); }

    Items::Weapon* weapon = nullptr;
    Items::Spell* spell_1 = nullptr;  // either spell slot may be empty
    Items::Spell* spell_2 = nullptr;
    Items::Bottle* bottle = nullptr;

    // Dresses the player: the weapon's stage controller under the player's
    // override, its damage and look on the blade, and the spell objects of
    // the weapon and of both slots with their clips and damage.
    void Equip(Wearer& player);
    static void EquipWeaponAnimator(Items::Weapon* weapon, Wearer& player);

    void SetWeapon(Items::Weapon* weapon);
    // A spell already in a slot leaves it; another goes into the first free
    // slot, or nowhere when both are taken.
    void SetSpell(Items::Spell* spell);
    void AddBottle(int countBuyedBottle);
};
