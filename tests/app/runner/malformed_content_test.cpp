// The shipped content with one fault at a time, run as a user runs the game
// (`--headless --scene map1 --bot`, or the default scene): each fault is one
// error line naming its file and field, a non-zero exit, and no progress in
// the data folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/Command.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using ink::test::CommandResult;
using ink::test::shellQuoted;

// A file that cannot be opened gives an empty string, so a run that left no error text fails at
// the search for its error line and not here.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the whole text is on disk before the
// caller starts the program on it.
void writeText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Builds the deep nesting in the table: `repeated("[", 3)` is `[[[`, and an `n` of 0 or less gives
// an empty string.
std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// One row of the table: an edit to make in a copy of the content, and what the error must then
// name. With `find` and `replace` both empty the file is removed, as in the row for the missing
// soul template.
struct Fault {
    const char* what;
    const char* file;  // under content/
    std::string find;  // text to replace; empty: the whole file becomes `replace`
    std::string replace;
    const char* scene;       // empty: the default scene
    const char* namesFile;   // the error names this file...
    const char* namesField;  // ...and this field (null where a file has none, as a cut-off one)
};

// These four strings must match the shipped map1.json byte for byte, spaces included. They must
// also stay above `kFaults`: strings like these are built in the order they are defined, and the
// table copies from them. The comma belongs to this one, so each replacement brings its own.
const std::string kSpawner = R"("MaxEnemyOneTime": 1,)";
const std::string kRanks = R"("EnamyRanked": [{"ranked": "soldier", "count": 6}])";
// Holds neither brace nor closing comma, so a row can add a key inside the same object, as the one
// that gives "minute" twice does.
const std::string kClock = R"("minute": 1, "second": 30)";
const std::string kBonus = R"("BonusExp": 50)";

