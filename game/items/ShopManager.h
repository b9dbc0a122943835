// The shop screen of the menu: the item grid, the balances, the preset it
// edits.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class ShopManager : public ink::Component {
public:
    // The shop registered at creation; empty once its scene is gone.
    static ink::Ref<ShopManager> instance;

    void onCreate() override;

    // Refreshes the balance labels after a balance was saved.
    static void UpdateCoins();
};
