/*
 * Runs a button that spends one potion per press. The first run finds the wearer and paints the
 * icon; each press then applies the item to the wearer, lowers the count kept on the item asset,
 * redraws and saves.
 */
#include "game/items/Bottle.h"

#include <string>

#include "engine/content/LoadContext.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/items/HolderEquippedItems.h"
#include "game/items/Item.h"
#include "game/items/Wearer.h"

INK_COMPONENT(Bottle) {
    c.field("bottle", &Bottle::bottle);
    c.field("iconBottle", &Bottle::iconBottle);
    c.field("txtCountBottle", &Bottle::txtCountBottle);
    c.op("UseBottle", &Bottle::UseBottle);
    c.check([](Bottle& b, ink::LoadContext& ctx) {
        // The field takes any Item, so its kind is tested here as content loads; an empty field
        // passes.
        if (b.bottle && !b.potion()) ctx.fail("'" + b.bottle->name() + "' is not a potion");
    });
}

Items::Bottle* Bottle::potion() const { return dynamic_cast<Items::Bottle*>(bottle); }

void Bottle::onFirstRun() {
    if (ink::Scene* sc = scene()) player = sc->findFirst<Wearer>();
    if (Items::Bottle* p = potion())
        if (ink::Image* i = iconBottle.get()) HolderEquippedItems::applyIcon(p->iconItem, *i);
    refreshCount();
}

void Bottle::UseBottle() {
    Items::Bottle* p = potion();
    Wearer* who = player.get();
    // A press without a potion, a wearer or any stock ends here, so the count stays at 0 or above.
    if (!p || !who || p->count <= 0) return;
    p->Use(*who);
    p->count -= 1;
    refreshCount();
    // Saving follows the decrement, so going from 3 potions to 2 records 2.
    p->SaveData();
}

void Bottle::refreshCount() {
    Items::Bottle* p = potion();
    const int count = p ? p->count : 0;
    if (ink::Text* t = txtCountBottle.get()) t->text = std::to_string(count);
    if (count > 0) return;
    if (ink::Button* b = object().get<ink::Button>()) b->interactable = false;
    // Faded once: a second refresh at 0 must not take the icon away.
    if (ink::Image* i = iconBottle.get(); i && !faded_) {
        i->color.a -= 0.5f;
        faded_ = true;
    }
}
