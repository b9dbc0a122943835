// The game in two languages: every shipped label names a key both tables
// hold, the fixed labels translate themselves by their English text, and the
// settings' switch turns the whole game over at once and for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/SystemLanguage.h"
#include "engine/scene/Object.h"
#include "engine/scene/StaticState.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/items/ProgressBarWeapon.h"
#include "game/levels/Language.h"
#include "game/levels/MainMenu.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json readJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

std::map<std::string, json> shippedTables() {
    std::map<std::string, json> tables;
    for (const std::string& code : ink::strings::languages())
        tables[code] = readJson(fs::path(INK_CONTENT_DIR) / "text" / (code + ".json"));
    return tables;
}

// Every label described anywhere in a file: scene objects, template trees,
// and the edits a scene makes to the templates it places.
void findLabels(const json& node, const std::string& where, std::vector<std::pair<std::string, json>>& out) {
    if (node.is_object()) {
        if (node.value("type", "") == "Text") out.emplace_back(where, node);
        for (const auto& [k, v] : node.items())
            findLabels(v, where + "/" + (v.is_object() && v.contains("name") ? v["name"].get<std::string>() : k), out);
    } else if (node.is_array()) {
        for (const auto& v : node) findLabels(v, where, out);
    }
}

// A label may show a number or a sign as it stands; words come from a key.
bool hasLetters(const std::string& text) {
    for (unsigned char ch : text)
        if (std::isalpha(ch) || ch >= 0x80) return true;
    return false;
}

TEST(StringTables, EveryShippedLabelShowsItsWordsThroughAKeyThatEveryTableHolds) {
    const auto tables = shippedTables();
    std::size_t keyed = 0;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(INK_CONTENT_DIR) / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::vector<std::pair<std::string, json>> labels;
            findLabels(readJson(entry.path()), entry.path().lexically_relative(INK_CONTENT_DIR).string(), labels);
            for (const auto& [where, label] : labels) {
                const std::string text = label.value("text", "");
                EXPECT_FALSE(hasLetters(text))
                    << where << ": the label reads \"" << text << "\" in every language; give it a key";
                if (!label.contains("key")) continue;
                ++keyed;
                const std::string key = label["key"];
                for (const auto& [code, table] : tables)
                    EXPECT_TRUE(table.contains(key))
                        << where << ": no text for '" << key << "' in text/" << code << ".json";
            }
        }
    EXPECT_GT(keyed, 0u) << "the walk found no labels at all";
}

// What the shop draws of an item is words too: its title, its property
// line's caption and its icon's letters each have an English entry (so the
// other tables have theirs).
TEST(StringTables, EveryItemsTitlePropertyCaptionAndIconLettersHaveAnEntry) {
    const auto tables = shippedTables();
    std::set<std::string> english;
    for (const auto& [key, text] : tables.at("en").items()) english.insert(text.get<std::string>());
    std::size_t items = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(INK_CONTENT_DIR) / "items")) {
        const json item = readJson(entry.path());
        if (!item.contains("kind")) continue;  // the equipment preset
        ++items;
        const std::string where = entry.path().filename().string();
        const std::string kind = item["kind"];
        EXPECT_TRUE(english.count(item.value("titleName", ""))) << where << ": the title has no entry";
        const std::string glyph = item["iconItem"].value("glyph", "");
        EXPECT_TRUE(!hasLetters(glyph) || english.count(glyph)) << where << ": the icon's letters have no entry";
        // The property line: "Damage:" or "Cooldown:" before the number.
        const char* caption = kind == "Weapon" ? "Damage:" : kind == "Spell" ? "Cooldown:" : nullptr;
        EXPECT_TRUE(!caption || english.count(caption)) << where << ": no entry for " << caption;
    }
    EXPECT_GT(items, 5u);
}

TEST(StringTables, TheTablesHoldTheSameKeysEachWithATextOfItsOwn) {
    const auto tables = shippedTables();
    const json& english = tables.at(ink::strings::kEnglish);
    for (const auto& [code, table] : tables) {
        ASSERT_TRUE(table.is_object()) << code;
        for (const auto& [key, text] : table.items()) {
            EXPECT_TRUE(english.contains(key))
                << "text/" << code << ".json: '" << key << "' is not in the English table";
            EXPECT_TRUE(text.is_string() && !text.get<std::string>().empty()) << code << ": " << key;
        }
        for (const auto& [key, text] : english.items())
            EXPECT_TRUE(table.contains(key)) << "text/" << code << ".json lacks '" << key << "'";
    }
}

