/*
 * Draws one equipment slot on its button and runs that button's cooldown. On first run the slot's
 * icon and cooldown length are read from the equipment and the timer is filled. ColDown then dims
 * the icon and blocks presses, onFrame takes real time off the timer, and at zero CDReload refills
 * it and restores the button. An empty spell slot stays blocked even then.
 */
#include "game/levels/SpellButton.h"

#include "engine/content/Library.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/HolderEquippedItems.h"
#include "game/levels/IconSprite.h"
#include "game/player/Player.h"

INK_COMPONENT(SpellButton) {
    c.field("equipmentPreset", &SpellButton::equipmentPreset);
    c.field("ButtonSpellImage", &SpellButton::ButtonSpellImage);
    c.field("Timer", &SpellButton::Timer);
    c.field("itemsTipe", &SpellButton::itemsTipe);
    c.op("ColDown", &SpellButton::ColDown);
    c.op("CDReload", &SpellButton::CDReload);
}

namespace {

const char* slotName(ItemsEnum slot) {
    switch (slot) {
    case ItemsEnum::weapon: return "weapon";
    case ItemsEnum::spell1: return "spell1";
    case ItemsEnum::spell2: return "spell2";
    }
    return "";
}

// The item's own icon; one left as the content's default is none.
const ItemIcon* iconOf(const Item& item) { return item.iconItem == ItemIcon{} ? nullptr : &item.iconItem; }

const ItemIcon* iconAt(const char* path) {
    const IconSprite* sprite = ink::Engine::current().library().load<IconSprite>(path);
    return sprite ? &sprite->icon : nullptr;
}

}  // namespace

void SpellButton::onFirstRun() {
    // The order matters: GetInEquipment falls back on the two icons loaded here, and the timer is
    // filled from the colDown it reads.
    uncnown = iconAt(kUnknownIcon);
    _lock = iconAt(kLockIcon);
    GetInEquipment();
    timer.setSecond(colDown);
    colDownColor = kColDownColor;
    if (const ink::Image* image = ButtonSpellImage.get()) normalColor = image->color;
}

// A configured preset wins; otherwise the player is looked up again at every call. Null when the
// scene, the tagged object or its Player component is missing.
EquipmentPreset* SpellButton::preset() const {
    if (equipmentPreset) return equipmentPreset;
    ink::Scene* s = scene();
    ink::Object* p = s ? s->findWithTag("Player") : nullptr;
    const Player* player = p ? p->get<Player>() : nullptr;
    return player ? player->GetEquipment() : nullptr;
}

void SpellButton::GetInEquipment() {
    tip = slotName(itemsTipe);
    icon = nullptr;
    colDown = 0;
    locked_ = false;
    const EquipmentPreset* e = preset();
    if (itemsTipe == ItemsEnum::weapon) {
        if (const Items::Weapon* w = e ? e->weapon : nullptr) {
            icon = iconOf(*w);
            colDown = w->SpellColDown;
        }
    } else {
        const Items::Spell* s = !e ? nullptr : itemsTipe == ItemsEnum::spell1 ? e->spell_1 : e->spell_2;
        if (s) {
            icon = iconOf(*s);
            colDown = s->SpellColDown;
        } else {
            // Having no preset leads here too, so both spell slots lock. A missing weapon does not
            // lock: it gets the unknown icon and a cooldown of 0.
            icon = _lock;
            locked_ = true;
            setInteractable(false);
        }
    }
    const ItemIcon* shown = icon ? icon : uncnown;
    ink::Image* image = ButtonSpellImage.get();
    if (image && shown) HolderEquippedItems::applyIcon(*shown, *image);
}

// The countdown is written over the icon: its glyph steps aside meanwhile.
void SpellButton::showIcon(bool full) {
    ink::Image* image = ButtonSpellImage.get();
    if (!image) return;
    image->color = full ? normalColor : colDownColor;
    if (ink::Text* glyph = image->object().getInChildren<ink::Text>(true)) glyph->object().setActive(full);
}

// The timer is not set here: first run or the last CDReload has filled it, so a call during a
// cooldown does not restart the count.
void SpellButton::ColDown() {
    timerOn = true;
    showIcon(false);
    setInteractable(false);
}

void SpellButton::CDReload() {
    timerOn = false;
    timer.setSecond(colDown);
    if (ink::Text* t = Timer.get()) t->text.clear();
    showIcon(true);
    // An empty slot never casts, whoever asked for its cooldown.
    setInteractable(!locked_);
}

void SpellButton::onFrame() {
    const float scale = ink::clock().timeScale();
    if (!(scale > 0) || !timerOn) return;
    // deltaTime is scaled, so dividing gives real seconds: 0.008 at scale 0.5 takes off 0.016. The
    // test above keeps a scale of 0 out of the division.
    timer.OnlySecondDeleteTime(ink::clock().deltaTime() / scale);
    if (ink::Text* t = Timer.get()) t->text = timer.FormattedSecond();
    // Comes last, so that the text written for this frame does not undo the clearing in CDReload.
    if (timer.Second() <= 0) CDReload();
}

ink::Button* SpellButton::button() const { return object().get<ink::Button>(); }

void SpellButton::setInteractable(bool on) {
    if (ink::Button* b = button()) b->interactable = on;
}

bool SpellButton::ready() const {
    const ink::Button* b = button();
    return !timerOn && (!b || b->interactable);
}
