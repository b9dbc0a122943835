// The endless waves on small scenes and on the shipped endless map: how a
// wave is set up from the stored wave, the templates in a cycle, the release
// under the cap and over the points in turn, what a cleared wave pays and
// stores, and the run ending at the player's death.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/HouseAds.h"
#include "engine/scene/Object.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Text.h"
#include "game/enemies/Enemy.h"
#include "game/levels/Advertising.h"
#include "game/levels/Map.h"
#include "game/levels/UI.h"
#include "game/player/Player.h"
#include "game/save/SaveController.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/InfinitySpawnerController.h"
#include "tests/support/ContentWithout.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Object;

// Point i stands at x = 10 + 3i.
constexpr float pointX(int i) { return 10.0f + 3.0f * static_cast<float>(i); }

struct Waves {
    int first = 1;
    int step = 1;
    int cap = 8;
    int points = 4;
    // One template per power, each with the kind Enemy1.
    std::vector<float> powers{1.0f, 1.5f, 2.0f};

    std::string json() const {
        std::string templates, children;
        for (std::size_t i = 0; i < powers.size(); ++i)
            templates += (i ? "," : "") + std::string(R"({"the_power_of_the_enemy": )") + std::to_string(powers[i]) +
                         R"(, "enemyTypes": ["Enemy1"]})";
        for (int i = 0; i < points; ++i)
            children += (i ? "," : "") + std::string(R"({"name": "P)") + std::to_string(i) + R"(", "position": [)" +
                        std::to_string(pointX(i)) + R"(, 0], "components": [{"type": "InfinitySpawner"}]})";
        return ink::test::MapScene{
            .map = R"("isInfinity": true, "location": 1, "number": 1)",
            .saveController = true,
            .objects =
                R"({"name": "Waves", "components": [{"type": "InfinitySpawnerController", "MaxEnemyForFirstWave": )" +
                std::to_string(first) + R"(, "IncrementEnemiesForWave": )" + std::to_string(step) +
                R"(, "EnemyOneTime": )" + std::to_string(cap) + R"(, "QueueEnamies": [)" + templates +
                R"(]}], "children": [)" + children + R"(]}, {"template": "UI/NextWaveMessage"})",
        }
            .json();
    }
};

class EndlessTest : public ink::test::SceneFixture {
protected:
    explicit EndlessTest(std::string content = INK_CONTENT_DIR) : SceneFixture(std::move(content)) {}
    InfinitySpawnerController& waves() { return *InfinitySpawnerController::instance.get(); }
    Object& battleground() { return *scene().find("Battleground"); }
    void killAll() {
        Object& bg = battleground();
        // Bounded: an enemy that would not leave must fail the test, not hang it.
        for (int i = 0; i < 1000 && bg.childCount() > 0; ++i) {
            bg.child(0)->get<Enemy>()->Destroy({0, 0, 0});
            frames(1);
        }
    }
    // Kills every enemy of the wave as it comes, until the next wave starts.
    void clearWave() {
        const int wave = InfinitySpawnerController::currentWave;
        for (int i = 0; i < 60 * 60 && InfinitySpawnerController::currentWave == wave; ++i) {
            frames(1);
            killAll();
        }
        ASSERT_EQ(InfinitySpawnerController::currentWave, wave + 1) << "the wave was not cleared within a minute";
    }
    // The scene's first wave past its announcement and set-up.
    void startAfterAnnouncement(const Waves& w) {
        loadSceneJson(w.json());
        seconds(1.55);
    }
};

TEST_F(EndlessTest, FirstWaveIsSetUpFromTheStoredWave) {
    struct Case {
        const char* what;
        std::optional<int> storedInt;
        std::optional<std::string> storedText;
        int wave, index;
        float power;
        int count;
        std::string error;  // logged, or empty
    } cases[] = {
        {"nothing stored", {}, {}, 1, 0, 1.04f, 5, ""},
        {"wave 2", 2, {}, 2, 1, 1.08f, 8, ""},
        {"wave 3, the last template", 3, {}, 3, 2, 1.12f, 11, ""},
        {"wave 7 cycles to the first", 7, {}, 7, 0, 1.28f, 23, ""},
        {"wave 25", 25, {}, 25, 0, 2.0f, 77, ""},
        {"wave 50", 50, {}, 50, 1, 3.0f, 152, ""},
        {"wave 0", 0, {}, 1, 0, 1.04f, 5, "Сохранённая волна 0 меньше 1; начинаем с волны 1"},
        {"a negative wave", -3, {}, 1, 0, 1.04f, 5, "Сохранённая волна -3 меньше 1; начинаем с волны 1"},
        {"not a number", {}, "seven", 1, 0, 1.04f, 5, "Сохранённая волна не читается как число; начинаем с волны 1"},
    };
    const Waves w{.first = 2, .step = 3, .cap = 1000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ink::settings().remove("CurrentWave");
        if (c.storedInt) ink::settings().setInt("CurrentWave", *c.storedInt);
        if (c.storedText) ink::settings().setString("CurrentWave", *c.storedText);
        log.clear();
        startAfterAnnouncement(w);
        EXPECT_EQ(InfinitySpawnerController::currentWave, c.wave);
        EXPECT_EQ(waves().waveIndex, c.index);
        EXPECT_NEAR(waves().WavePower, c.power, 1e-5);
        EXPECT_EQ(waves().AllEnemies, c.count);
        // A wave smaller than the cap lowers it.
        EXPECT_EQ(waves().EnemyOneTime, c.count);
        std::vector<std::string> aboutTheWave;
        for (const auto& line : log.lines())
            if (line.text.starts_with("Сохранённая волна")) aboutTheWave.push_back(line.text);
        EXPECT_EQ(aboutTheWave, c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        EXPECT_EQ(NextWaveMessage::nextWaveMessage, "Wave " + std::to_string(c.wave));
        ink::Object* label = NextWaveMessage::mesageObj.get()->findChild("Label");
        EXPECT_TRUE(label->activeSelf()) << "the announcement shows";
        EXPECT_EQ(label->get<ink::Text>()->text, "Wave " + std::to_string(c.wave));
        // The first enemy carries the template's strength times the wave's.
        seconds(0.35);
        EXPECT_EQ(battleground().childCount(), 1u);
        EXPECT_NEAR(Battleground::globalPower, w.powers[static_cast<std::size_t>(c.index)] * c.power, 1e-4);
    }
}

TEST_F(EndlessTest, ClearedWavesPayStoreTheNextAndCycleTheTemplates) {
    // Three waves short of the advertisement when the run starts.
    InfinitySpawnerController::countPassedWave = 7;
    const int shownBefore = Advertising::shownCount();
    startAfterAnnouncement(Waves{.first = 1, .step = 0});
    std::vector<int> indices{waves().waveIndex};
    for (int cleared = 1; cleared <= 6; ++cleared) {
        clearWave();
        EXPECT_EQ(Map::fearterOnMap, 3 * cleared);
        EXPECT_EQ(ink::settings().getInt("CurrentWave", -1), 1 + cleared);
        if (cleared == 3) {
            EXPECT_EQ(Advertising::shownCount(), shownBefore + 1);
            EXPECT_EQ(InfinitySpawnerController::countPassedWave, 0);
        }
        seconds(1.55);
        indices.push_back(waves().waveIndex);
    }
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_EQ(Advertising::shownCount(), shownBefore + 1);
    EXPECT_EQ(InfinitySpawnerController::countPassedWave, 3);
}

// The advertisement after every 10th wave comes between waves, with no
// enemy of the last one left, and the next wave waits behind its panel.
TEST_F(EndlessTest, TheTenthWavesAdvertComesBetweenWavesAndHoldsTheNextOne) {
    auto service = std::make_unique<ink::HouseAds>();
    ink::HouseAds& house = *service;
    engine().addModule(std::make_unique<ink::AdsModule>(std::move(service)));
    house.initialize({});
    InfinitySpawnerController::countPassedWave = 9;
    startAfterAnnouncement(Waves{.first = 1, .step = 0});
    clearWave();
    ASSERT_TRUE(house.showing());
    EXPECT_EQ(battleground().childCount(), 0u) << "no fight behind the panel";
    frames(4 * 60);
    EXPECT_EQ(battleground().childCount(), 0u) << "the next wave waits while the panel is up";
    house.close();
    ASSERT_FALSE(house.showing());
    seconds(3);
    EXPECT_GT(battleground().childCount(), 0u) << "and comes once it is closed";
}

TEST_F(EndlessTest, ClearingWave12Stores13) {
    ink::settings().setInt("CurrentWave", 12);
    startAfterAnnouncement(Waves{.first = 1, .step = 0});
    clearWave();
    EXPECT_EQ(ink::settings().getInt("CurrentWave", -1), 13);
    EXPECT_EQ(Map::fearterOnMap, 3);
}

TEST_F(EndlessTest, CapIsLoweredForGoodAndPointsAreTakenInTurn) {
    // Wave 1 has 3 + 2 = 5 enemies under a cap of 8; wave 2 has 7.
    startAfterAnnouncement(Waves{.first = 3, .step = 2, .cap = 8});
    Object& bg = battleground();
    // The point each enemy appeared at, by the x it had when first seen.
    std::vector<int> order;
    std::size_t mostAlive = 0;
    const auto watch = [&](double secs) {
        for (int i = 0; i < static_cast<int>(secs * 60); ++i) {
            const std::size_t before = bg.childCount();
            frames(1);
            mostAlive = std::max(mostAlive, bg.childCount());
            for (std::size_t k = before; k < bg.childCount(); ++k) {
                const float x = bg.child(k)->transform().position().x;
                int at = -1;
                for (int p = 0; p < 4; ++p)
                    if (std::abs(x - pointX(p)) < 0.5f) at = p;
                order.push_back(at);
            }
        }
    };
    watch(3);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(waves().EnemyOneTime, 5);
    killAll();
    order.clear();
    watch(1.55 + 0.5 + 3);  // the clear check, the announcement, the release
    EXPECT_EQ(waves().AllEnemies, 7);
    EXPECT_EQ(waves().EnemyOneTime, 5) << "a larger wave does not raise the cap again";
    EXPECT_EQ(mostAlive, 5u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 0}));
    // While the battleground is full the cursor waits on the next point.
    watch(2);
    EXPECT_EQ(order.size(), 5u);
    bg.child(0)->get<Enemy>()->Destroy({0, 0, 0});
    watch(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 0, 1}));
}

