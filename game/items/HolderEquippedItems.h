// The shop screen's four equipment slots (weapon, two spells, potion),
// showing what the preset holds, each with its icon, a glow for the slot
// just filled and, for the potion, how many are owned.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"
#include "game/items/ItemSprite.h"

namespace ink {
class Animator;
class Image;
class Text;
}  // namespace ink
class EquipmentPreset;
namespace Items {
class Bottle;
class Spell;
}  // namespace Items

class SlotUsedItem : public ink::Component {
public:
    // Configured.
    ink::Ref<ink::Image> icon;
    ink::Ref<ink::Image> glow;
    ink::Ref<ink::Animator> animator;  // triggers "GlowOn" and "GlowOff"
    ink::Ref<ink::Text> txtCount;      // potions only

    void show(const ItemIcon& look);
    void setGlow(bool on);
    void setCount(const std::string& text);
};

class HolderEquippedItems : public ink::Component {
public:
    // Configured.
    EquipmentPreset* equipment = nullptr;
    ItemIcon iconEmpty;
    ink::Ref<SlotUsedItem> slotWeapon, slotSpell_1, slotSpell_2, slotBottle;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<HolderEquippedItems> instance{};
    };
    // The holder registered when first run; the static operations do
    // nothing without one (a map scene has no shop).
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};

    void onFirstRun() override;

    static void SetWeapon();
    static void SetSpell_1(const Items::Spell* spell, bool enabledGlow = false);
    static void SetSpell_2(const Items::Spell* spell, bool enabledGlow = false);
    static void SetBottle(const Items::Bottle* bottle);

    // Puts an icon on an interface image: its colour and shape, and the
    // glyph on the first text label below the image, if there is one.
    static void applyIcon(const ItemIcon& look, ink::Image& image);

private:
    static void setSpell(SlotUsedItem* slot, const Items::Spell* spell, bool enabledGlow);
};
