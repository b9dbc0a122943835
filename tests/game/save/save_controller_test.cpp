/*
 * Runs the save and load calls of SaveController against an in-memory store and compares the
 * stored keys, the flag arrays and the log with what is expected. The fixture gives the store to
 * the engine but keeps a pointer, so a test can plant keys before a load and read them after a
 * save. The flag arrays and UpgradeSystem::exp are reached without an object and outlive a single
 * step. Loading the controller scene puts the arrays back to a new campaign, and LoadData then
 * lays the stored progress over them, so that order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/store/StoreModule.h"
#include "game/items/UpgradeSystem.h"
#include "game/save/SaveController.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::MemoryStore;
using Flags = std::vector<bool>;

constexpr const char* kControllerScene =
    R"({"objects": [{"name": "Save", "components": [{"type": "SaveController"}]}]})";

class SaveTest : public ink::test::SceneFixture {
protected:
    // The default content describes a campaign of three maps, short enough for the expected flags
    // to be written out in full.
    explicit SaveTest(std::string content = INK_SAVE_TEST_CONTENT) : SceneFixture(std::move(content)) {
        auto owned = std::make_unique<MemoryStore>();
        // Taken before the move below, which leaves `owned` empty. The module owns the store from
        // then on, so this pointer must not be deleted.
        store = owned.get();
        engine().addModule(std::make_unique<ink::StoreModule>(std::move(owned)));
    }
    MemoryStore* store;
};

class SaveWithGameContent : public SaveTest {
protected:
    SaveWithGameContent() : SaveTest(INK_CONTENT_DIR) {}
};

TEST_F(SaveWithGameContent, FirstStartOpensOnlyTheFirstOfTheShippedMaps) {
    loadSceneJson(kControllerScene);
    SaveController::LoadData();
    ASSERT_EQ(SaveController::accessToMaps.size(), 24u);
    Flags open(24, false);
    open[0] = true;
    EXPECT_EQ(SaveController::accessToMaps, open);
    EXPECT_EQ(SaveController::completedMaps, Flags(24, false));
    // Indexes count from 0, so these are the 8th, 16th and 24th maps.
    EXPECT_EQ(SaveController::indexesMapsWithBoss, (std::vector<int>{7, 15, 23}));
    EXPECT_EQ(UpgradeSystem::exp, 0);
    // Nothing has been stored yet, so these loads show the defaults: 0 for the balances and the
    // time, but full volume.
    EXPECT_EQ(SaveController::LoadCoins(), 0);
    EXPECT_EQ(SaveController::LoadFearters(), 0);
    EXPECT_EQ(SaveController::LoadVolume(), 1.0f);
    EXPECT_EQ(SaveController::LoadTime(), 0);
    EXPECT_FALSE(ink::settings().has("level"));  // the character level reads 1
    EXPECT_EQ(log.errors(), 0u);
}

TEST_F(SaveTest, SaveDataWritesTheFlagsAndExperienceAndFlushes) {
    loadSceneJson(kControllerScene);
    ASSERT_EQ(SaveController::accessToMaps.size(), 3u);
    SaveController::completedMaps[0] = true;
    SaveController::accessToMaps[1] = true;
    UpgradeSystem::exp = 42;
    const int flushes = store->flushCount();
    EXPECT_TRUE(SaveController::SaveData());
    EXPECT_EQ(store->getString("maps"), "True;True;False;");
    EXPECT_EQ(store->getString("completed"), "True;False;False;");
    EXPECT_EQ(store->getInt("exp"), 42);
    // Three keys were written with a single flush; flushing per key would raise the count by
    // three.
    EXPECT_EQ(store->flushCount(), flushes + 1);
    EXPECT_TRUE(log.contains("3 Ёбфнирот----"));

    // A later scene's controller starts over; LoadData brings it all back.
    UpgradeSystem::exp = 0;
    loadSceneJson(kControllerScene);
    // Creating the controller does not read the store: map 1 is closed again although "maps" has
    // it open. Only the LoadData below restores it.
    EXPECT_EQ(SaveController::accessToMaps, (Flags{true, false, false}));
    SaveController::LoadData();
    EXPECT_EQ(SaveController::accessToMaps, (Flags{true, true, false}));
    EXPECT_EQ(SaveController::completedMaps, (Flags{true, false, false}));
    EXPECT_EQ(UpgradeSystem::exp, 42);
}

TEST_F(SaveTest, StoredListsOfAnyShapeLoadWhatFits) {
    struct Case {
        const char* name;
        // nullopt leaves the key out of the store, while "" stores an empty text; both are tried
        // for "maps".
        std::optional<std::string> maps, completed;
        Flags access, done;
    } cases[] = {
        {"as saved", "True;True;False;", "True;False;False;", {1, 1, 0}, {1, 0, 0}},
        {"longer than the campaign", "True;True;True;True;True;", "True;True;True;True;", {1, 1, 1}, {1, 1, 1}},
        {"shorter than the campaign", "True;True;", "True;", {1, 1, 0}, {1, 0, 0}},
        {"completed shorter than maps", "True;True;True;", "True;", {1, 1, 1}, {1, 0, 0}},
        {"completed missing", "True;True;True;", std::nullopt, {1, 1, 1}, {0, 0, 0}},
        {"any letter case, blanks", "tRUE; false ;TRUE", "FALSE;true;", {1, 0, 1}, {0, 1, 0}},
        {"unreadable entries are False", "True;yes;1;", "True;;maybe;", {1, 0, 0}, {1, 0, 0}},
        {"empty maps loads nothing", "", "True;True;True;", {1, 0, 0}, {0, 0, 0}},
        {"no maps loads nothing", std::nullopt, "True;True;True;", {1, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Keys of the previous case would otherwise stand in for the ones this case leaves out.
        store->clear();
        if (c.maps) store->setString("maps", *c.maps);
        if (c.completed) store->setString("completed", *c.completed);
        // Needed in each round: when "maps" is empty or absent LoadData changes neither array, so
        // the flags of the previous case would still be there. A new controller gives {1, 0, 0}
        // and {0, 0, 0} to start from.
        loadSceneJson(kControllerScene);
        SaveController::LoadData();
        EXPECT_EQ(SaveController::accessToMaps, c.access);
        EXPECT_EQ(SaveController::completedMaps, c.done);
    }
    // "maps" of the wrong type counts as absent.
    store->clear();
    store->setInt("maps", 7);
    // Readable by itself, yet not loaded, because experience is taken only along with a usable
    // "maps".
    store->setInt("exp", 9);
    loadSceneJson(kControllerScene);
    SaveController::LoadData();
    EXPECT_EQ(SaveController::accessToMaps, (Flags{1, 0, 0}));
    EXPECT_EQ(UpgradeSystem::exp, 0);
}

TEST_F(SaveTest, WithoutACreatedControllerTheArraysTakeTheSavedLength) {
    store->setString("maps", "True;False;True;True;");
    store->setString("completed", "True;");
    SaveController::LoadData();
    // With no campaign to fit, the four entries of "maps" set the length of both arrays. The
    // single entry of "completed" fills the first flag and the other three stay false.
    EXPECT_EQ(SaveController::accessToMaps, (Flags{1, 0, 1, 1}));
    EXPECT_EQ(SaveController::completedMaps, (Flags{1, 0, 0, 0}));
}

TEST_F(SaveTest, BeatingALocationBossOpensTheNextLocation) {
    std::string maps, completed;
    for (int i = 0; i < 24; ++i) {
        maps += i <= 7 ? "True;" : "False;";
        // Marks maps 7 and 15 as beaten while "maps" still has 8 and 16 closed, so LoadData itself
        // has to open those two. Map 15 is beaten without being open, which shows that the second
        // location depends on the completed flag alone.
        completed += (i <= 7 || i == 15) ? "True;" : "False;";
    }
    store->setString("maps", maps);
    store->setString("completed", completed);
    SaveController::BuildFromGameData("Count Maps = 24\nBOSS = 8, 16, 24");
    SaveController::LoadData();
    EXPECT_TRUE(SaveController::accessToMaps[8]);
    EXPECT_TRUE(SaveController::accessToMaps[16]);
    // Only the first map of the next location opens; the one after it keeps its stored False.
    EXPECT_FALSE(SaveController::accessToMaps[9]);
    EXPECT_FALSE(SaveController::accessToMaps[17]);

    // A smaller campaign has no map 17 to open.
    SaveController::BuildFromGameData("Count Maps = 10");
    SaveController::LoadData();
    EXPECT_EQ(SaveController::accessToMaps.size(), 10u);
    // The text just built has no BOSS line, which leaves indexesMapsWithBoss empty, so map 8 being
    // open does not rest on that list.
    EXPECT_TRUE(SaveController::accessToMaps[8]);
}

TEST_F(SaveTest, ExperienceLoadsOnlyWithProgress) {
    loadSceneJson(kControllerScene);
    store->setInt("exp", 77);
    // Differs from both 0 and the stored 77, so the check tells a value left alone from one that
    // was reset or loaded.
    UpgradeSystem::exp = 5;
    SaveController::LoadData();  // no "maps"
    EXPECT_EQ(UpgradeSystem::exp, 5);
    store->setString("maps", "True;");
    SaveController::LoadData();
    EXPECT_EQ(UpgradeSystem::exp, 77);
    // Replaces the number with a text under the same key. The type no longer fits, so the 77
    // loaded before stays.
    store->setString("exp", "lots");
    SaveController::LoadData();
    EXPECT_EQ(UpgradeSystem::exp, 77);
}

// The count must come first in the text, and boss numbers count from 1 there but from 0 in the
// array. In ",3,, 4 ," the empty entries are skipped without an error and 3 and 4 become 2 and 3.
// In "1,x,3" the x costs one logged error and its neighbours still load as 0 and 2. Without a
// readable count both arrays end up empty.
TEST(GameData, MapCountAndBossMapsByPosition) {
    ink::LogCapture log;
    struct Case {
        const char* text;
        std::size_t maps;
        std::vector<int> bosses;
        std::size_t errors;
    } cases[] = {
        {"Count Maps = 24\nBOSS = 8, 16, 24", 24, {7, 15, 23}, 0},
        {"Count Maps = 24\r\nBOSS = 8, 16, 24\r\n", 24, {7, 15, 23}, 0},
        {"Count Maps = 3\nBOSS = 3\n", 3, {2}, 0},
        {"Count Maps = 7", 7, {}, 0},
        {"Count Maps = 5\n", 5, {}, 0},
        {"Count Maps = 123", 12, {}, 0},  // only two characters count
        {"Count Maps = 9\nBOSS = ", 9, {}, 0},
        {"Count Maps = 9\nBOSS = ,3,, 4 ,\n", 9, {2, 3}, 0},
        {"Count Maps = 9\nBOSS = 1,x,3", 9, {0, 2}, 1},
        {"BOSS = 8\nCount Maps = 24", 0, {}, 1},
        {"Count Maps = -1", 0, {}, 1},
        {"", 0, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        log.clear();
        // Each build replaces the previous one: "Count Maps = 7" follows a text with a boss and
        // must leave no boss behind.
        SaveController::BuildFromGameData(c.text);
        EXPECT_EQ(SaveController::accessToMaps.size(), c.maps);
        EXPECT_EQ(SaveController::completedMaps, Flags(c.maps, false));
        // A text that failed leaves an empty array, where reading element 0 would be out of
        // bounds.
        if (c.maps > 0) {
            EXPECT_TRUE(SaveController::accessToMaps[0]);
        }
        EXPECT_EQ(SaveController::indexesMapsWithBoss, c.bosses);
        EXPECT_EQ(log.errors(), c.errors);
    }
}

TEST_F(SaveTest, CharacterValuesKeepTheirStoredForm) {
    SaveController::SaveHP(107.9f);
    EXPECT_EQ(store->getInt("hp"), 107);
    SaveController::SaveArmor(2.5f);
    SaveController::SaveHealthRegen(0.35f);
    SaveController::SaveDamageFactor(1.25f);
    // Each of the four saves flushes by itself, unlike SaveData, which flushes once for all its
    // keys.
    EXPECT_EQ(store->flushCount(), 4);

    // The loaders write through a reference and touch it only when a fitting value is stored, so
    // each variable starts at a value other than the saved one.
    float hp = 100, armor = 0, regen = 0, factor = 1;
    SaveController::LoadHP(hp);
    SaveController::LoadArmor(armor);
    SaveController::LoadHealthRegen(regen);
    SaveController::LoadDamageFactor(factor);
    EXPECT_EQ(hp, 107.0f);
    EXPECT_EQ(armor, 2.5f);
    EXPECT_EQ(regen, 0.35f);
    EXPECT_EQ(factor, 1.25f);

    // Absent or of another type: the configured value stays.
    store->clear();
    store->setString("hp", "107");
    // A whole number is not widened: armor is stored as a float, so an int under its key counts as
    // another type.
    store->setInt("armor", 3);
    hp = 100, armor = 1.5f, regen = 0.2f;
    SaveController::LoadHP(hp);
    SaveController::LoadArmor(armor);
    SaveController::LoadHealthRegen(regen);
    EXPECT_EQ(hp, 100.0f);
    EXPECT_EQ(armor, 1.5f);
    EXPECT_EQ(regen, 0.2f);

    // Health is cut toward zero, so -3.7 becomes -3 and not -4. NaN and values outside the range
    // of int have no defined result in a plain C++ cast; here they must give 0 and the nearest
    // limit.
    struct {
        float in;
        int stored;
    } truncations[] = {{102.5f, 102},
                       {-3.7f, -3},
                       {std::nanf(""), 0},
                       {1e20f, std::numeric_limits<int>::max()},
                       {-1e20f, std::numeric_limits<int>::min()}};
    for (auto t : truncations) {
        SaveController::SaveHP(t.in);
        EXPECT_EQ(store->getInt("hp"), t.stored) << t.in;
    }
}

TEST_F(SaveTest, BalancesFlushAndTellTheirListener) {
    SaveController::SaveCoins(120);
    SaveController::SaveFearters(3);
    SaveController::SaveVolume(0.4f);
    SaveController::SaveTime(61);
    // One flush for each of the four saves.
    EXPECT_EQ(store->flushCount(), 4);
    EXPECT_EQ(SaveController::LoadCoins(), 120);
    EXPECT_EQ(SaveController::LoadFearters(), 3);
    EXPECT_EQ(SaveController::LoadVolume(), 0.4f);
    EXPECT_EQ(SaveController::LoadTime(), 61);
    // No shop on a map: both balance writes say so.
    EXPECT_EQ(log.count("-=| Не выбран магазин, но если ты на карте, то похуй |=-"), 2u);

    // The shop, once it is there, hears of both instead.
    log.clear();
    int told = 0;
    SaveController::OnBalancesChanged([&] { ++told; });
    SaveController::SaveCoins(5);
    SaveController::SaveFearters(1);
    // Called once for each balance saved, and the log line no longer appears once a listener is
    // set.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(log.count("-=| Не выбран магазин, но если ты на карте, то похуй |=-"), 0u);
}

}  // namespace