// The numbers sit just where a careless check would pass them. 4294967301 is 2^32 + 5 and would
// wrap to 5, inside the allowed 0 to 1000. Two counts of 2147483647 each fit an int, but their
// sum, 4294967294, does not. 1e39 is beyond a float, while 1e38 fits one and its square does not.
// The file named is not always the file changed: without Enemy1.json the error must name
// map1.json, whose spawner asks for that enemy.
const Fault kFaults[] = {
    {"enemy walk clip cut off", "animations/Enemies/EnemyWalk.clip.json", "", R"({"length": 0.8, "curves": [)", "map1",
     "EnemyWalk.clip.json", nullptr},
    {"clip length a denormal", "animations/Enemies/EnemyWalk.clip.json", R"("length": 0.8)", R"("length": 1e-40)",
     "map1", "EnemyWalk.clip.json", "'length'"},
    {"clip without a length", "animations/Enemies/EnemyWalk.clip.json", R"("length": 0.8, )", "", "map1",
     "EnemyWalk.clip.json", "'length'"},
    {"controller without states", "animations/Enemies/Enemy.controller.json", "",
     R"({"parameters": [{"name": "a", "type": "bool"}, {"name": "b", "type": "bool"}, {"name": "c", "type": "bool"}]})",
     "map1", "Enemy.controller.json", "field 'states'"},
    {"enemy template cut off", "templates/Enemies/Enemy1.json", "", R"({"name": "Enemy1", "components": [)", "map1",
     "Enemy1.json", nullptr},
    {"soul template missing", "templates/Soul.json", "", "", "map1", "Soul.json", nullptr},
    {"position 1e39", "scenes/map1.json", R"("Battleground": {)", R"("Battleground": {"position": [1e39, 0], )", "map1",
     "map1.json", "field 'position'"},
    {"collider size 1e38", "templates/Enemies/Enemy1.json", "0.8,\n        3.0", "1e38,\n        3.0", "map1",
     "Enemy1.json", "'BoxCollider.size'"},
    {"literal Infinity", "scenes/map1.json", kBonus, R"("BonusExp": Infinity)", "map1", "map1.json", "line 8"},
    {"literal NaN", "scenes/map1.json", kBonus, R"("BonusExp": NaN)", "map1", "map1.json", "line 8"},
    {"integer that wraps", "scenes/map1.json", kSpawner, R"("MaxEnemyOneTime": 4294967301,)", "map1", "map1.json",
     "'NewSpawnerController.MaxEnemyOneTime': must be from 0 to 1000, found 4294967301"},
    {"counts whose sum overflows", "scenes/map1.json", kRanks,
     R"("EnamyRanked": [{"ranked": "soldier", "count": 2147483647}, {"ranked": "soldier", "count": 2147483647}])",
     "map1", "map1.json", "'NewSpawnerController.EnamyRanked.count'"},
    {"minute that overflows the clock", "scenes/map1.json", kClock, R"("minute": 2000000000, "second": 30)", "map1",
     "map1.json", "'Map.minute'"},
    {"float too big for an int", "scenes/map1.json", kBonus, R"("BonusExp": 1e10)", "map1", "map1.json",
     "'Map.BonusExp'"},
    {"negative seconds", "scenes/map1.json", kClock, R"("minute": 1, "second": -5)", "map1", "map1.json",
     "'Map.second'"},
    {"JSON nested 10000 deep", "scenes/map1.json", kBonus,
     R"("BonusExp": )" + repeated("[", 10000) + repeated("]", 10000), "map1", "map1.json", "BonusExp[0][0]"},
    {"objects nested 10000 deep", "scenes/map1.json", R"({"template": "Levels/MapBase",)",
     R"({"template": "Levels/MapBase", "children": [)" + repeated(R"({"name": "n", "children": [)", 10000) +
         repeated("]}", 10000) + "],",
     "map1", "map1.json", "children[0]"},
    {"a key twice", "scenes/map1.json", kClock, R"("minute": 1, "minute": 1, "second": 30)", "map1", "map1.json",
     "components[0].minute'"},
    {"enum number out of range", "scenes/map1.json", R"("ranked": "soldier")", R"("ranked": 99)", "map1", "map1.json",
     "'NewSpawnerController.EnamyRanked.ranked'"},
    {"spawner cap 0", "scenes/map1.json", kSpawner, R"("MaxEnemyOneTime": 0,)", "map1", "map1.json",
     "'NewSpawnerController.MaxEnemyOneTime'"},
    {"spawner cap negative", "scenes/map1.json", kSpawner, R"("MaxEnemyOneTime": -3,)", "map1", "map1.json",
     "'NewSpawnerController.MaxEnemyOneTime'"},
    {"empty enemy list", "scenes/map1.json", kRanks, R"("EnamyRanked": [])", "map1", "map1.json",
     "'NewSpawnerController.EnamyRanked'"},
    {"negative count", "scenes/map1.json", R"("count": 6)", R"("count": -1)", "map1", "map1.json",
     "'NewSpawnerController.EnamyRanked.count'"},
    {"enemy kind without a template", "templates/Enemies/Enemy1.json", "", "", "map1", "map1.json",
     "'NewSpawner.enanies'"},
    {"empty blood colour list", "data/ColorBloodHolder.json", "", R"({"colorSets": []})", "map1",
     "ColorBloodHolder.json", "'colorSets'"},
    {"GameData map count 100", "text/GameData.txt", "Count Maps = 24", "Count Maps = 100", "map1", "GameData.txt",
     "'Count Maps'"},
    {"GameData map count not a number", "text/GameData.txt", "Count Maps = 24", "Count Maps = 2x", "map1",
     "GameData.txt", "'Count Maps'"},
    {"GameData boss past the last map", "text/GameData.txt", "BOSS = 8, 16, 24", "BOSS = 8, 16, 25", "map1",
     "GameData.txt", "'BOSS'"},
    {"scene name leaving the folder in the index", "scenes/index.json", R"("Startup")", R"("Startup", "../../x")",
     "map1", "index.json", "'scenes[1]'"},
    {"absolute scene name in the index", "scenes/index.json", R"("Startup")", R"("Startup", "/etc/passwd")", "map1",
     "index.json", "'scenes[1]'"},
    {"linear damping -1", "templates/Enemies/Enemy1.json", R"("linearDamping": 18,)", R"("linearDamping": -1,)", "map1",
     "Enemy1.json", "'Body.linearDamping'"},
    {"angular damping -1", "templates/Enemies/Enemy1.json", R"("linearDamping": 18,)",
     R"("linearDamping": 18, "angularDamping": -1,)", "map1", "Enemy1.json", "'Body.angularDamping'"},
    {"gravity scale 3e38", "templates/Enemies/Enemy1.json", R"("gravityScale": 16,)", R"("gravityScale": 3e38,)",
     "map1", "Enemy1.json", "'Body.gravityScale'"},
    {"velocity iterations 2e9", "templates/Levels/Physics.json", R"({"type": "PhysicsSettings", )",
     R"({"type": "PhysicsSettings", "velocityIterations": 2000000000, )", "map1", "Physics.json",
     "'PhysicsSettings.velocityIterations'"},
    {"layer pair [99, -1]", "templates/Levels/Physics.json", "[[13, 9], ", "[[99, -1], [13, 9], ", "map1",
     "Physics.json", "'PhysicsSettings.ignoreLayerCollisions'"},
    {"pool count 2e9", "templates/Levels/MapBase.json", R"("initCount": 4})", R"("initCount": 2000000000})", "map1",
     "MapBase.json", "'PoolObjects.initCount'"},
    {"enemy health 0", "templates/Enemies/Enemy1.json", R"("healtPoint": 30,)", R"("healtPoint": 0,)", "map1",
     "Enemy1.json", "'Stats.healtPoint'"},
    {"enemy health -30", "templates/Enemies/Enemy1.json", R"("healtPoint": 30,)", R"("healtPoint": -30,)", "map1",
     "Enemy1.json", "'Stats.healtPoint'"},
    {"zero-size collider", "templates/Enemies/Enemy1.json", "0.8,\n        3.0", "0,\n        3.0", "map1",
     "Enemy1.json", "'BoxCollider.size'"},
    {"map 999 of 24", "scenes/map1.json", R"("number": 1,)", R"("number": 999,)", "map1", "map1.json", "'Map.number'"},
    {"map past the campaign", "scenes/map1.json", R"("location": 1,)", R"("location": 4,)", "map1", "map1.json",
     "'Map.location'"},
    {"player clip cut off, default scene", "animations/Player/PlayerIdle.clip.json", "", R"({"length": )", "",
     "PlayerIdle.clip.json", nullptr},
    {"player template position 1e39, default scene", "templates/Player.json", R"("name": "Player",)",
     R"("name": "Player", "position": [0, 1e39],)", "", "Player.json", "'position'"},
};

