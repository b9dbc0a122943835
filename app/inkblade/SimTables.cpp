// What the sim reads (the scenes' index and files, a child's summary line)
// and the tables it writes.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/inkblade/Sim.h"
#include "engine/store/StoreTransfer.h"

namespace inkblade::sim {

namespace {

using nlohmann::json;

// Turns campaign content and the output of child runs into CSV tables, and can edit an exported
// save so that a campaign starts further on. Maps come from campaignMaps, in number order;
// rowOfRun makes a RunRow from one child's end and its output files, and the two run tables are
// built from those rows. Values stay text from the child's JSON to runs.csv and are parsed back to
// numbers only for the summary's medians and sums. Readers report failure through a null or empty
// result plus an error string, and a missing figure becomes an empty cell where it can.
std::optional<json> readJson(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read " + file.string();
        return std::nullopt;
    }
    // With exceptions off, malformed text yields a discarded value instead of a throw, so the
    // check below is what catches it.
    json doc = json::parse(std::istreambuf_iterator<char>(in), {}, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        *error = file.string() + ": not JSON";
        return std::nullopt;
    }
    return doc;
}

// "map8 Boss" -> 8, "map12" -> 12; 0 for a scene that is not a campaign map.
int mapNumberOf(const std::string& scene) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (scene.rfind("map", 0) != 0) return 0;
    std::size_t end = 3;
    while (end < scene.size() && std::isdigit(static_cast<unsigned char>(scene[end]))) ++end;
    // The digits must be followed by the end of the name or a space: "map8 Boss" gives 8, while
    // "maps" (no digits) and "map8b" give 0.
    if (end == 3 || (end < scene.size() && scene[end] != ' ')) return 0;
    return std::stoi(scene.substr(3, end - 3));
}

// Scenes are trees of objects and template edits: the components are found
// wherever they are, by their type.
void eachComponent(const json& node, const std::string& type, const std::function<void(const json&)>& visit) {
    if (node.is_object()) {
        // A matching node is visited first and its children are still searched, so a component
        // nested inside another of the same type is found too.
        if (node.value("type", std::string()) == type) visit(node);
        for (const auto& [key, value] : node.items()) eachComponent(value, type, visit);
    } else if (node.is_array()) {
        for (const auto& value : node) eachComponent(value, type, visit);
    }
}

// A missing or non-numeric field counts as 0, so callers can add up the result without checking.
// The component must be an object, which eachComponent ensures for what it visits.
int intField(const json& component, const char* field) {
    const auto it = component.find(field);
    return it != component.end() && it->is_number() ? it->get<int>() : 0;
}

// Fills the time limit and enemy count, leaving the map as it was if the scene can't be read.
// Minute 2 and second 30 give 150 seconds. Enemy counts add up over all the spawners found,
// whereas a second "Map" component would replace the limit set by the first.
void readSceneFacts(const std::filesystem::path& file, MapInfo& map) {
    std::string ignored;
    const std::optional<json> scene = readJson(file, &ignored);
    if (!scene) return;  // the child's run will name the fault
    eachComponent(*scene, "Map",
                  [&](const json& c) { map.timeLimitSeconds = intField(c, "minute") * 60 + intField(c, "second"); });
    eachComponent(*scene, "NewSpawnerController", [&](const json& c) {
        if (const auto ranked = c.find("EnamyRanked"); ranked != c.end() && ranked->is_array())
            for (const auto& r : *ranked) map.enemies += r.is_object() ? intField(r, "count") : 0;
    });
}

// Gives a JSON value as a plain cell: strings lose their JSON quotes, and true or null come out as
// those words through dump().
std::string text(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    // A list of names (the result panels shown) reads as the names in
    // order, one space apart.
    if (v.is_array()) {
        std::string out;
        for (const json& item : v) out += (out.empty() ? "" : " ") + text(item);
        return out;
    }
    // Integers are handled before other numbers because the stream below keeps six significant
    // digits: 1234567 stays whole here but would print there as 1.23457e+06.
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) {
        std::ostringstream s;
        s << v.get<double>();
        return s.str();
    }
    return v.dump();
}

// Quotes a cell only when it holds a comma, a quote or a newline. Inner quotes are doubled, so a"b
// becomes "a""b", and a newline turns into a space so that a record stays on one line.
std::string csvCell(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c == '\n' ? ' ' : c);
    return q + "\"";
}

std::string csvLine(const std::vector<std::string>& cells) {
    std::string line;
    // The comma goes before every cell but the first, so an empty last cell still leaves its comma
    // and the column count holds.
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + csvCell(cells[i]);
    return line + "\n";
}

bool writeTable(const std::filesystem::path& file, const std::string& body, std::string* error) {
    return ink::writeFileAtomically(file, body, error);
}

