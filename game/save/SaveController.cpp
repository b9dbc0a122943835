/*
 * Keeps the campaign's progress in session values and moves it to and from the settings store,
 * along with balances, character values, equipment records, volume and play time. Creating the
 * component sizes the map lists from "GameData" with only the first map open; LoadData lays the
 * saved flags over them, so it has to come after. SaveData writes both lists back as flag texts
 * with one flush at the end, while the single-value setters flush on each call. Character values
 * are loaded through typed probes, so a key of the wrong type leaves the caller's value alone.
 */
#include "game/save/SaveController.h"

#include "game/save/SaveRecord.h"

#include <algorithm>

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/content/Library.h"
#include "engine/content/Resource.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/store/StoreModule.h"

namespace {

constexpr std::string_view kCountPrefix = "Count Maps = ";
// Only the length is used: the readers search for "BOSS" and skip these 7 characters, so the text
// has to keep this exact spacing.
constexpr std::string_view kBossPrefix = "BOSS = ";

// The range from tab to carriage return also covers line breaks, so a field at the end of a line
// reads the same with either line ending.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The map flags and "GameData" read with blanks allowed around a field.
std::optional<int> parseInt(std::string_view s) { return SaveRecord::readInt(s, SaveRecord::Blanks::Allowed); }
std::optional<bool> parseBool(std::string_view s) { return SaveRecord::readFlag(s, SaveRecord::Blanks::Allowed); }
std::vector<std::string_view> split(std::string_view s, char sep) { return SaveRecord::fields(s, sep); }

// The stored int or float, only when the key holds that type.
std::optional<int> storedInt(std::string_view key) {
    // Asks twice with different defaults: an absent key or one of another type gives 0 and then 1,
    // which differ, while a stored 0 gives 0 both times and is kept.
    auto& s = ink::settings();
    int a = s.getInt(key, 0);
    if (a != s.getInt(key, 1)) return std::nullopt;
    return a;
}
std::optional<float> storedFloat(std::string_view key) {
    auto& s = ink::settings();
    // The same double question as storedInt. A stored NaN differs from itself and so counts as
    // absent too.
    float a = s.getFloat(key, 0.0f);
    if (a != s.getFloat(key, 1.0f)) return std::nullopt;
    return a;
}

void setFlushed(std::string_view key, float value) {
    ink::settings().setFloat(key, value);
    ink::settings().flush();
}
// The argument's type picks the overload and with it the stored type, which has to be the one the
// matching load asks for.
void setFlushed(std::string_view key, int value) {
    ink::settings().setInt(key, value);
    ink::settings().flush();
}

void loadFloat(std::string_view key, float& value) {
    if (auto v = storedFloat(key)) value = *v;
}

const char* word(bool b) { return SaveRecord::flag(b); }

SaveController::ProgressTexts& progressTexts() { return ink::session().part<SaveController::ProgramPart>().texts; }

void balancesChanged() {
    // The listener belongs to the scene part, so it goes with the scene, and later saves find an
    // empty function here.
    if (const auto& listener = ink::session().part<SaveController::ScenePart>().balancesChanged)
        listener();
    else
        ink::log::info("-=| Не выбран магазин, но если ты на карте, то похуй |=-");
}

}  // namespace