// Holds no state of its own: a test passes the same data folder to `run` and then to `progress`,
// which looks in a second process at what the first one stored.
class MalformedContent : public ::testing::Test {
protected:
    // A run of the program on `content`, in a data folder of its own;
    // standard error is kept apart from the summary.
    CommandResult run(const fs::path& content, const fs::path& data, const std::string& args) {
        const fs::path errors = data / "stderr.txt";
        // The shell sends the summary to /dev/null and the errors to the file, so nothing the
        // program prints is left for `r.out` until the next step fills it.
        CommandResult r = ink::test::runCommand(
            std::string(INK_BINARY) + " --content-dir " + shellQuoted(content.string()) + " --data-dir " +
            shellQuoted(data.string()) + " " + args + " 2>" + shellQuoted(errors.string()) + " >/dev/null");
        // From here `out` means standard error, while `code` is still the one the run ended with.
        r.out = readText(errors);
        return r;
    }
    // What the data folder holds of the campaign: the keys a completed level
    // writes.
    std::string progress(const fs::path& data) {
        // No content folder is passed, so the broken copy is not given to the command that reads
        // the store.
        const CommandResult r = ink::test::runCommand(std::string(INK_BINARY) + " --data-dir " +
                                                      shellQuoted(data.string()) + " save show 2>/dev/null");
        std::string keys;
        // The newline before and the tab after make the whole key match at the start of a line: a
        // longer key that merely ends in "exp" does not count.
        for (const char* key : {"\ncompleted\t", "\nmaps\t", "\nexp\t", "\ncoins\t"})
            if (r.out.find(key) != std::string::npos) keys += key;
        // Empty means no progress; otherwise the failed comparison prints the keys that were
        // found.
        return keys;
    }
    // Reads only the fault's scene, which must not be null: its first character decides whether
    // `--scene` is passed at all.
    static std::string argsFor(const Fault& f) {
        // A short bound: every fault here is found at load, or within the
        // first seconds of play.
        return std::string("--headless --bot --frames 180") +
               (*f.scene ? std::string(" --scene ") + shellQuoted(f.scene) : "");
    }
};