// Blank lines are passed over, so trailing empty lines don't hide the last real one. A file that
// can't be opened gives an empty string, the same as an empty file.
std::string lastLineOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// Keys of the summary line, by name, in the columns of runs.csv. A key the
// runner does not print yet is an empty cell.
const std::vector<std::string> kSummaryColumns = {"game_seconds", "level_seconds", "kills",         "enemies",
                                                  "min_health",   "experience",    "coins",         "fearters",
                                                  "finishers",    "spells_cast",   "longest_stuck", "result_panels"};

// Accepts a string only if the number runs to its end: "12.5" parses, but "12s" uses two of three
// characters and gives nothing. stod throws on text that is no number or is out of range, and that
// also ends as nothing.
std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    try {
        std::size_t used = 0;
        const double v = std::stod(s, &used);
        return used == s.size() ? std::optional<double>(v) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Takes its own copy because it sorts. An even count averages the middle two: 4, 1, 3, 2 sorts to
// 1, 2, 3, 4 and gives 2.5. No values give an empty cell rather than a zero.
std::string median(std::vector<double> v) {
    if (v.empty()) return "";
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double m = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    std::ostringstream s;
    s << m;
    return s.str();
}

// The precision is three significant digits, not three decimals: 2/3 prints as 0.667 and 12.345 as
// 12.3.
std::string fraction(double v) {
    std::ostringstream s;
    s.precision(3);
    s << v;
    return s.str();
}

// Rows without the key, or with text that is not a number, are left out and not taken as 0, so a
// crashed run does not pull a median down.
std::vector<double> numbers(const std::vector<const RunRow*>& rows, const std::string& key) {
    std::vector<double> out;
    for (const RunRow* r : rows)
        if (const auto it = r->values.find(key); it != r->values.end())
            if (const auto v = number(it->second)) out.push_back(*v);
    return out;
}

// The time each run's level took: the level's own where the runner reports
// it (it plays on past the result), else the clock's.
std::vector<double> levelTimes(const std::vector<const RunRow*>& rows) {
    std::vector<double> out;
    for (const RunRow* r : rows) {
        const auto it = r->values.find("level_seconds");
        // A level time that doesn't parse is treated like a missing one and falls back to the
        // clock; a run with neither adds nothing to the list.
        const auto own = it != r->values.end() ? number(it->second) : std::nullopt;
        const auto clock = r->values.find("game_seconds");
        if (own)
            out.push_back(*own);
        else if (clock != r->values.end())
            if (const auto v = number(clock->second)) out.push_back(*v);
    }
    return out;
}

}  // namespace

// An empty result always comes with *error set. Index entries that are not strings or not campaign
// maps are skipped, and a map whose scene file can't be read is still listed.
std::vector<MapInfo> campaignMaps(const std::filesystem::path& contentDir, std::string* error) {
    const std::optional<json> index = readJson(contentDir / "scenes" / "index.json", error);
    if (!index) return {};
    const auto scenes = index->find("scenes");
    if (scenes == index->end() || !scenes->is_array()) {
        *error = (contentDir / "scenes" / "index.json").string() + ": field 'scenes': expected a list";
        return {};
    }
    std::vector<MapInfo> maps;
    for (const auto& s : *scenes) {
        if (!s.is_string()) continue;
        MapInfo map;
        map.scene = s.get<std::string>();
        map.number = mapNumberOf(map.scene);
        if (map.number == 0) continue;
        readSceneFacts(contentDir / "scenes" / (map.scene + ".json"), map);
        maps.push_back(map);
    }
    // Sorting by number puts map10 after map9, which a sort by name would not. The running coin
    // totals in writeSummaryCsv depend on this order.
    std::sort(maps.begin(), maps.end(), [](const MapInfo& a, const MapInfo& b) { return a.number < b.number; });
    if (maps.empty()) *error = "the scenes' index names no map scenes (map1, \"map8 Boss\", ...)";
    return maps;
}

// Numbers come back in the order first named, without repeats: "1-3,2-4" gives 1, 2, 3, 4. One bad
// part rejects the whole text.
std::vector<int> parseRange(const std::string& text, std::string* error) {
    std::vector<int> out;
    std::set<int> seen;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        int first = 0, last = 0;
        char dash = 0, extra = 0;
        std::istringstream p(part);
        // A single number is one with nothing readable after it. For "1-24" the dash is read, so
        // this is false and the part is parsed afresh as a span; for "7x" both tests fail. An
        // empty part between commas fails too, as no number can be read.
        const bool one = (p >> first) && !(p >> dash);
        std::istringstream q(part);
        const bool span = !one && (q >> first >> dash >> last) && dash == '-' && !(q >> extra);
        if ((!one && !span) || first < 1 || (span && last < first)) {
            *error = "'" + text + "': expected numbers from 1 up, such as 1-24 or 1-3,7";
            return {};
        }
        if (one) last = first;
        // Every number is a run: a range past the most runs one sim makes is
        // refused before anything is made of it.
        if (static_cast<long long>(last) - first + 1 + static_cast<long long>(out.size()) > kMostInRange) {
            *error = "'" + text + "': more than " + std::to_string(kMostInRange) + " numbers";
            return {};
        }
        // The counter is wider than int so that it can step past a last number equal to the
        // largest int and end the loop.
        for (long long n = first; n <= last; ++n)
            if (seen.insert(static_cast<int>(n)).second) out.push_back(static_cast<int>(n));
    }
    if (out.empty()) *error = "'" + text + "': no numbers";
    return out;
}

