/*
 * Turns a saved store into lines of text without changing it. The entries go into a map by key,
 * the item files give the names, kinds and prices to look up in it, and each item's record is then
 * put into words. Equipment presets come from the same folder and are listed after the items, and
 * the player's values come last. Whatever is missing or unreadable is named as such in the line,
 * so one bad record does not stop the listing.
 */
#include "game/items/SavedItems.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <variant>

#include "engine/content/Data.h"
#include "game/items/Item.h"
#include "game/items/UpgradeSystem.h"

namespace {

using Entries = std::map<std::string, ink::StoredValue, std::less<>>;

// A stored string is shown in quotes and marked, so a value of the wrong type stands out in the
// listing.
std::string number(const ink::StoredValue& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(*f));
        return buf;
    }
    return "\"" + std::get<std::string>(v) + "\" (not a number)";
}

// Null both for a missing key and for a value that is not a string. The pointer leads into the map
// and lasts only as long as its entry.
const std::string* text(const Entries& e, const std::string& key) {
    auto it = e.find(key);
    return it == e.end() ? nullptr : std::get_if<std::string>(&it->second);
}

// A stored float is not converted; it counts as no value, like a missing key.
std::optional<int> whole(const Entries& e, const std::string& key) {
    auto it = e.find(key);
    if (it == e.end()) return std::nullopt;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return std::nullopt;
}

struct Shipped {
    std::string name, kind;
    int expToNextLevel = 10;
    bool free = false;
};

// A file with a "kind" is an item; one without it but with a "weapon" is an equipment preset, and
// its name goes to presets. Other files are passed over. A folder that cannot be opened gives an
// empty list, not an exception.
std::vector<Shipped> shippedItems(const std::string& contentDir, std::vector<std::string>& presets) {
    namespace fs = std::filesystem;
    std::vector<Shipped> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(contentDir) / "items", ec)) {
        if (entry.path().extension() != ".json") continue;
        try {
            const ink::Data d = ink::readJson(entry.path().string());
            if (!d.isObject()) continue;
            const ink::Data* kind = d.find("kind");
            if (!kind) {
                if (d.find("weapon")) presets.push_back(entry.path().stem().string());
                continue;
            }
            Shipped s{entry.path().stem().string(), kind->isString() ? kind->asString() : "?"};
            if (const ink::Data* step = d.find("expToNextLevel"); step && step->isNumber())
                s.expToNextLevel = static_cast<int>(step->asNumber());
            const ink::Data* price = d.find("price");
            // No price at all counts as free, the same as a price of 0.
            s.free = !price || (price->isNumber() && price->asNumber() == 0);
            out.push_back(std::move(s));
        } catch (const std::exception&) {
            // A file that does not read is the game's to report, not the listing's.
        }
    }
    // Directory order is unspecified, so sorting keeps the listing the same from run to run.
    std::sort(out.begin(), out.end(), [](const Shipped& a, const Shipped& b) { return a.name < b.name; });
    return out;
}

std::string describe(const Shipped& item, const std::string* record) {
    std::string line = item.name + "\t" + item.kind + "\t";
    // A free item counts as bought once the shop lists it.
    if (!record) return line + (item.free ? "free" : "never bought");
    std::string bought = *record;
    // With no semicolon find gives npos, and substr then keeps the whole record, which is the form
    // of an item that saves only its flag.
    bought = bought.substr(0, bought.find(';'));
    std::transform(bought.begin(), bought.end(), bought.begin(), [](unsigned char c) { return std::tolower(c); });
    line += bought == "true"    ? "bought"
            : bought == "false" ? (item.free ? "free" : "not bought")
                                : "unreadable record \"" + *record + "\"";
    if (item.kind == "Weapon") {
        if (auto r = Items::Weapon::parseRecord(*record))
            line += ", level " + std::to_string(r->currentLvl) + ", experience " + std::to_string(r->exp) + " of " +
                    std::to_string(r->currentLvl * item.expToNextLevel) + ", stage " + std::to_string(r->evolutionLvl) +
                    " of " + std::to_string(Items::Weapon::kMaxEvolution);
        else
            line += ", unreadable record \"" + *record + "\"";
    } else if (item.kind == "Bottle") {
        // Everything after the first semicolon is shown as it stands, without checking that it is
        // a number.
        const auto semi = record->find(';');
        line += ", " + (semi == std::string::npos ? std::string("?") : record->substr(semi + 1)) + " owned";
    }
    return line;
}

}  // namespace

std::vector<std::string> describeSavedItems(const std::vector<ink::StoredEntry>& entries,
                                            const std::string& contentDir) {
    Entries e;
    // emplace keeps the first value if a key comes twice.
    for (const auto& entry : entries) e.emplace(entry.key, entry.value);
    std::vector<std::string> lines;
    std::vector<std::string> presets;
    const auto items = shippedItems(contentDir, presets);
    std::sort(presets.begin(), presets.end());

    lines.push_back("# items");
    for (const Shipped& item : items) lines.push_back(describe(item, text(e, item.name)));

    for (const std::string& presetName : presets) {
        std::string line = "# equipped (" + presetName + "): ";
        if (const std::string* r = text(e, presetName)) {
            std::vector<std::string> slots;
            std::size_t start = 0;
            // The end is capped at the record's size, so the last piece needs no semicolon and the
            // loop then stops. Empty pieces are dropped, while "null" holds its place: "A;null;B"
            // gives weapon A, spell 1 empty and spell 2 B.
            while (start <= r->size()) {
                std::size_t end = std::min(r->find(';', start), r->size());
                if (end > start) slots.push_back(r->substr(start, end - start));
                start = end + 1;
            }
            auto slot = [&](std::size_t i) {
                return i >= slots.size() || slots[i] == "null" ? std::string("empty") : slots[i];
            };
            line += "weapon " + slot(0) + ", spell 1 " + slot(1) + ", spell 2 " + slot(2);
        } else {
            line += "as shipped";
        }
        lines.push_back(line);
    }

    // A level that is missing or not an int counts as 1 in the experience sum, though the line
    // still shows the stored value. Level 4 needs 4 times kDefaultExpStep.
    const int level = whole(e, "level").value_or(1);
    std::string player = "# player: level " + (e.count("level") ? number(e.at("level")) : std::string("1"));
    player += ", experience " + (e.count("exp") ? number(e.at("exp")) : std::string("0")) + " of " +
              std::to_string(level * UpgradeSystem::kDefaultExpStep);
    if (auto waiting = whole(e, UpgradeSystem::kWaitingKey); waiting && *waiting > 0)
        player += ", " + std::to_string(*waiting) + " learning points to spend";
    for (const char* key : {"hp", "hr", "armor", "damageFactor"})
        player += std::string(", ") + key + " " + (e.count(key) ? number(e.at(key)) : std::string("as configured"));
    lines.push_back(player);
    return lines;
}