class EndlessWithoutATemplate : private ink::test::WithoutEnemyTemplate, public EndlessTest {
protected:
    EndlessWithoutATemplate() : WithoutEnemyTemplate("Enemy22Boss1"), EndlessTest(content.path()) {}
};

TEST_F(EndlessWithoutATemplate, ContentThatCannotFormAWaveIsRefusedAtLoad) {
    struct Case {
        const char* what;
        Waves waves;
        std::string from, to;  // replaced in the scene text
        std::string field;
    } cases[] = {
        {"no templates", Waves{.powers = {}}, "", "", "InfinitySpawnerController.QueueEnamies"},
        {"a template without kinds", Waves{}, R"(["Enemy1"]})", R"([]})", "QueueEnamies[0].enemyTypes"},
        {"a kind without a template", Waves{}, R"(["Enemy1"]})", R"(["Enemy22Boss1"]})", "QueueEnamies[0].enemyTypes"},
        {"no points", Waves{.points = 0}, "", "", "InfinitySpawnerController"},
        {"a cap of 0", Waves{.cap = 0}, "", "", "InfinitySpawnerController.EnemyOneTime"},
        {"waves of no enemies", Waves{.first = 0, .step = 0}, "", "", "IncrementEnemiesForWave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string json = c.waves.json();
        if (!c.from.empty()) json.replace(json.find(c.from), c.from.size(), c.to);
        const std::string error = loadError(json);
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

class EndlessMapTest : public EndlessTest {
protected:
    void loadEndless() {
        std::string error;
        ASSERT_TRUE(engine().loadSceneNow("Map Endless", &error)) << error;
        ASSERT_TRUE(UI::instance && UI::instance.get()->panelEndlessLevelOver);
    }
    // The panel the level's UI shows at the end of an endless run.
    Object& panel() { return *UI::instance.get()->panelEndlessLevelOver.get(); }
    std::string panelText(const char* name) {
        return panel().findPath(std::string("Window/") + name)->get<ink::Text>()->text;
    }
};

TEST_F(EndlessMapTest, TheRunEndsAtThePlayersDeathAndPaysTheWavesPassed) {
    loadEndless();
    const int feartersBefore = SaveController::LoadFearters();
    seconds(1.55);
    clearWave();
    ASSERT_EQ(Map::fearterOnMap, 3);
    // An empty battleground with nothing queued would end a campaign map.
    seconds(1);
    EXPECT_EQ(Map::outcome, LevelOutcome::Running);
    EXPECT_TRUE(Map::lvlActive);
    EXPECT_FALSE(panel().activeSelf());

    seconds(1);
    InfinitySpawnerController::EndRun();
    seconds(2);
    EXPECT_EQ(Map::outcome, LevelOutcome::GameOver);
    ASSERT_TRUE(panel().activeSelf());
    EXPECT_EQ(panelText("Fearters"), "3");
    EXPECT_EQ(panelText("Experience"), "Wave 2");
    EXPECT_EQ(SaveController::LoadFearters(), feartersBefore + 3);
    EXPECT_EQ(ink::settings().getString("completed").find("True"), std::string::npos) << "no campaign map is marked";

    // Nothing more comes and the wave died in is not stored as passed.
    const std::size_t alive = battleground().childCount();
    InfinitySpawnerController::EndRun();
    seconds(10);
    EXPECT_EQ(battleground().childCount(), alive);
    EXPECT_EQ(InfinitySpawnerController::currentWave, 2);
    EXPECT_EQ(ink::settings().getInt("CurrentWave", -1), 2);
    EXPECT_EQ(SaveController::LoadFearters(), feartersBefore + 3);
}

TEST_F(EndlessMapTest, EndRunLeavesACampaignMapAlone) {
    std::string error;
    ASSERT_TRUE(engine().loadSceneNow("map1", &error)) << error;
    frames(2);
    InfinitySpawnerController::EndRun();
    seconds(2);
    EXPECT_EQ(Map::outcome, LevelOutcome::Running);
    EXPECT_GT(scene().findWithTag("Player")->get<Player>()->currentHealthPoints, 0);
}

}  // namespace
