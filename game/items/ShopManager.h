// The shop screen of the menu: a grid of every item, five to a row, ordered
// by required level; the balances and the level; the preset it edits.
// Tapping a bought weapon equips it, a bought spell toggles in one of the
// two spell slots, and potions are bought by the quantity of their slot's
// selector.
//
// The grid is built from the item list when the shop is created, each item
// kept with its own slot, so a slot never shows another item's state.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"
#include "game/items/ItemSprite.h"

namespace ink {
class Object;
class Template;
class Text;
}  // namespace ink
class EquipmentPreset;
class Item;
class ScrollShop;
class SlotItemReferenceHolder;
namespace Items {
class Bottle;
class Weapon;
}  // namespace Items

class ShopManager : public ink::Component {
public:
    // Configured.
    EquipmentPreset* equipment = nullptr;
    // Empty: every item the content ships.
    std::vector<Item*> items;
    ink::Ref<ink::Object> gridItems;
    // The drag knob beside the grid; shown only while the grid has more
    // rows than its height holds.
    ink::Ref<ScrollShop> scrollKnob;
    ink::Template* rowItems = nullptr;
    ink::Template* slotItem = nullptr;
    ink::Template* slotItemEmpty = nullptr;
    ink::Template* panelBuyBottle = nullptr;
    ink::Template* weaponProgress = nullptr;
    ItemIcon forUnknownIcon;
    ink::Ref<ink::Text> txtCoins, txtFearters, txtYouLevel;
    ink::Color colorSelect{1, 0.85f, 0.4f, 1};
    std::array<ItemIcon, 2> iconsCurrency{};

    // Each item with its slot, in grid order.
    std::vector<std::pair<Item*, ink::Ref<SlotItemReferenceHolder>>> slots;

    static constexpr int kSlotsPerRow = 5;
    static constexpr float kSlotGap = 16;  // interface units between slots

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<ShopManager> instance{};
    };
    // The shop registered at creation; empty once its scene is gone.
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};

    void onCreate() override;
    void onFrame() override;

    // The balances, read and written through the store.
    static int coins();
    static void setCoins(int value);
    static int fearters();
    static void setFearters(int value);

    // The shop's preset, or nullptr with no shop in the scene.
    static EquipmentPreset* GetEquipment();
    static const std::vector<Item*>* GetItems();
    // Refreshes the balance labels after a balance was saved.
    static void UpdateCoins();
    // Every bought item's slot: no buy button, a weapon's progress bar, and
    // the tint and glow of what is equipped.
    static void UpdateAllSlots();
    static void UpdateViewSlotItem(Item* item);
    static void SetWeapon(Items::Weapon* weapon);
    // How many of a potion its slot's selector asks for; 0 without one.
    static int BottleQuantity(const Items::Bottle* bottle);
    static void ResetBottleQuantity(const Items::Bottle* bottle);

    // Builds the grid from `items` (sorted by required level) under
    // `gridItems`, replacing what is there. A free item is bought here.
    void GenerateItems();
    // The grid shows as many whole rows as its height holds, from
    // `firstRow()` down; the rest are hidden (drawn and pressed nowhere,
    // but live, so a potion's selector keeps its count). Scrolling moves
    // the first row by `rows`, within the grid; true if it moved.
    bool ScrollRows(int rows);
    int firstRow() const { return firstRow_; }
    int rowsInView() const;
    int rowCount() const;
    // The slot of `item`, or nullptr.
    SlotItemReferenceHolder* slotOf(const Item* item) const;
    // A press of a slot's buy button: a player too low for the item or too
    // poor for it is told so on the slot; otherwise the item is bought.
    void tryBuy(Item* item);

    // Real seconds between the rows a held knob scrolls.
    static constexpr float kKnobRepeat = 0.3f;

private:
    // Where the slot of a column sits in its row.
    static ink::Vec2 slotAt(int column, float width);
    void layoutRows();
    int firstRow_ = 0;
    // While the knob is held off its middle: real seconds to the next row.
    float knobWait_ = 0;
};
