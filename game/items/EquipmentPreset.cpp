#include "game/items/EquipmentPreset.h"

#include <typeinfo>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/Library.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/core/FindChildHelper.h"
#include "game/effects/SpecialEffect3.h"
#include "game/items/HolderEquippedItems.h"
#include "game/items/Wearer.h"
#include "game/save/SaveController.h"

namespace {

// A spell's content named by path; an empty path, or one with no content
// yet, is nothing to make.
template <class T>
T* contentAt(const std::string& path) {
    if (path.empty()) return nullptr;
    ink::Library& library = ink::library();
    if (!library.exists(typeid(T), path)) {
        ink::log::info("Нет " + path + " для снаряжения");
        return nullptr;
    }
    return library.load<T>(path);
}

ink::AnimatorOverrideController* overrideOf(Wearer& player) {
    return dynamic_cast<ink::AnimatorOverrideController*>(player.overrideController());
}

// Copies of an effect each played at once, kept warm: a spell's burst
// lives about a second, its cooldown is several.
constexpr int kWarmEffects = 2;

void setSlot(Wearer& player, const char* slot, const std::string& clipPath) {
    ink::AnimatorOverrideController* over = overrideOf(player);
    if (!over) return;
    ink::AnimationClip* clip = contentAt<ink::AnimationClip>(clipPath);
    over->set(slot, clip);
    // The effects the clip plays through the player (its "Effect" events)
    // are copied now, as the spell is taken up, not at its first cast.
    if (clip)
        for (const ink::AnimationEvent& e : clip->events)
            if (e.op == "Effect")
                if (auto* effect = dynamic_cast<ink::Template*>(e.object)) SpecialEffect3::Warm(effect, kWarmEffects);
}

void setWeaponDamage(ink::Object& o, float damage) {
    if (Wielded* w = o.get<Wielded>()) w->setItemDamage(damage);
}

// A copy of the spell's template under the player's holder, named like the
// template, with the spell's damage on every weapon part of it.
ink::Object* makeSpell(Wearer& player, const char* holderName, const std::string& path, float damage,
                       bool weaponSpell) {
    ink::Template* tpl = contentAt<ink::Template>(path);
    if (!tpl) return nullptr;
    ink::Object* holder = player.object().findChild(holderName);
    if (!holder) {
        ink::log::error("Player '" + player.object().path() + "' has no child '" + holderName + "'");
        return nullptr;
    }
    ink::Object& copy = player.object().scene()->instantiate(*tpl, holder);
    copy.setName(tpl->root().name());
    if (weaponSpell) ink::log::info(copy.name());
    if (copy.get<Wielded>()) {
        setWeaponDamage(copy, damage);
        if (weaponSpell) ink::log::info("WeaponSpell Soset Huy");
    }
    if (copy.childCount() > 0) {
        FindChildHelper helper;
        const auto all = helper.FindChild(&copy);
        if (weaponSpell) ink::log::info("WeaponSpellArray.Length" + std::to_string(all.size()));
        for (ink::Object* o : all) setWeaponDamage(*o, damage);
    }
    return &copy;
}

void equipSpell(Wearer& player, const Items::Spell* spell, const char* slot) {
    if (!spell) {
        if (ink::AnimatorOverrideController* over = overrideOf(player)) over->clear(slot);
        return;
    }
    makeSpell(player, "Spells", spell->spell, spell->damage, false);
    setSlot(player, slot, spell->spellClip);
}

}  // namespace

void EquipmentPreset::EquipWeaponAnimator(Items::Weapon* weapon, Wearer& player) {
    if (!weapon) return;
    Wielded* blade = player.wornBlade();
    if (blade) blade->setItemDamage(weapon->damage);
    ink::Animator* animator = player.animator();
    ink::RuntimeController* stage = weapon->animatorOfStage();
    if (!stage && animator) stage = animator->runtimeController();
    if (blade) blade->setItemWeapon(weapon);
    if (!animator) return;
    // Playing the stage through the override keeps the spell clips in their
    // slots whichever stage is underneath.
    ink::AnimatorOverrideController* over = overrideOf(player);
    if (over && stage && stage != over) {
        over->setBase(stage);
        over->setName(stage->name());
        animator->setController(over);
    } else if (stage) {
        animator->setController(stage);
    }
    if (ink::RuntimeController* rc = animator->runtimeController(); rc && rc->name() != "Custom")
        player.setAnimatorName(rc->name());
}

void EquipmentPreset::Equip(Wearer& player) {
    if (!weapon) {
        ink::log::error("Снаряжение " + name() + " без оружия");
    } else {
        EquipWeaponAnimator(weapon, player);
        if (Wielded* blade = player.wornBlade()) blade->SetWeaponSprite(weapon->spriteOfStage());
        makeSpell(player, "WeaponSpell", weapon->Weaponspell, weapon->spelldamage, true);
        setSlot(player, "Void", weapon->WeaponSpellClip);
    }
    equipSpell(player, spell_1, "Void 1");
    equipSpell(player, spell_2, "Void 2");
}

void EquipmentPreset::SetWeapon(Items::Weapon* w) {
    weapon = w;
    HolderEquippedItems::SetWeapon();
    SaveController::SaveEquipment(*this);
}

void EquipmentPreset::SetSpell(Items::Spell* spell) {
    // Works as a toggle: a spell already worn is taken off, and a new one goes into the first free
    // place. With A and B worn, choosing A empties the first place, and choosing C then fills it.
    // With both places taken a third spell changes nothing, and a null spell matches no branch;
    // the preset is saved in either case.
    if (spell && spell == spell_1) {
        spell_1 = nullptr;
        HolderEquippedItems::SetSpell_1(nullptr, false);
    } else if (spell && spell == spell_2) {
        spell_2 = nullptr;
        HolderEquippedItems::SetSpell_2(nullptr, false);
    } else if (spell && !spell_1) {
        spell_1 = spell;
        HolderEquippedItems::SetSpell_1(spell, true);
    } else if (spell && !spell_2) {
        spell_2 = spell;
        HolderEquippedItems::SetSpell_2(spell, true);
    }
    SaveController::SaveEquipment(*this);
}

void EquipmentPreset::AddBottle(int countBuyedBottle) {
    if (!bottle) return;
    // The count belongs to the potion item and not to the preset, so whatever else points to the
    // same item sees the new number.
    bottle->count += countBuyedBottle;
    HolderEquippedItems::SetBottle(bottle);
}
