// Labels that name a key show the text of the player's language: chosen from
// the store or the device, switched at once on every label of the scene,
// kept in the store when the player picks it; a key a table lacks is a load
// error, never an empty label.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/platform/SystemLanguage.h"
#include "engine/scene/Object.h"
#include "engine/scene/StaticState.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"

namespace ink {
namespace {

// A content folder holding only the two tables.
class TablesFolder {
protected:
    // Both tables hold the same two keys, so a test that wants a faulty table writes over one of
    // them before anything is loaded.
    TablesFolder() {
        std::filesystem::create_directories(dir_ / "text");
        write("en", R"({"menu.play": "Play", "menu.quit": "Quit"})");
        write("ru", R"({"menu.play": "Играть", "menu.quit": "Выход"})");
    }
    void write(const std::string& code, const std::string& json) {
        // The stream is a temporary: it closes at the end of the statement, so the table is on
        // disk before the next line runs. Opening it also empties an existing file, which lets a
        // test replace a table.
        std::ofstream(dir_ / ("text/" + code + ".json")) << json;
    }
    test::TempDir dir_;
};

// The order of the bases matters: TablesFolder is built first, so the folder and its tables exist
// when SceneFixture is given the path, and it is destroyed last, after the scene that reads from
// it.
class Strings : public TablesFolder, public test::SceneFixture {
protected:
    Strings() : SceneFixture(dir_.path().string()) {}
    Text& label(const char* name) { return *scene().find(name)->get<Text>(); }
    // The hidden label's root, found while it is inactive too.
    Object& hidden() {
        for (const auto& root : scene().roots())
            if (root->name() == "Hidden") return *root;
        // A function that returns a reference cannot use ASSERT, so the failure is recorded and
        // the first root handed back to let the test run on to its report.
        ADD_FAILURE() << "no Hidden";
        return *scene().roots().front();
    }
};

constexpr const char* kLabels = R"({"objects": [
  {"name": "Play", "components": [{"type": "Text", "key": "menu.play"}]},
  {"name": "Coins", "components": [{"type": "Text", "text": "12"}]},
  {"name": "Hidden", "active": false, "children": [
    {"name": "Quit", "components": [{"type": "Text", "key": "menu.quit"}]}]}
]})";

TEST_F(Strings, TheStoredChoiceWinsOverTheDeviceWhichWinsOverEnglish) {
    // A stored code without a table is passed over: "fr" on a "ru" device gives "ru". A device
    // language without one falls back to English, so "de" gives "en".
    const struct {
        const char* stored;  // "" for none
        const char* device;
        const char* used;
    } cases[] = {
        {"", "ru", "ru"},   {"", "en", "en"},   {"", "de", "en"},   {"", "", "en"},
        {"en", "ru", "en"}, {"ru", "en", "ru"}, {"fr", "ru", "ru"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + "/" + c.device);
        resetStaticState();  // as at a new start
        // Removed first and set only when the case names one, so no choice stays behind from the
        // case before.
        settings().remove(strings::kStoreKey);
        if (*c.stored) settings().setString(strings::kStoreKey, c.stored);
        overrideSystemLanguage(c.device);
        EXPECT_EQ(strings::language(), c.used);
    }
}

TEST_F(Strings, SwitchingRelabelsEveryKeyedLabelShownOrNotAndKeepsTheChoice) {
    overrideSystemLanguage("en");
    loadSceneJson(kLabels);
    EXPECT_EQ(label("Play").text, "Play");
    ASSERT_TRUE(strings::setLanguage("ru", /*remember=*/true));
    EXPECT_EQ(label("Play").text, "Играть");
    EXPECT_EQ(label("Coins").text, "12") << "a label without a key keeps its text";
    // The label below this root comes into being only now, so it has to take the language in use
    // at its creation; the switch back to English further down then reaches it as an existing
    // label.
    hidden().setActive(true);
    EXPECT_EQ(scene().find("Hidden/Quit")->get<Text>()->text, "Выход") << "created after the switch";
    EXPECT_EQ(settings().getString(strings::kStoreKey), "ru");

    ASSERT_TRUE(strings::setLanguage("en", /*remember=*/false));
    EXPECT_EQ(scene().find("Hidden/Quit")->get<Text>()->text, "Quit") << "created before the switch";
    EXPECT_EQ(settings().getString(strings::kStoreKey), "ru") << "not remembered";
}

TEST_F(Strings, ATextCodeWroteIntoAKeyedLabelOutlivesASwitch) {
    overrideSystemLanguage("en");
    loadSceneJson(kLabels);
    // The label still has its key. The switch has to tell a text written by code from the one the
    // key gave, and leave it alone.
    label("Play").text = "Wave 3";
    strings::setLanguage("ru", false);
    EXPECT_EQ(label("Play").text, "Wave 3");
}

TEST_F(Strings, AnUnknownLanguageIsRefusedAndChangesNothing) {
    overrideSystemLanguage("en");
    loadSceneJson(kLabels);
    EXPECT_FALSE(strings::setLanguage("de", true));
    EXPECT_EQ(strings::language(), "en");
    EXPECT_EQ(label("Play").text, "Play");
    // Remembering was asked for, yet a refused language must not reach the store.
    EXPECT_FALSE(settings().has(strings::kStoreKey));
    EXPECT_TRUE(log.contains("no texts for the language 'de'"));
}

TEST_F(Strings, AKeyOneTableLacksStopsTheSceneNamingTheKeyAndTheTable) {
    write("ru", R"({"menu.play": "Играть"})");
    const std::string error = loadError(kLabels);
    // The label sits under an inactive root, so the check has to cover labels that are not shown.
    EXPECT_NE(error.find("Hidden/Quit"), std::string::npos) << error;
    EXPECT_NE(error.find("no text for 'menu.quit' in " + dir_.path().string() + "/text/ru.json"), std::string::npos)
        << error;
}

TEST_F(Strings, ATableWhoseEntryIsNotATextIsAContentErrorNamingTheKey) {
    write("en", R"({"menu.play": "Play", "menu.quit": 3})");
    const std::string error = loadError(kLabels);
    EXPECT_NE(error.find("text/en.json"), std::string::npos) << error;
    EXPECT_NE(error.find("menu.quit"), std::string::npos) << error;
    EXPECT_NE(error.find("expected a text, found"), std::string::npos) << error;
}

TEST_F(Strings, CodeLooksUpAMissingKeyAsTheKeyItselfWithOneError) {
    overrideSystemLanguage("en");
    EXPECT_EQ(strings::text("menu.quit"), "Quit");
    EXPECT_EQ(strings::text("menu.shop"), "menu.shop");
    // Asked for twice on purpose: both calls give the key back, but the error count below stays at
    // one.
    EXPECT_EQ(strings::text("menu.shop"), "menu.shop");
    EXPECT_EQ(log.errors(), 1u);
}

// The game logic's own English words, shown in the player's language.
TEST_F(Strings, WordsTheGameWritesInEnglishAreShownInTheLanguageInUse) {
    // The match is on the whole English text, so "Play " with a trailing space finds no entry. It
    // works from English only: "Играть" is not turned back into "Play".
    const struct {
        const char* language;
        const char* english;
        const char* shown;
    } cases[] = {
        {"en", "Play", "Play"},     {"ru", "Play", "Играть"},
        {"ru", "Play ", "Play "},   {"ru", "TIME OVER", "TIME OVER"},  // no entry: as it stands
        {"en", "Играть", "Играть"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.english);
        strings::setLanguage(c.language, false);
        EXPECT_EQ(strings::shown(c.english), c.shown);
    }
}

}  // namespace
}  // namespace ink
