// The shop screen of the menu: the item grid, the balances, the preset it
// edits.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class EquipmentPreset;
class Item;
namespace Items {
class Bottle;
}

class ShopManager : public ink::Component {
public:
    // Configured: the preset purchases and selections change.
    EquipmentPreset* equipment = nullptr;

    // The shop registered at creation; empty once its scene is gone.
    static ink::Ref<ShopManager> instance;

    void onCreate() override;

    // The shop's preset, or nullptr with no shop in the scene.
    static EquipmentPreset* GetEquipment();
    // Refreshes the balance labels after a balance was saved.
    static void UpdateCoins();
    // Refresh the grid's slots (all of them, or the one of `item`).
    static void UpdateAllSlots();
    static void UpdateViewSlotItem(Item* item);
    // How many of a potion the shop's selector asks for (1 without one),
    // and back to 1 after a purchase.
    static int BottleQuantity(const Items::Bottle* bottle);
    static void ResetBottleQuantity(const Items::Bottle* bottle);
};