// Maps a child's end to an outcome and a note. The meaning of end.code depends on the kind: an
// errno value when the child did not start, a signal number when it was signalled, an exit status
// when it exited.
RunRow rowOfRun(const MapInfo& map, std::uint64_t seed, int attempt, std::uint64_t runSeed, const ChildLaunch& launch,
                const ChildEnd& end) {
    RunRow row;
    row.map = map.number;
    row.scene = map.scene;
    row.seed = seed;
    row.attempt = attempt;
    row.runSeed = runSeed;
    // The count from the scene stands in for runs that end without a summary; a summary with its
    // own "enemies" overwrites it below.
    row.values["enemies"] = std::to_string(map.enemies);
    switch (end.kind) {
    case ChildEnd::Kind::TimedOut:
        row.outcome = "timeout";
        row.note = "killed after " + fraction(end.wallSeconds) + " s";
        return row;
    case ChildEnd::Kind::NotStarted:
        row.outcome = "crashed";
        // Sets this case apart from the other crashes, which share the same outcome text.
        row.started = false;
        row.note = std::string("could not start: ") + std::strerror(end.code);
        return row;
    case ChildEnd::Kind::Signalled:
        row.outcome = "crashed";
        row.note = std::string("signal ") + std::to_string(end.code) + " (" + strsignal(end.code) + ")";
        return row;
    case ChildEnd::Kind::Exited: break;
    }
    const std::string line = lastLineOf(launch.out);
    // An empty or broken last line parses to a discarded value, which is not an object, so it
    // takes the crashed path below without a throw.
    const json summary = json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (end.code != 0 || !summary.is_object()) {
        row.outcome = "crashed";
        const std::string why = lastLineOf(launch.err);
        row.note =
            end.code == 0 ? "no summary line" : "exit " + std::to_string(end.code) + (why.empty() ? "" : ": " + why);
        return row;
    }
    // The contains checks here and in the loop matter because operator[] on a const json is
    // undefined for an absent key.
    row.outcome = summary.contains("outcome") ? text(summary["outcome"]) : "none";
    for (const std::string& key : kSummaryColumns)
        if (summary.contains(key)) row.values[key] = text(summary[key]);
    return row;
}

bool won(const RunRow& row) { return row.outcome == "completed"; }

bool writeRunsCsv(const std::filesystem::path& file, const std::vector<RunRow>& rows, std::string* error) {
    std::vector<std::string> header = {"map", "scene", "seed", "attempt", "run_seed", "outcome"};
    header.insert(header.end(), kSummaryColumns.begin(), kSummaryColumns.end());
    header.push_back("note");
    std::string body = csvLine(header);
    for (const RunRow& r : rows) {
        std::vector<std::string> cells = {std::to_string(r.map),     r.scene,
                                          std::to_string(r.seed),    std::to_string(r.attempt),
                                          std::to_string(r.runSeed), r.outcome};
        // Walks the same list that made the header, which keeps cells and titles aligned. A new
        // summary column needs adding only to kSummaryColumns.
        for (const std::string& key : kSummaryColumns) {
            const auto it = r.values.find(key);
            cells.push_back(it == r.values.end() ? "" : it->second);
        }
        cells.push_back(r.note);
        body += csvLine(cells);
    }
    return writeTable(file, body, error);
}

