// The player as the items know it: who the equipment preset dresses, whose
// blade takes the equipped weapon, whom a potion heals. The player is above
// the items; it is the one Wearer.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace ink {
class Animator;
class RuntimeController;
}  // namespace ink
namespace Items {
class Weapon;
}  // namespace Items
class EquipmentPreset;
struct WeaponSprite;

// A damaging object as the items know it: the preset gives the blade and
// the spells the damage of the item they come from.
class Wielded {
public:
    virtual ~Wielded() = default;
    virtual void setItemDamage(float damage) = 0;
    virtual void setItemWeapon(Items::Weapon* item) = 0;
    virtual void SetWeaponSprite(const WeaponSprite* /*sprite*/) {}
};

class Wearer : public ink::Component {
public:
    virtual ink::Animator* animator() const = 0;
    // The override controller the spell clips go into; it may be none.
    virtual ink::RuntimeController* overrideController() const = 0;
    // The name of the controller now worn (the stage's).
    virtual void setAnimatorName(const std::string& name) = 0;
    virtual Wielded* wornBlade() const = 0;
    virtual EquipmentPreset* wornEquipment() const = 0;
    virtual void AddHp(float percent) = 0;
};
