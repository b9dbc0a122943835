/*
 * Paints the equipment slots from the preset. The first run registers the holder in the scene's
 * shared instance and fills the slots; later the preset calls the static setters, which reach the
 * slots through that instance. Each setter draws either the item's icon or the empty one, then
 * updates the glow or count.
 */
#include "game/items/HolderEquippedItems.h"

#include "engine/animation/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"

INK_COMPONENT(SlotUsedItem) {
    c.field("icon", &SlotUsedItem::icon);
    c.field("glow", &SlotUsedItem::glow);
    c.field("animator", &SlotUsedItem::animator);
    c.field("txtCount", &SlotUsedItem::txtCount);
}

INK_COMPONENT(HolderEquippedItems) {
    c.field("equipment", &HolderEquippedItems::equipment);
    c.field("iconEmpty", &HolderEquippedItems::iconEmpty);
    c.field("slotWeapon", &HolderEquippedItems::slotWeapon);
    c.field("slotSpell_1", &HolderEquippedItems::slotSpell_1);
    c.field("slotSpell_2", &HolderEquippedItems::slotSpell_2);
    c.field("slotBottle", &HolderEquippedItems::slotBottle);
}

namespace {
// Searches depth first: a child's own label wins over those beneath it, and a whole branch is
// finished before the next sibling. A label on the starting object itself is not considered.
ink::Text* firstLabelBelow(ink::Object& o) {
    for (std::size_t i = 0; i < o.childCount(); ++i) {
        ink::Object* c = o.child(i);
        if (ink::Text* t = c->get<ink::Text>()) return t;
        if (ink::Text* t = firstLabelBelow(*c)) return t;
    }
    return nullptr;
}
}  // namespace

void SlotUsedItem::show(const ItemIcon& look) {
    if (ink::Image* i = icon.get()) HolderEquippedItems::applyIcon(look, *i);
}

// The glow image is switched at once, while the animator gets a trigger for the matching
// transition; either may be missing without stopping the other.
void SlotUsedItem::setGlow(bool on) {
    if (ink::Image* g = glow.get()) g->setEnabled(on);
    if (ink::Animator* a = animator.get()) a->setTrigger(on ? "GlowOn" : "GlowOff");
}

void SlotUsedItem::setCount(const std::string& text) {
    if (ink::Text* t = txtCount.get()) t->text = text;
}

void HolderEquippedItems::applyIcon(const ItemIcon& look, ink::Image& image) {
    image.color = look.color;
    image.shape = look.shape;
    // The glyph is captured by value, so the function handed to the label does not depend on the
    // icon it came from.
    if (ink::Text* t = firstLabelBelow(image.object())) {
        // An icon's letters are words too: the player's language's own.
        t->setWords([glyph = look.glyph] { return ink::strings::shown(glyph); });
        t->color = look.glyphColor;
    }
}

void HolderEquippedItems::onFirstRun() {
    // Must come first: the setters below find their slots through this instance and would return
    // without drawing anything.
    instance = this;
    SetWeapon();
    const EquipmentPreset* e = equipment;
    SetSpell_1(e ? e->spell_1 : nullptr, e && e->spell_1);
    SetSpell_2(e ? e->spell_2 : nullptr, e && e->spell_2);
    SetBottle(e ? e->bottle : nullptr);
}

// Takes the weapon from the preset, not from an argument, so the preset has to be changed before
// this is called.
void HolderEquippedItems::SetWeapon() {
    HolderEquippedItems* h = instance.get();
    SlotUsedItem* slot = h ? h->slotWeapon.get() : nullptr;
    if (!slot) return;
    const Items::Weapon* w = h->equipment ? h->equipment->weapon : nullptr;
    slot->show(w ? w->iconItem : h->iconEmpty);
    slot->setGlow(true);
}

// Reads the shared instance without a test of its own; both callers have already checked it. A
// null spell draws the empty icon.
void HolderEquippedItems::setSpell(SlotUsedItem* slot, const Items::Spell* spell, bool enabledGlow) {
    if (!slot) return;
    slot->show(spell ? spell->iconItem : instance->iconEmpty);
    slot->setGlow(enabledGlow);
}

void HolderEquippedItems::SetSpell_1(const Items::Spell* spell, bool enabledGlow) {
    if (HolderEquippedItems* h = instance.get()) setSpell(h->slotSpell_1.get(), spell, enabledGlow);
}

void HolderEquippedItems::SetSpell_2(const Items::Spell* spell, bool enabledGlow) {
    if (HolderEquippedItems* h = instance.get()) setSpell(h->slotSpell_2.get(), spell, enabledGlow);
}

void HolderEquippedItems::SetBottle(const Items::Bottle* bottle) {
    HolderEquippedItems* h = instance.get();
    SlotUsedItem* slot = h ? h->slotBottle.get() : nullptr;
    if (!slot) return;
    slot->show(bottle ? bottle->iconItem : h->iconEmpty);
    slot->setCount("x" + std::to_string(bottle ? bottle->count : 0));
    // Fires the trigger directly instead of using setGlow, so the glow image's enabled state stays
    // as it was.
    if (ink::Animator* a = slot->animator.get()) a->setTrigger("GlowOn");
}
