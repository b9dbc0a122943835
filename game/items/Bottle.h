// The potion button on a map's HUD: drinks one of the potions bought in the
// shop and shows how many are left; with none left it fades and stops
// answering.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Image;
class Text;
}  // namespace ink
class Item;
class Wearer;
namespace Items {
class Bottle;
}  // namespace Items

class Bottle : public ink::Component {
public:
    // Configured: a potion item ("Elixir").
    Item* bottle = nullptr;
    ink::Ref<ink::Image> iconBottle;
    ink::Ref<ink::Text> txtCountBottle;
    ink::Ref<Wearer> player;

    void onFirstRun() override;
    void UseBottle();

    Items::Bottle* potion() const;

private:
    void refreshCount();
    bool faded_ = false;
};
