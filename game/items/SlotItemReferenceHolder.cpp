/*
 * Fills in the parts of a shop slot that need more than a plain field write. Each setter looks up
 * its target first and skips it when absent, so a template may omit a part.
 */
#include "game/items/SlotItemReferenceHolder.h"

#include "engine/animation/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/items/HolderEquippedItems.h"

INK_COMPONENT(SlotItemReferenceHolder) {
    c.field("button", &SlotItemReferenceHolder::button);
    c.field("price", &SlotItemReferenceHolder::price);
    c.field("titleName", &SlotItemReferenceHolder::titleName);
    c.field("property_1", &SlotItemReferenceHolder::property_1);
    c.field("icon", &SlotItemReferenceHolder::icon);
    c.field("iconCurrency", &SlotItemReferenceHolder::iconCurrency);
    c.field("animator", &SlotItemReferenceHolder::animator);
    c.field("message", &SlotItemReferenceHolder::message);
}

// Looked up on the slot's own object at each call, so it is separate from the configured `icon`.
ink::Image* SlotItemReferenceHolder::GetImageSlot() const { return object().get<ink::Image>(); }

void SlotItemReferenceHolder::SetIconCurrency(const ItemIcon& look) {
    if (ink::Image* i = iconCurrency.get()) HolderEquippedItems::applyIcon(look, *i);
}

// Replaces the previous text, so an empty string clears the message.
void SlotItemReferenceHolder::say(const std::string& text) {
    if (ink::Text* t = message.get()) t->text = text;
}

void SlotItemReferenceHolder::glow(bool on) {
    // Found by name: renaming the child in the template silently stops this switching.
    if (ink::Object* g = object().findChild("Glow")) g->setActive(on);
    if (ink::Animator* a = animator.get(); a && a->isActiveAndEnabled()) a->setTrigger(on ? "GlowOn" : "GlowOff");
}
