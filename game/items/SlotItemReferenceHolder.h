// One slot of the shop's grid: what it shows of its item and the controls
// that buy and choose it.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/items/ItemSprite.h"

namespace ink {
class Animator;
class Button;
class Image;
class Object;
class Text;
}  // namespace ink
class Item;

class SlotItemReferenceHolder : public ink::Component {
public:
    // Configured in the slot's template.
    ink::Ref<ink::Button> button;  // buy
    ink::Ref<ink::Text> price, titleName, property_1;
    ink::Ref<ink::Image> icon, iconCurrency;
    ink::Ref<ink::Animator> animator;  // triggers "GlowOn" and "GlowOff"
    // Why the last purchase did not happen; empty otherwise.
    ink::Ref<ink::Text> message;
    // Set when the grid is built.
    ink::Ref<ink::Object> weaponProgress;
    Item* item = nullptr;

    // The slot's own background, whose colour shows it is equipped.
    ink::Image* GetImageSlot() const;
    void SetIconCurrency(const ItemIcon& look);
    void say(const std::string& text);
    // The glow of an equipped item: the child "Glow" shown or hidden, and
    // the controller's trigger while it runs (the grid is often built on a
    // hidden screen, whose controllers take no triggers yet).
    void glow(bool on);
};