// Words the game writes in English are shown through the entry with that
// English text: two entries with one English text must agree on the rest.
TEST(StringTables, AnEnglishTextMeansOneThingInEveryLanguage) {
    const auto tables = shippedTables();
    std::map<std::string, std::string> firstKey;
    for (const auto& [key, text] : tables.at("en").items()) {
        const auto [at, added] = firstKey.emplace(text.get<std::string>(), key);
        if (added) continue;
        for (const auto& [code, table] : tables)
            EXPECT_EQ(table.at(key), table.at(at->second)) << code << ": '" << key << "' and '" << at->second
                                                           << "' read \"" << text.get<std::string>() << "\" in English";
    }
}

// The fixed labels and the tables must not tell a player two things: each
// English text of the fixed list sits in the English table under a key whose
// Russian entry is the list's Russian text.
TEST(StringTables, AgreeWithTheFixedLabelsTranslation) {
    const auto tables = shippedTables();
    for (const Language::Row& row : Language::rows()) {
        SCOPED_TRACE(row.english);
        std::string key;
        for (const auto& [k, text] : tables.at("en").items())
            if (text == row.english) key = k;
        ASSERT_FALSE(key.empty()) << "not in the English table";
        EXPECT_EQ(tables.at("ru").at(key), row.russian);
    }
}

class LanguageScenes : public ink::test::SceneFixture {
protected:
    void load(const char* name) {
        std::string error;
        ASSERT_TRUE(engine().loadSceneNow(name, &error)) << error;
    }
    std::string labelOf(const char* object) {
        ink::Object* o = scene().find(object);
        if (!o) return std::string("no object ") + object;
        const ink::Text* t = o->getInChildren<ink::Text>(true);
        return t ? t->text : std::string("no label on ") + object;
    }
};

TEST_F(LanguageScenes, FixedLabelsTranslateOnlyTheirExactEnglishTextAndOnlyInRussian) {
    const struct {
        const char* language;
        const char* before;
        const char* after;
    } cases[] = {
        {"en", "Sword", "Sword"},
        {"ru", "Sword", "Меч"},
        {"ru", "Sword ", "Sword "},
        {"ru", "sword", "sword"},
        {"ru", "Blood Color", "Цвет Крови"},
        {"ru", "Shadow Attack", "Теневой Удар"},
        {"ru", "Меч", "Меч"},
        {"en", "Elixir", "Elixir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " '" + c.before + "'");
        ink::overrideSystemLanguage(c.language);
        loadSceneJson(std::string(R"({"objects": [{"name": "L", "components": [{"type": "Text", "text": ")") +
                      c.before + R"("}, {"type": "LanguageFitter"}]}]})");
        EXPECT_EQ(labelOf("L"), c.before) << "not before its first run";
        frames(1);
        EXPECT_EQ(labelOf("L"), c.after);
        ink::strings::setLanguage("en", false);  // the next case asks the device again
        ink::resetStaticState();
    }
}

// The controls were in Russian on an English device, the panels the other
// way round: both follow the language now.
TEST_F(LanguageScenes, TheHudAndThePausePanelFollowTheLanguage) {
    const struct {
        const char* language;
        const char* attack;
        const char* jump;
        const char* resume;
    } cases[] = {{"en", "Attack", "Jump", "Resume"}, {"ru", "Атака", "Прыжок", "Продолжить"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ink::resetStaticState();
        ink::overrideSystemLanguage(c.language);
        loadMapWithoutSpawners("map1");
        frames(1);
        EXPECT_EQ(labelOf("Btn Attack"), c.attack);
        EXPECT_EQ(labelOf("Btn Jump"), c.jump);
        ink::Object* pause = nullptr;
        std::vector<ink::Text*> labels;
        scene().findAll(labels, /*includeInactive=*/true);
        for (ink::Text* t : labels)
            if (t->object().name() == "Label" && t->object().parent() && t->object().parent()->name() == "Btn Resume")
                pause = &t->object();
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->get<ink::Text>()->text, c.resume) << "an inactive panel follows too";
    }
}

