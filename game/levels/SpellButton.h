// One of the HUD's three spell buttons: it shows the icon of the special
// attack it casts (the weapon's own spell or one of the two equipped
// spells) and, after a cast, greys out and counts the cooldown down in
// whole seconds, not pressable until it ends. The countdown runs on real
// time: slow motion does not stretch it, and a pause stops it.
#pragma once

#include <string>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/items/Item.h"
#include "game/levels/GameTime2.h"

namespace ink {
class Button;
class Image;
class Text;
}  // namespace ink
class EquipmentPreset;

class SpellButton : public ink::Component {
public:
    // Configured. Without a preset the button reads the scene player's.
    EquipmentPreset* equipmentPreset = nullptr;
    ink::Ref<ink::Image> ButtonSpellImage;
    ink::Ref<ink::Text> Timer;
    ItemsEnum itemsTipe = ItemsEnum::weapon;  // spelling kept: content sets it by this name

    // The icon of an item without one, and of an empty spell slot.
    static constexpr const char* kUnknownIcon = "Sprites/Icons/Ebalo";
    static constexpr const char* kLockIcon = "Sprites/Icons/_lock";
    // The icon's tint while the cooldown runs.
    static constexpr ink::Color kColDownColor{1, 1, 1, 0.3f};

    void onFirstRun() override;
    void onFrame() override;

    // Starts the cooldown (the overlay calls it as the cast begins).
    void ColDown();
    // Ends it: pressable again, normal tint, no countdown shown.
    void CDReload();
    // Reads the icon and the cooldown of the slot from the equipment.
    void GetInEquipment();

    bool coolingDown() const { return timerOn; }
    int cooldownSeconds() const { return colDown; }
    // Whether a press would cast now: the slot holds something and no
    // cooldown runs.
    bool ready() const;

private:
    ink::Button* button() const;
    // The icon as configured, or faint and without its glyph.
    void showIcon(bool full);
    void setInteractable(bool on);
    EquipmentPreset* preset() const;

    const ItemIcon* uncnown = nullptr;  // spelling kept: the game's own name
    const ItemIcon* _lock = nullptr;
    std::string tip;
    const ItemIcon* icon = nullptr;
    int colDown = 0;
    bool timerOn = false;
    bool locked_ = false;  // the slot is empty
    ink::Color colDownColor{1, 1, 1, 1};
    ink::Color normalColor{1, 1, 1, 1};
    GameTime2 timer;
};
