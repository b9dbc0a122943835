// Everything the player can own: shared data assets, one per item, loaded
// from content/items/<path>.json and alive for the whole run. The asset name
// (the last part of the path) is the key of the item's saved record, so it
// must be unique among items and differ from the fixed store keys.
//
// Load items as Item and cast: the library keeps one asset per path and kind,
// so loading one path as Items::Weapon would make a second copy.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/content/Resource.h"
#include "game/core/Callback.h"
#include "game/items/ItemSprite.h"

namespace ink {
class AnimationClip;
class Library;
class AudioClip;
class RuntimeController;
class Template;
}  // namespace ink

class EquipmentPreset;
class Wearer;

enum class Currency { Coins = 0, Fearters = 1 };
INK_ENUM_NAMES(Currency, "Coins", "Fearters");

// An equipment slot (the spell buttons name theirs with it).
enum class ItemsEnum { weapon = 0, spell1 = 1, spell2 = 2 };

class Item : public ink::Resource {
public:
    // Reaches the preset a purchase or a selection changes (the shop's).
    using Equipment = std::function<EquipmentPreset*()>;

    // The asset name, under which the item's record is stored.
    const std::string& name() const { return resourceName(); }

    // Swing sounds of a weapon; the player plays one of them at random.
    std::vector<ink::AudioClip*> SoundEffect;
    std::string titleName;
    Currency currency = Currency::Coins;
    int price = 0;
    // Only orders the shop; buying ignores it.
    int requiredLevel = 0;
    // The shop's icon: a tinted shape with a short glyph, as the interface
    // draws no bitmaps.
    ItemIcon iconItem;
    bool unlocked = false;

    // Plain items do nothing when chosen; weapons and spells equip.
    virtual void Select() {}
    // Runs `ActionSelect` only for a bought item; the shop's slots are
    // refreshed either way.
    void Select(const std::function<void()>& ActionSelect);
    // Pays the price in the item's currency and equips it; too little money
    // changes nothing and says nothing.
    virtual void Buy();
    // The property line of the shop's slot.
    virtual std::string GetProperty_1() const { return ""; }

    // The item's record under its asset name: "True" or "False" for bought.
    // Written through at once.
    virtual void SaveData();
    // Reads the record back; an absent key leaves the item as it is, and a
    // record that does not fit is logged and leaves it as it is too.
    void LoadData() { LoadRecord(name()); }
    // The same under a given key (the loader reads the record before the
    // library has named the asset).
    virtual void LoadRecord(const std::string& key);
    // Back to never bought (content maintenance; no game flow calls it).
    virtual void Reset();

    // Every item the content ships (content/items), in name order; a file
    // that does not load is left out, with its error in the log.
    static std::vector<Item*> shipped(ink::Library& library);

protected:
    // "True"/"False" in any letter case.
    static bool parseBool(std::string_view field, bool& out);
};

namespace Items {

class Weapon : public Item {
public:
    static constexpr int kMaxEvolution = 3;
    // Parsed "unlocked;currentLvl;exp;evolutionLvl"; nothing when a field is
    // missing, unreadable or out of range.
    struct Record {
        bool unlocked = false;
        int currentLvl = 1;
        int exp = 0;
        int evolutionLvl = 1;
    };
    static std::optional<Record> parseRecord(const std::string& record);

    float damage = 0;
    // The player's controller and the blade's look for each evolution
    // stage 1..3.
    std::array<ink::RuntimeController*, kMaxEvolution> runtimeAnimator{};
    std::vector<WeaponSprite> sprites;
    int evolutionLvl = 1;
    int expToNextLevel = 10;
    int countLvlToNextEvolution = 3;
    float exp = 0;
    int currentLvl = 1;
    int SpellColDown = 0;  // spelling kept: item files use this key
    float spelldamage = 0;
    // The weapon's own spell: the object made under the player's
    // "WeaponSpell" at equip time and the clip played in slot "Void". Named
    // by path and looked up when equipping, so a weapon whose spell has no
    // content yet still loads and fights.
    std::string Weaponspell;
    std::string WeaponSpellClip;
    ink::AudioClip* WeaponSpellMainSound = nullptr;

    void Select() override;
    // "Damage:" and the damage, no blank between.
    std::string GetProperty_1() const override;

    // Called with the item when it reaches a new evolution stage.
    using EvolutionProcess = Callback<Weapon*>;
    // One kill's experience: at most one level per call, the surplus kept;
    // past every stage's level count the next stage, and the callback.
    // Saved whether or not anything changed.
    void AddExp(float exp, const EvolutionProcess& evolutionProcess);

    // The look of the current stage, or nullptr if the item has none.
    const WeaponSprite* spriteOfStage() const;
    // The controller of the current stage, or nullptr.
    ink::RuntimeController* animatorOfStage() const;

    // "unlocked;currentLvl;exp;evolutionLvl".
    void SaveData() override;
    void LoadRecord(const std::string& key) override;
    void Reset() override;

private:
    // A weapon's record is written at every kill: it is put together in room
    // kept from the last one (made with the weapon, not at the first kill),
    // as it grows past a short string's room with the weapon.
    std::string recordRoom_ = [] {
        std::string r;
        r.reserve(64);
        return r;
    }();
};

class Spell : public Item {
public:
    // The spell object made under the player's "Spells" and the cast clip
    // played in slot "Void 1" or "Void 2", by path (see Weapon).
    std::string spell;
    std::string spellClip;
    int SpellColDown = 0;  // spelling kept: item files use this key
    float damage = 0;

    void Select() override;
    // "Cooldown:" and the cooldown.
    std::string GetProperty_1() const override;
    void Reset() override;
};

class Bottle : public Item {
public:
    int count = 0;
    float regenerationPercent = 0;

    // Always paid in coins: price times the shop's chosen quantity.
    void Buy() override;
    // Drinks one potion's worth of health.
    void Use(Wearer& player);

    // "unlocked;count".
    void SaveData() override;
    void LoadRecord(const std::string& key) override;
    void Reset() override;
};

}  // namespace Items
