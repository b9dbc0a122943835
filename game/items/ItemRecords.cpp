// The items' saved records, and the weapon's experience and stages.
#include <charconv>
#include <cmath>
#include <cstdio>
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
#include "game/save/SavedRanges.h"

namespace {

// Fields of a record; empty entries (a trailing ";") are skipped.
std::vector<std::string> splitRecord(const std::string& record) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= record.size()) {
        std::size_t end = record.find(';', start);
        if (end == std::string::npos) end = record.size();
        if (end > start) out.push_back(record.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool parseInt(std::string_view s, int& out) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = v;
    return true;
}

// Experience is stored as a decimal number and read back whole.
bool parseWhole(std::string_view s, int& out) {
    if (parseInt(s, out)) return true;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v) || std::fabs(v) > 2e9) return false;
    out = static_cast<int>(v);
    return true;
}

std::string decimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

const char* boolText(bool b) { return b ? "True" : "False"; }

void writeRecord(const std::string& key, const std::string& record) {
    ink::SettingsStore& store = ink::settings();
    store.setString(key, record);
    if (!store.flush()) ink::log::error("Запись предмета " + key + " не сохранилась");
}

void badRecord(const std::string& key, const std::string& record) {
    ink::log::error("Запись предмета " + key + " не читается: \"" + record + "\"");
}

}  // namespace

bool Item::parseBool(const std::string& field, bool& out) {
    std::string lower;
    for (char c : field) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    if (lower == "true") out = true;
    else if (lower == "false") out = false;
    else return false;
    return true;
}

void Item::SaveData() { writeRecord(name(), boolText(unlocked)); }

void Item::LoadRecord(const std::string& key) {
    ink::SettingsStore& store = ink::settings();
    if (!store.has(key)) return;
    const std::string record = store.getString(key);
    const auto fields = splitRecord(record);
    bool b = false;
    if (fields.empty() || !parseBool(fields[0], b)) return badRecord(key, record);
    unlocked = b;
}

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

void Weapon::AddExp(float gained, const EvolutionProcess& evolutionProcess) {
    const float threshold = static_cast<float>(currentLvl * expToNextLevel);
    exp += gained;
    if (exp > threshold && currentLvl < saved::kMostLevel) {
        ++currentLvl;
        exp -= threshold;
        if (evolutionLvl < kMaxEvolution && evolutionLvl * countLvlToNextEvolution < currentLvl) {
            ++evolutionLvl;
            if (evolutionProcess) evolutionProcess(this);
        }
    }
    SaveData();
}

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

void Weapon::SaveData() {
    writeRecord(name(), std::string(boolText(unlocked)) + ";" + std::to_string(currentLvl) + ";" + decimal(exp) +
                            ";" + std::to_string(evolutionLvl));
}

std::optional<Weapon::Record> Weapon::parseRecord(const std::string& record) {
    const auto f = splitRecord(record);
    Record r;
    // A record cut short or edited out of range would leave a weapon at
    // level 0 or at a stage with no look.
    if (f.size() < 4 || !parseBool(f[0], r.unlocked) || !parseInt(f[1], r.currentLvl) || !parseWhole(f[2], r.exp) ||
        !parseInt(f[3], r.evolutionLvl) || r.currentLvl < 1 || r.currentLvl > saved::kMostLevel || r.exp < 0 ||
        r.evolutionLvl < 1 ||
        r.evolutionLvl > kMaxEvolution)
        return std::nullopt;
    return r;
}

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

void Weapon::Reset() {
    Item::Reset();
    exp = 0;
    currentLvl = 1;
    evolutionLvl = 1;
    SaveData();
}

void Bottle::SaveData() { writeRecord(name(), std::string(boolText(unlocked)) + ";" + std::to_string(count)); }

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
