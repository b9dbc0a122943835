#include "game/items/ShopManager.h"

#include "engine/log/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"

INK_STATIC(ink::Ref<ShopManager>, ShopManager::instance);

INK_COMPONENT(ShopManager) {}

void ShopManager::onCreate() { instance = ink::Ref<ShopManager>(this); }

void ShopManager::UpdateCoins() {
    if (!instance) {
        ink::log::info("-=| Не выбран магазин, но если ты на карте, то похуй |=-");
        return;
    }
    // The balance labels come with the shop screen.
}
