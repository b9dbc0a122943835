// The items' saved records, and the weapon's experience and stages.
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/StoreModule.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"
#include "game/items/ShopManager.h"
#include "game/items/Wearer.h"
#include "game/save/SaveController.h"
#include "game/save/SaveRecord.h"
#include "game/save/SavedRanges.h"

namespace {

// The items' records are read as written: no blanks around a field, no
// plus sign (see SaveRecord).
constexpr SaveRecord::Blanks kExact = SaveRecord::Blanks::Refused;

std::vector<std::string_view> splitRecord(const std::string& record) { return SaveRecord::fields(record); }

// On failure out keeps its old value, so the result alone tells whether anything was read.
// parseWhole and parseBool keep the same rule.
bool parseInt(std::string_view s, int& out) {
    const std::optional<int> v = SaveRecord::readInt(s, kExact);
    if (v) out = *v;
    return v.has_value();
}

bool parseWhole(std::string_view s, int& out) {
    const std::optional<int> v = SaveRecord::readWhole(s);
    if (v) out = *v;
    return v.has_value();
}

// Up to seven significant digits and no trailing zeros: 12.5 gives "12.5" and 3 gives "3". Both
// the saved experience and the shown damage are written this way.
std::string decimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

const char* boolText(bool b) { return SaveRecord::flag(b); }

// A failed flush is logged and not passed on, so the caller carries on with the values it has in
// memory.
void writeRecord(const std::string& key, const std::string& record) {
    ink::SettingsStore& store = ink::settings();
    store.setString(key, record);
    if (!store.flush()) ink::log::error("Запись предмета " + key + " не сохранилась");
}

void badRecord(const std::string& key, const std::string& record) {
    ink::log::error("Запись предмета " + key + " не читается: \"" + record + "\"");
}

}  // namespace

bool Item::parseBool(std::string_view field, bool& out) {
    const std::optional<bool> v = SaveRecord::readFlag(field, kExact);
    if (v) out = *v;
    return v.has_value();
}

void Item::SaveData() { writeRecord(name(), boolText(unlocked)); }

// Only the first field is read. With no record the item keeps the state it has; an unreadable one
// is logged and changes nothing, because the flag is parsed into a local first.
void Item::LoadRecord(const std::string& key) {
    ink::SettingsStore& store = ink::settings();
    if (!store.has(key)) return;
    const std::string record = store.getString(key);
    const auto fields = splitRecord(record);
    bool b = false;
    if (fields.empty() || !parseBool(fields[0], b)) return badRecord(key, record);
    unlocked = b;
}

// The action runs only for an unlocked item. The slots are repainted either way, and after the
// action, so they show the preset it has just changed.
void Item::Select(const std::function<void()>& ActionSelect) {
    if (unlocked) {
        if (ActionSelect) ActionSelect();
    } else {
        ink::log::info("SOSNI XYIEC");
    }
    ShopManager::UpdateAllSlots();
}

void Item::Buy() {
    const bool fearters = currency == Currency::Fearters;
    const int balance = fearters ? SaveController::LoadFearters() : SaveController::LoadCoins();
    if (balance >= price) {
        // The price, the preset and the item go to disk together: a kill
        // in between must not take the coins and leave the item unbought.
        ink::StoreChange purchase(ink::settings());
        // Unlocking comes before Select, which drops its action for an item that is still locked.
        unlocked = true;
        if (fearters)
            SaveController::SaveFearters(balance - price);
        else
            SaveController::SaveCoins(balance - price);
        Select();
        SaveData();
        if (!purchase.commit()) ink::log::error("Запись предмета " + name() + " не сохранилась");
    }
    ShopManager::UpdateViewSlotItem(this);
}

// The old record is removed and a new one written at once, so the store ends with an explicit
// locked record and not with none.
void Item::Reset() {
    ink::settings().remove(name());
    unlocked = false;
    SaveData();
}