TEST_F(MalformedContent, EachFaultIsOneClearErrorANonZeroExitAndNoProgress) {
    const auto started = std::chrono::steady_clock::now();
    for (const Fault& f : kFaults) {
        SCOPED_TRACE(f.what);
        const ink::test::TempDir dir;
        const fs::path content = dir / "content", data = dir / "data";
        // Every row breaks a fresh copy, so faults never add up and the shipped folder is not the
        // one edited.
        fs::copy(INK_CONTENT_DIR, content, fs::copy_options::recursive);
        // The folder must exist before the run: the shell opens stderr.txt in it first, and would
        // not start the program if that failed.
        fs::create_directories(data);
        const fs::path target = content / f.file;
        if (f.find.empty()) {
            if (f.replace.empty())
                fs::remove(target);
            else
                writeText(target, f.replace);
        } else {
            std::string text = readText(target);
            const auto at = text.find(f.find);
            // Without this, a change to the shipped text would leave nothing to replace, and
            // `replace` would throw at `npos`. The assertion ends the whole test, so later rows do
            // not run either.
            ASSERT_NE(at, std::string::npos) << "the shipped " << f.file << " no longer holds the text to break";
            // Only the first match changes. The collider rows search across a line break, so the
            // indentation in the shipped template is part of their match.
            writeText(target, text.replace(at, f.find.size(), f.replace));
        }

        const CommandResult r = run(content, data, argsFor(f));
        EXPECT_NE(r.code, 0);
        // -1 is also non-zero, so the check above would let such an end pass as a refusal.
        EXPECT_NE(r.code, -1) << "did not exit normally";
        const auto line = r.out.find("error: ");
        // Has to stop here when nothing is found, as `substr` throws when it starts at `npos`.
        ASSERT_NE(line, std::string::npos) << r.out.substr(0, 2000);
        // Cuts out the first error line alone, so a file or field named further down does not
        // count. With "error: " at 10 and the newline at 50 it takes 40 characters; with no
        // newline the length is huge and `substr` stops at the end of the text.
        const std::string error = r.out.substr(line, r.out.find('\n', line) - line);
        EXPECT_NE(error.find(f.namesFile), std::string::npos) << error.substr(0, 2000);
        // A null must not reach `find`, which needs a real string.
        if (f.namesField) {
            EXPECT_NE(error.find(f.namesField), std::string::npos) << error.substr(0, 2000);
        }
        // However large the fault, the report stays readable.
        EXPECT_LT(r.out.size(), 20000u);
        EXPECT_EQ(progress(data), "");
    }
    // One limit for the whole table, copying included, so each added row uses up some of it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(100));
}

TEST_F(MalformedContent, ASceneNameLeavingTheContentFolderIsRefused) {
    const ink::test::TempDir data;
    // The last name would resolve to a place inside the folder and is refused all the same: the
    // ".." in it is enough.
    for (const char* name : {"../../etc/passwd", "/etc/passwd", "..", "scenes/../map1"}) {
        // The few frames bound the run should a name be accepted after all.
        const CommandResult r =
            run(INK_CONTENT_DIR, data.path(), std::string("--headless --frames 5 --scene ") + shellQuoted(name));
        // Stricter than the table, which takes any normal non-zero exit.
        EXPECT_EQ(r.code, 1) << name;
        // The message must quote the name exactly as it was given, not a resolved path.
        EXPECT_NE(r.out.find(std::string("error: scene name '") + name + "' leaves the content folder"),
                  std::string::npos)
            << r.out;
    }
}

// Beside the faults, the same run on the untouched content: it plays, ends
// without error, and the table's checks are not met by every run alike.
TEST_F(MalformedContent, TheUntouchedContentRunsClean) {
    // Both runs share this folder, so the default scene starts with whatever the map1 run stored.
    const ink::test::TempDir data;
    for (const char* scene : {"map1", ""}) {
        // This fault serves only to carry the scene, so the command line is built just as it is
        // for the table's rows.
        const CommandResult r = run(INK_CONTENT_DIR, data.path(), argsFor(Fault{"", "", "", "", scene, "", nullptr}));
        EXPECT_EQ(r.code, 0) << scene << ": " << r.out;
        // Searches for the bare word, so an "error" without the colon fails too.
        EXPECT_EQ(r.out.find("error"), std::string::npos) << r.out;
    }
}

}  // namespace
