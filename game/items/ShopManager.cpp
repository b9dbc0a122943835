#include "game/items/ShopManager.h"

#include "engine/log/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"
#include "game/items/EquipmentPreset.h"

INK_STATIC(ink::Ref<ShopManager>, ShopManager::instance);

INK_COMPONENT(ShopManager) { c.field("equipment", &ShopManager::equipment); }

void ShopManager::onCreate() { instance = ink::Ref<ShopManager>(this); }

EquipmentPreset* ShopManager::GetEquipment() {
    ShopManager* shop = instance.get();
    return shop ? shop->equipment : nullptr;
}

void ShopManager::UpdateCoins() {
    if (!instance) {
        ink::log::info("-=| Не выбран магазин, но если ты на карте, то похуй |=-");
        return;
    }
    // The balance labels come with the shop screen.
}

// The grid and the potion selectors come with the shop screen.
void ShopManager::UpdateAllSlots() {}
void ShopManager::UpdateViewSlotItem(Item*) {}
int ShopManager::BottleQuantity(const Items::Bottle*) { return 1; }
void ShopManager::ResetBottleQuantity(const Items::Bottle*) {}