namespace Items {

namespace {
// The preset the shop edits; a selection with no shop to edit is dropped.
void onPreset(const Item::Equipment& equipment, const std::function<void(EquipmentPreset&)>& change) {
    if (EquipmentPreset* p = equipment ? equipment() : nullptr) change(*p);
}
}  // namespace

void Weapon::Select() {
    Item::Select([this] { onPreset(&ShopManager::GetEquipment, [this](EquipmentPreset& p) { p.SetWeapon(this); }); });
}

std::string Weapon::GetProperty_1() const { return "Damage:" + decimal(damage); }

void Spell::Select() {
    Item::Select([this] { onPreset(&ShopManager::GetEquipment, [this](EquipmentPreset& p) { p.SetSpell(this); }); });
}

std::string Spell::GetProperty_1() const { return "Cooldown:" + std::to_string(SpellColDown); }

void Spell::Reset() {
    Item::Reset();
    SaveData();
}

// Gains at most one level per call; the rest stays in exp. With expToNextLevel 10 at level 3 the
// threshold is 30: 25 plus 10 makes 35, so the weapon reaches level 4 and keeps 5. Exactly 30 is
// not enough. At saved::kMostLevel experience still adds up, but neither level nor stage moves.
void Weapon::AddExp(float gained, const EvolutionProcess& evolutionProcess) {
    const float threshold = static_cast<float>(currentLvl * expToNextLevel);
    exp += gained;
    if (exp > threshold && currentLvl < saved::kMostLevel) {
        ++currentLvl;
        exp -= threshold;
        // Tested with the level already raised: with countLvlToNextEvolution at 5, stage 1 ends on
        // reaching level 6, since 1 * 5 < 6. The callback sees the new stage and runs before the
        // save.
        if (evolutionLvl < kMaxEvolution && evolutionLvl * countLvlToNextEvolution < currentLvl) {
            ++evolutionLvl;
            if (evolutionProcess) evolutionProcess(this);
        }
    }
    SaveData();
}

// Stages count from 1 and the list from 0, so stage 1 is sprites[0]. A stage with no sprite listed
// gives null, which the caller has to check.
const WeaponSprite* Weapon::spriteOfStage() const {
    const int i = evolutionLvl - 1;
    if (i < 0 || i >= static_cast<int>(sprites.size())) return nullptr;
    return &sprites[static_cast<std::size_t>(i)];
}

ink::RuntimeController* Weapon::animatorOfStage() const {
    const int i = evolutionLvl - 1;
    if (i < 0 || i >= kMaxEvolution) return nullptr;
    return runtimeAnimator[static_cast<std::size_t>(i)];
}

// The field order is the one parseRecord expects: flag, level, experience, stage. The string is a
// member so that its storage can be reused from one save to the next.
void Weapon::SaveData() {
    std::string& record = recordRoom_;
    record.assign(boolText(unlocked));
    record += ';';
    record += std::to_string(currentLvl);
    record += ';';
    record += decimal(exp);
    record += ';';
    record += std::to_string(evolutionLvl);
    writeRecord(name(), record);
}

// The field count is tested first, which keeps the indexing after it in bounds. Fields past the
// fourth are ignored.
std::optional<Weapon::Record> Weapon::parseRecord(const std::string& record) {
    const auto f = splitRecord(record);
    Record r;
    // A record cut short or edited out of range would leave a weapon at
    // level 0 or at a stage with no look.
    if (f.size() < 4 || !parseBool(f[0], r.unlocked) || !parseInt(f[1], r.currentLvl) || !parseWhole(f[2], r.exp) ||
        !parseInt(f[3], r.evolutionLvl) || r.currentLvl < 1 || r.currentLvl > saved::kMostLevel || r.exp < 0 ||
        r.evolutionLvl < 1 || r.evolutionLvl > kMaxEvolution)
        return std::nullopt;
    return r;
}

// The weapon is touched only once the whole record has passed, so a bad one cannot leave it with a
// new level and an old stage.
void Weapon::LoadRecord(const std::string& key) {
    ink::SettingsStore& store = ink::settings();
    if (!store.has(key)) return;
    const std::string record = store.getString(key);
    const auto r = parseRecord(record);
    if (!r) return badRecord(key, record);
    unlocked = r->unlocked;
    currentLvl = r->currentLvl;
    exp = static_cast<float>(r->exp);
    evolutionLvl = r->evolutionLvl;
}

// The base reset saves before the progress is cleared, so the second save is the one that stores
// level 1, stage 1 and no experience.
void Weapon::Reset() {
    Item::Reset();
    exp = 0;
    currentLvl = 1;
    evolutionLvl = 1;
    SaveData();
}

void Bottle::SaveData() { writeRecord(name(), std::string(boolText(unlocked)) + ";" + std::to_string(count)); }

// Needs the flag and a count of zero or more; otherwise both members stay as they were.
void Bottle::LoadRecord(const std::string& key) {
    ink::SettingsStore& store = ink::settings();
    if (!store.has(key)) return;
    const std::string record = store.getString(key);
    const auto f = splitRecord(record);
    bool u = false;
    int n = 0;
    if (f.size() < 2 || !parseBool(f[0], u) || !parseInt(f[1], n) || n < 0) return badRecord(key, record);
    unlocked = u;
    count = n;
}

void Bottle::Buy() {
    // Without the shop's selector for this potion there is nothing to buy.
    const int quantity = ShopManager::BottleQuantity(this);
    if (quantity <= 0) return;
    // Widened before multiplying, so a large order cannot overflow int: price 30 and quantity 4
    // cost 120.
    const long long cost = static_cast<long long>(price) * quantity;
    const int balance = SaveController::LoadCoins();
    if (balance < cost) return;
    ink::StoreChange purchase(ink::settings());
    SaveController::SaveCoins(static_cast<int>(balance - cost));
    if (EquipmentPreset* p = ShopManager::GetEquipment()) p->AddBottle(quantity);
    ShopManager::ResetBottleQuantity(this);
    SaveData();
    if (!purchase.commit()) ink::log::error("Запись предмета " + name() + " не сохранилась");
}

void Bottle::Use(Wearer& player) {
    player.AddHp(regenerationPercent);
    SaveData();
}

void Bottle::Reset() {
    // The count goes first, so the record written by the reset holds 0.
    count = 0;
    Item::Reset();
}

}  // namespace Items