// The shop open while the language changes: what it wrote itself turns
// over at once with the keyed labels.
TEST_F(LanguageScenes, TheShopsOwnWordsFollowTheLanguageAtOnce) {
    ink::overrideSystemLanguage("en");
    load("Menu");
    frames(2);
    scene().find("Menu")->get<MainMenu>()->ChangeState("Shop");
    frames(40);
    const auto slotText = [&](const char* title, const char* child) {
        std::vector<ink::Text*> labels;
        scene().findAll(labels, /*includeInactive=*/true);
        for (ink::Text* t : labels)
            if (t->object().name() == "Title" && (t->text == title) && t->object().parent())
                if (ink::Object* o = t->object().parent()->findPath(child))
                    if (ink::Text* c = o->getInChildren<ink::Text>(true)) return c->text;
        return std::string("no slot ") + title;
    };
    ASSERT_EQ(slotText("Sword", "Property"), "Damage:10");
    ASSERT_TRUE(ink::strings::setLanguage("ru", /*remember=*/false));
    EXPECT_EQ(slotText("Меч", "Property"), "Урон:10");
    EXPECT_EQ(slotText("Меч", "Icon/Glyph"), "Мч");
    std::vector<ProgressBarWeapon*> bars;
    scene().findAll(bars, /*includeInactive=*/true);
    int shown = 0;
    for (ProgressBarWeapon* bar : bars)
        if (bar->object().activeInHierarchy()) {
            ++shown;
            EXPECT_EQ(bar->txtLevel->text, "Уровень:1");
        }
    EXPECT_EQ(shown, 1) << "the sword's";
    EXPECT_EQ(slotText("Лопата", "Currency/Glyph"), "М");
    EXPECT_EQ(slotText("Буря Клинков", "Property"), "Перезарядка:14");
    EXPECT_EQ(slotText("Буря Клинков", "Currency/Glyph"), "С");
    std::vector<ink::Text*> labels;
    scene().findAll(labels, /*includeInactive=*/true);
    const auto level =
        std::find_if(labels.begin(), labels.end(), [](ink::Text* t) { return t->object().name() == "You Level"; });
    ASSERT_NE(level, labels.end());
    EXPECT_EQ((*level)->text, "Твой уровень: 1");
    ASSERT_TRUE(ink::strings::setLanguage("en", /*remember=*/false));
    EXPECT_EQ(slotText("Sword", "Property"), "Damage:10") << "and back";
}

// The object at a path from a root, shown or not.
ink::Object* objectAt(ink::Scene& scene, const std::string& path) {
    const std::size_t slash = path.find('/');
    for (const auto& root : scene.roots())
        if (root->name() == path.substr(0, slash))
            return slash == std::string::npos ? root.get() : root->findPath(path.substr(slash + 1));
    return nullptr;
}

// The settings' language button, in the menu, and a restart on the same
// data folder.
TEST(LanguageSwitch, TheSettingsButtonTurnsTheMenuOverAndTheChoiceOutlivesARestart) {
    ink::log::setQuiet(true);
    const ink::test::TempDir data;
    const auto start = [&](std::unique_ptr<ink::Engine>& engine) {
        engine = std::make_unique<ink::Engine>(ink::test::testConfig());
        engine->addModule(std::make_unique<ink::StoreModule>(data.path().string()));
        ink::overrideSystemLanguage("en");
        std::string error;
        ASSERT_TRUE(engine->loadSceneNow("Menu", &error)) << error;
        engine->runFrames(2);
        objectAt(engine->scene(), "Canvas/Intro")->get<ink::Button>()->click();  // on to the main screen
        engine->runFrames(3);
    };
    const auto label = [](ink::Engine& e, const char* name) {
        ink::Object* o = objectAt(e.scene(), std::string("Canvas/Main Screen/") + name);
        return o ? o->getInChildren<ink::Text>(true)->text : std::string("no ") + name;
    };
    const auto languageButton = [](ink::Engine& e) {
        objectAt(e.scene(), "Canvas/Main Screen/Btn Settings")->get<ink::Button>()->click();
        e.runFrames(1);
        return objectAt(e.scene(), "Canvas/PanelSettings/Window/Language");
    };
    std::unique_ptr<ink::Engine> engine;
    start(engine);
    ASSERT_EQ(label(*engine, "Btn Play"), "Play");
    ink::Object* button = languageButton(*engine);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->get<ink::Text>()->text, "English");
    button->get<ink::Button>()->click();
    EXPECT_EQ(button->get<ink::Text>()->text, "Русский");
    EXPECT_EQ(label(*engine, "Btn Play"), "Играть") << "the menu behind the settings turns over at once";
    EXPECT_EQ(label(*engine, "Btn Blood Color"), "Цвет Крови");
    engine.reset();

    start(engine);
    EXPECT_EQ(label(*engine, "Btn Play"), "Играть") << "after a restart on an English device";
    languageButton(*engine)->get<ink::Button>()->click();
    EXPECT_EQ(label(*engine, "Btn Play"), "Play") << "and back";
}

}  // namespace