bool writeSummaryCsv(const std::filesystem::path& file, const std::vector<MapInfo>& maps,
                     const std::vector<RunRow>& rows, bool progression, std::string* error) {
    // Earnings are the median over seeds of what the map paid in all its
    // tries; "coins_so_far" adds the maps before it, which is what a player
    // has had to spend in the shop by then (nothing spent).
    std::string body =
        csvLine({"map", "scene", "runs", "wins", "win_rate", "seeds", "seeds_won", "median_seconds", "time_limit",
                 "median_min_health", "median_experience", "median_coins", "coins_so_far", "crashed", "timeout"});
    // Lives outside the loop over maps so that each seed's coins carry from one map to the next.
    std::map<std::uint64_t, double> soFar;  // per seed
    for (const MapInfo& m : maps) {
        std::vector<const RunRow*> mine;
        for (const RunRow& r : rows)
            if (r.map == m.number) mine.push_back(&r);
        // A map without runs gets no line, which also keeps the win rate's division away from
        // zero.
        if (mine.empty()) continue;
        std::map<std::uint64_t, bool> seedWon;
        std::map<std::uint64_t, double> earned;
        int wins = 0, crashed = 0, timeouts = 0;
        for (const RunRow* r : mine) {
            wins += won(*r);
            crashed += r->outcome == "crashed";
            timeouts += r->outcome == "timeout";
            // Looking up the seed creates its entry as false, so a seed that lost all its tries
            // still counts under "seeds". Tries lost, lost, won give a win rate of 0.333 but one
            // seed won.
            seedWon[r->seed] = seedWon[r->seed] || won(*r);
            if (const auto it = r->values.find("coins"); it != r->values.end())
                earned[r->seed] += number(it->second).value_or(0);
        }
        std::vector<double> earnings, totals;
        // Must come before the next loop, where earned[seed] adds a 0 for seeds that reported no
        // coins; those zeros belong in the totals but not in the median of earnings.
        for (const auto& [seed, coins] : earned) earnings.push_back(coins);
        for (const auto& [seed, _] : seedWon) {
            // If seeds 1 and 2 earn 100 and 200 on the first map, then 50 and 10 on the second,
            // the totals become 150 and 210 and "coins_so_far" shows 180.
            soFar[seed] += earned[seed];
            totals.push_back(soFar[seed]);
        }
        const auto seedsWon = std::count_if(seedWon.begin(), seedWon.end(), [](const auto& s) { return s.second; });
        std::vector<const RunRow*> wonRuns;
        for (const RunRow* r : mine)
            if (won(*r)) wonRuns.push_back(r);
        body += csvLine({std::to_string(m.number), m.scene, std::to_string(mine.size()), std::to_string(wins),
                         fraction(static_cast<double>(wins) / static_cast<double>(mine.size())),
                         std::to_string(seedWon.size()), std::to_string(seedsWon),
                         // Time to win: a lost run's time is when the player died.
                         median(levelTimes(wonRuns)), std::to_string(m.timeLimitSeconds),
                         median(numbers(mine, "min_health")), median(numbers(mine, "experience")), median(earnings),
                         progression ? median(totals) : "", std::to_string(crashed), std::to_string(timeouts)});
    }
    return writeTable(file, body, error);
}

bool writePricesCsv(const std::filesystem::path& file, const std::filesystem::path& contentDir, std::string* error) {
    std::vector<std::filesystem::path> items;
    std::error_code ec;
    // With the error code passed, a missing items folder gives an empty walk instead of a throw,
    // and the table then holds only its header.
    for (const auto& e : std::filesystem::directory_iterator(contentDir / "items", ec))
        if (e.path().extension() == ".json") items.push_back(e.path());
    // Directory order is unspecified; sorting keeps the table the same from run to run.
    std::sort(items.begin(), items.end());
    std::string body = csvLine({"item", "kind", "currency", "price", "requiredLevel"});
    for (const auto& path : items) {
        std::string ignored;
        const std::optional<json> item = readJson(path, &ignored);
        if (!item || !item->is_object() || !item->contains("price")) continue;
        body += csvLine({item->value("titleName", path.stem().string()), item->value("kind", std::string()),
                         item->value("currency", std::string()), text((*item)["price"]),
                         item->contains("requiredLevel") ? text((*item)["requiredLevel"]) : ""});
    }
    return writeTable(file, body, error);
}

// Raises progress flags and never lowers them: a flag already "True" stays so beyond the limit.
// The count of flags is kept, so a `won` past the last map just sets them all.
bool markCampaignUpTo(const std::filesystem::path& file, int won, std::string* error) {
    std::optional<json> doc = readJson(file, error);
    if (!doc) return false;
    if (!doc->contains("values") || !(*doc)["values"].is_array()) {
        *error = file.string() + ": not an exported save (no 'values')";
        return false;
    }
    for (auto& v : (*doc)["values"]) {
        const std::string key = v.value("key", std::string());
        if ((key != "completed" && key != "maps") || !v["value"].is_string()) continue;
        // "True;False;..." with one flag per map: completed up to `won`, open
        // one further.
        const int last = key == "completed" ? won : won + 1;
        std::stringstream flags(v["value"].get<std::string>());
        std::string flag, out;
        for (int i = 0; std::getline(flags, flag, ';'); ++i)
            if (!flag.empty()) out += (i < last || flag == "True" ? "True" : "False") + std::string(";");
        v["value"] = out;
    }
    return ink::writeFileAtomically(file, doc->dump(2) + "\n", error);
}

}  // namespace inkblade::sim