// A sum can only overflow in the direction of `added`, so its sign picks the end: 2147483640 plus
// 10 gives 2147483647.
int addHeld(int stored, int added) {
    int sum = 0;
    if (!__builtin_add_overflow(stored, added, &sum)) return sum;
    return added > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

INK_COMPONENT(SaveController) {
    // The count is read by position, so a "GameData" the reader would
    // misread ("100" as 10) is refused when the scene loads.
    c.check([](SaveController&, ink::LoadContext& ctx) {
        ink::TextAsset* text = nullptr;
        try {
            text = ctx.library.require<ink::TextAsset>("GameData");
        } catch (const std::exception& e) {
            ctx.fail(std::string("\"GameData\" cannot be loaded (") + e.what() + ")");
        }
        const std::string error = SaveController::CheckGameData(text->text);
        if (!error.empty()) ctx.fail(ctx.library.fileFor(typeid(ink::TextAsset), "GameData") + ": " + error);
    });
}

std::string SaveController::CheckGameData(std::string_view text) {
    // Without a line break find gives npos, and the whole text is taken as the first line.
    const std::string_view first = text.substr(0, text.find('\n'));
    if (first.substr(0, kCountPrefix.size()) != kCountPrefix) return "line 1: expected \"Count Maps = <number>\"";
    const std::string_view number = trim(first.substr(kCountPrefix.size()));
    // An empty number parses to nothing, which ends the test below before number[0] is read. "+5"
    // parses as 5 but fails the digit test, since a plain number is asked for.
    const std::optional<int> count = parseInt(number);
    // Two digits at most: the count is read from the two characters after
    // the prefix.
    if (!count || *count < 1 || number.size() > 2 || !std::isdigit(static_cast<unsigned char>(number[0])))
        return "field 'Count Maps': expected a plain number from 1 to 99, found '" + std::string(number) + "'";
    // A campaign without bosses is valid, so a missing list is no error.
    const std::size_t boss = text.find("BOSS");
    if (boss == std::string_view::npos) return {};
    const std::size_t from = boss + kBossPrefix.size();
    // The list runs to the end of the text, not of its line, so nothing may follow it: any further
    // text would become part of the last entry.
    const std::string_view list = from < text.size() ? trim(text.substr(from)) : std::string_view();
    for (std::string_view entry : split(list, ',')) {
        const std::optional<int> n = parseInt(entry);
        if (!n || *n < 1 || *n > *count)
            return "field 'BOSS': expected map numbers from 1 to " + std::to_string(*count) + ", found '" +
                   std::string(trim(entry)) + "'";
    }
    return {};
}

// Rebuilding drops the flags held so far. A missing "GameData" is passed on as an empty text,
// which leaves the campaign without maps and logs an error.
void SaveController::onCreate() {
    auto* text = ink::library().load<ink::TextAsset>("GameData");
    BuildFromGameData(text ? std::string_view(text->text) : std::string_view());
    // Room for the longest texts ("False;" for every map), taken while the
    // scene loads rather than at the first level's end.
    ProgressTexts& t = progressTexts();
    t.maps.reserve(accessToMaps.size() * 6);
    t.completed.reserve(accessToMaps.size() * 6);
    // Holds the log line of SaveData: a two-digit count and the 21 bytes it appends.
    t.line.reserve(32);
}

void SaveController::BuildFromGameData(std::string_view text) {
    // The count is the two characters after the prefix, read by position.
    int count = 0;
    // With a one-digit count the second character is the line break, which the parser trims: "8\n"
    // reads as 8.
    std::optional<int> parsed =
        text.size() > kCountPrefix.size() ? parseInt(text.substr(kCountPrefix.size(), 2)) : std::nullopt;
    if (parsed && *parsed >= 0)
        count = *parsed;
    else
        ink::log::error("GameData: no map count after \"Count Maps = \"; the campaign has no maps");

    // The list lives as long as the program, so without this a second build would add the bosses
    // again.
    indexesMapsWithBoss.clear();
    std::size_t boss = text.find("BOSS");
    if (boss != std::string_view::npos && boss > 0) {
        std::size_t from = boss + kBossPrefix.size();
        std::string_view list = from < text.size() ? trim(text.substr(from)) : std::string_view();
        // The text counts maps from 1 and the list from 0: "8,16" becomes 7 and 15. Only
        // unreadable entries are dropped here; the range is left to CheckGameData.
        for (std::string_view entry : split(list, ',')) {
            if (auto n = parseInt(entry))
                indexesMapsWithBoss.push_back(*n - 1);
            else
                ink::log::error("GameData: boss map '" + std::string(entry) + "' is not a number");
        }
    }

    accessToMaps.assign(static_cast<std::size_t>(count), false);
    // The guard keeps index 0 from being touched when there are no maps.
    if (count > 0) accessToMaps[0] = true;
    completedMaps.assign(static_cast<std::size_t>(count), false);
}

void SaveController::LoadData() {
    auto& s = ink::settings();
    if (!s.has("maps")) return;
    const std::string mapsText = s.getString("maps");
    const std::string completedText = s.getString("completed");
    // An empty list ends the load here, before the experience is read.
    if (mapsText.empty()) return;
    const auto maps = split(mapsText, ';');
    const auto completed = split(completedText, ';');
    // The lists are empty when no map count was read; the saved list then sets their size.
    if (accessToMaps.empty()) accessToMaps.assign(maps.size(), false);
    if (completedMaps.empty()) completedMaps.assign(maps.size(), false);

    // A saved list may be longer or shorter than the campaign (its map
    // count changed, or the store was edited): only the entries that fit
    // are taken, and a missing or unreadable flag counts as False.
    for (std::size_t i = 0; i < maps.size(); ++i) {
        if (i < accessToMaps.size()) accessToMaps[i] = parseBool(maps[i]).value_or(false);
        if (i < completedMaps.size())
            completedMaps[i] = i < completed.size() && parseBool(completed[i]).value_or(false);
    }

    // Beating the boss of a location opens the next location.
    auto unlock = [](std::size_t done, std::size_t next) {
        if (done < completedMaps.size() && completedMaps[done] && next < accessToMaps.size()) accessToMaps[next] = true;
    };
    // By the index formula (location - 1) * 8 + number - 1, 7 is map 8 of location 1 and 8 is map
    // 1 of location 2. The bounds tests in the lambda make this do nothing in a shorter campaign.
    unlock(7, 8);
    unlock(15, 16);

    if (s.has("exp")) {
        int& exp = ink::session().part<ProgramPart>().exp;
        // The current value is the default, so a record that is not an int changes nothing.
        exp = s.getInt("exp", exp);
    }
}

bool SaveController::SaveData() {
    // The names bind by position and must follow the member order of ProgressTexts; swapping
    // `maps` and `completed` there would compile and exchange the two records.
    auto& [line, maps, completed] = progressTexts();
    line.assign(std::to_string(accessToMaps.size()));
    line += " Ёбфнирот----";
    ink::log::info(line);
    maps.clear();
    completed.clear();
    // The access list sets the length of both texts, so they have equal numbers of flags. Two maps
    // with the first open and none completed give "True;False;" and "False;False;".
    for (std::size_t i = 0; i < accessToMaps.size(); ++i) {
        maps += word(accessToMaps[i]);
        maps += ';';
        completed += word(i < completedMaps.size() && completedMaps[i]);
        completed += ';';
    }
    auto& s = ink::settings();
    s.setString("completed", completed);
    s.setString("maps", maps);
    s.setInt("exp", ink::session().part<ProgramPart>().exp);
    // One flush covers all three keys, and its result is what the caller is told.
    return s.flush();
}

void SaveController::SaveCoins(int coins) {
    setFlushed("coins", coins);
    // Comes after the write, so a listener that calls LoadCoins gets the new balance.
    balancesChanged();
}
int SaveController::LoadCoins() { return ink::settings().getInt("coins", 0); }

void SaveController::SaveFearters(int fearters) {
    setFlushed("fearters", fearters);
    balancesChanged();
}
int SaveController::LoadFearters() { return ink::settings().getInt("fearters", 0); }

void SaveController::SaveHP(float hp) {
    // Truncated toward zero; a value outside int (or NaN) would be undefined
    // in the conversion, so it is held to the nearest end.
    int whole = 0;
    // NaN is tested first because it fails both comparisons and would reach the cast. The upper
    // bound is 2 to the 31st, since the largest int has no exact float.
    if (std::isnan(hp))
        whole = 0;
    else if (hp >= 2147483648.0f)
        whole = std::numeric_limits<int>::max();
    else if (hp <= -2147483648.0f)
        whole = std::numeric_limits<int>::min();
    else
        whole = static_cast<int>(hp);
    // Stored as an int because LoadHP accepts no other type. Health of 0.5 is stored as 0, which
    // LoadHP then refuses.
    setFlushed("hp", whole);
}

void SaveController::LoadHP(float& hp) {
    // Maximum health 0 or below would leave a player dead at its start and
    // its bar divided by zero: such a record keeps the configured value.
    if (auto v = storedInt("hp"); v && *v > 0)
        hp = static_cast<float>(*v);
    else if (ink::settings().has("hp"))
        ink::log::error("Сохранённое \"hp\" не годится (" + ink::settings().getString("hp", "?") + "), оставлено " +
                        std::to_string(hp));
}

void SaveController::SaveHealthRegen(float regenValue) { setFlushed("hr", regenValue); }
void SaveController::LoadHealthRegen(float& regenValue) { loadFloat("hr", regenValue); }
void SaveController::SaveArmor(float armor) { setFlushed("armor", armor); }
void SaveController::LoadArmor(float& armor) { loadFloat("armor", armor); }
void SaveController::SaveDamageFactor(float damageFactor) { setFlushed("damageFactor", damageFactor); }
void SaveController::LoadDamageFactor(float& damageFactor) { loadFloat("damageFactor", damageFactor); }

// The preset's name is itself the key, so it must differ from the fixed keys such as "hp" or
// "coins".
void SaveController::SaveEquipmentRecord(const std::string& preset, const std::string& record) {
    ink::settings().setString(preset, record);
    ink::settings().flush();
    ink::log::info("ебать я сохранил");
}

std::optional<SaveController::EquipmentRecord> SaveController::LoadEquipmentRecord(const std::string& preset) {
    auto& s = ink::settings();
    if (!s.has(preset)) return std::nullopt;
    EquipmentRecord r;
    r.text = s.getString(preset);
    // Copied into strings because the views point into r.text, whose characters can move when the
    // record is returned.
    for (std::string_view e : split(r.text, ';')) r.entries.emplace_back(e);
    return r;
}

void SaveController::ReportEquipmentRecord(const std::string& preset, const std::string& record) {
    ink::log::error("Запись снаряжения \"" + preset + "\" не годится (" + record + "), оставлено своё");
}

void SaveController::OnBalancesChanged(std::function<void()> listener) {
    // Replaces the listener set before; there is room for one.
    ink::session().part<ScenePart>().balancesChanged = std::move(listener);
}

void SaveController::SaveVolume(float value) { setFlushed("volume", value); }
float SaveController::LoadVolume() { return ink::settings().getFloat("volume", 1.0f); }

void SaveController::SaveTime(int value) { setFlushed("timeInGame", value); }
int SaveController::LoadTime() { return ink::settings().getInt("timeInGame", 0); }
