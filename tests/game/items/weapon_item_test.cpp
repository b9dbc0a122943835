// A weapon item's experience, levels and evolution stages, its saved record,
// and a potion's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/StoreModule.h"
#include "game/items/Item.h"
#include "tests/support/SceneFixture.h"

namespace {

// Weapon and potion assets come from the test content, and each keeps its progress as one
// semicolon-separated string in the settings store under its own name. The record is read when the
// asset loads, so a test that wants a stored state writes it before asking for the asset; a
// weapon's AddExp, SaveData and Reset write it back.
class WeaponItem : public ink::test::SceneFixture {
protected:
    WeaponItem() : SceneFixture(INK_TEST_CONTENT_DIR_ITEMS) {}

    Items::Weapon& blade() { return *asset<Items::Weapon, Item>("Blade"); }
    ink::SettingsStore& store() { return ink::settings(); }

    // Counts the evolutions the item reports; Handled, as a callback's receiver is.
    struct Witness : ink::Handled {
        std::vector<int> stages;
        // Notes the stage as it stands during the call, which shows that the weapon has already
        // moved to the new stage when it reports.
        void evolved(Items::Weapon* w) { stages.push_back(w->evolutionLvl); }
    } witness;
    Items::Weapon::EvolutionProcess process() { return {&witness, &Witness::evolved}; }
};

TEST_F(WeaponItem, ExperienceRaisesOneLevelPerKillAndStagesEveryThreeLevels) {
    // A level costs 10 times its number and must be exceeded. One call pays for one level at most:
    // 35 at level 1 leaves 25, which would also cover the 20 of level 2 but stays as experience.
    struct Case {
        int level, stage;
        float exp, gained;
        int wantLevel, wantStage;
        float wantExp;
        bool evolves;
    } cases[] = {
        {1, 1, 0, 35, 2, 1, 25, false},  // more than one level's worth: one level, the rest kept
        {1, 1, 9, 1, 1, 1, 10, false},   // exactly the threshold is not enough
        {1, 1, 10, 1, 2, 1, 1, false},   // past it
        {3, 1, 30, 1, 4, 2, 1, true},    // level 4 opens stage 2
        {6, 2, 60, 1, 7, 3, 1, true},    // level 7 opens stage 3
        {9, 3, 90, 1, 10, 3, 1, false},  // stage 3 is the last
        {4, 2, 40, 1, 5, 2, 1, false},
    };
    Items::Weapon& w = blade();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " exp " << c.exp << " +" << c.gained);
        w.currentLvl = c.level;
        w.evolutionLvl = c.stage;
        w.exp = c.exp;
        witness.stages.clear();
        w.AddExp(c.gained, process());
        EXPECT_EQ(w.currentLvl, c.wantLevel);
        EXPECT_EQ(w.evolutionLvl, c.wantStage);
        EXPECT_FLOAT_EQ(w.exp, c.wantExp);
        EXPECT_EQ(witness.stages, c.evolves ? std::vector<int>{c.wantStage} : std::vector<int>{});
        // Saved every time, changed or not.
        EXPECT_EQ(store().getString("Blade"), "False;" + std::to_string(c.wantLevel) + ";" +
                                                  std::to_string(static_cast<int>(c.wantExp)) + ";" +
                                                  std::to_string(c.wantStage));
    }
}

TEST_F(WeaponItem, RecordRoundTripsAndIsReadWhenTheAssetLoads) {
    store().setString("Blade", "true;5;7;2");
    Items::Weapon& w = blade();
    EXPECT_TRUE(w.unlocked);
    EXPECT_EQ(w.currentLvl, 5);
    EXPECT_EQ(w.exp, 7);
    EXPECT_EQ(w.evolutionLvl, 2);
    ASSERT_NE(w.spriteOfStage(), nullptr);
    EXPECT_EQ(w.spriteOfStage()->size.x, 2) << "stage 2's look";

    w.exp = 12.5f;
    w.SaveData();
    EXPECT_EQ(store().getString("Blade"), "True;5;12.5;2");
    // Cleared so that the 12 below must come from the record, where 12.5 was written.
    w.exp = 0;
    w.LoadData();
    EXPECT_EQ(w.exp, 12) << "experience is read back whole";

    w.Reset();
    EXPECT_EQ(store().getString("Blade"), "False;1;0;1");
    EXPECT_FALSE(w.unlocked);
}

TEST_F(WeaponItem, RecordsThatDoNotFitLeaveTheItemAlone) {
    Items::Weapon& w = blade();
    for (const char* record :
         {"True;0;5;1", "True;3;5;4", "True;3;5;0", "True;3;-2;1", "True;3;5", "maybe;3;5;1", "True;x;5;1", ""}) {
        SCOPED_TRACE(record);
        // These values differ from those in the records, so a field applied before a later one
        // fails would show: True;3;5;4 is good up to its stage, yet nothing of it may be taken.
        w.unlocked = false;
        w.currentLvl = 2;
        w.exp = 3;
        w.evolutionLvl = 1;
        store().setString("Blade", record);
        log.clear();
        w.LoadData();
        EXPECT_FALSE(w.unlocked);
        EXPECT_EQ(w.currentLvl, 2);
        EXPECT_EQ(w.exp, 3);
        EXPECT_EQ(w.evolutionLvl, 1);
        EXPECT_EQ(log.errors(), 1u);
    }
    // Empty fields are skipped, as a trailing separator leaves one.
    store().setString("Blade", "True;;4;8;;2;");
    // The fields left are True, 4, 8 and 2.
    w.LoadData();
    EXPECT_EQ(w.currentLvl, 4);
    EXPECT_EQ(w.exp, 8);
    EXPECT_EQ(w.evolutionLvl, 2);
}

TEST_F(WeaponItem, PotionResetStoresAnEmptyCount) {
    store().setString("Elixir", "True;6");
    auto* potion = asset<Items::Bottle, Item>("Elixir");
    ASSERT_NE(potion, nullptr);
    EXPECT_EQ(potion->count, 6);
    // Reset writes the record itself, without a separate save, so the 6 cannot come back with a
    // later load.
    potion->Reset();
    EXPECT_EQ(potion->count, 0);
    EXPECT_EQ(store().getString("Elixir"), "False;0") << "the stored count goes with the reset";
}

}  // namespace
