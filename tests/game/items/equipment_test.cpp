// Item files read by their kind, and the equipment preset: the items it
// shares with the library, its saved record and the records that do not fit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/store/StoreModule.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"
#include "game/save/SaveController.h"
#include "tests/support/SceneFixture.h"

namespace {

// Sets an in-memory store beside the items test content, so that equipment records can be written
// by hand and read back. The store pointer is taken before ownership moves to the engine's module.
// Items and preset come from the shared library, which is why tests can compare them by address.
class EquipmentTest : public ink::test::SceneFixture {
protected:
    EquipmentTest() : SceneFixture(INK_TEST_CONTENT_DIR_ITEMS) {
        auto owned = std::make_unique<ink::MemoryStore>();
        store = owned.get();
        engine().addModule(std::make_unique<ink::StoreModule>(std::move(owned)));
    }
    ink::MemoryStore* store;
    Item* item(const char* path) { return engine().library().load<Item>(path); }
    EquipmentPreset& preset() { return *engine().library().load<EquipmentPreset>("Equipment"); }
    // The items a record's names are looked up in. There is no Sword among them, and one of the
    // refused records below relies on that.
    std::vector<Item*> all() {
        return {item("Katana"), item("Axe"), item("Fireball"), item("IceWall"), item("Potion")};
    }
};

// Saves the preset as its file has it, then loads a record that differs in all three places, so no
// value left over from before can pass for a loaded one.
TEST_F(EquipmentTest, PresetRecordRoundTrips) {
    EquipmentPreset& ep = preset();
    ASSERT_NE(ep.weapon, nullptr);
    EXPECT_EQ(static_cast<Item*>(ep.weapon), item("Katana")) << "the preset shares the item asset";
    SaveController::SaveEquipment(ep);
    EXPECT_EQ(store->getString("Equipment"), "Katana;Fireball;null;");
    // A save flushes the store once, not once per field.
    EXPECT_EQ(store->flushCount(), 1);
    EXPECT_TRUE(log.contains("ебать я сохранил"));

    store->setString("Equipment", "Axe;null;IceWall;");
    SaveController::LoadEquipment(ep, all());
    EXPECT_EQ(static_cast<Item*>(ep.weapon), item("Axe"));
    // The word null empties a slot that held Fireball until now.
    EXPECT_EQ(ep.spell_1, nullptr);
    EXPECT_EQ(static_cast<Item*>(ep.spell_2), item("IceWall"));
}

TEST_F(EquipmentTest, RecordsThatDoNotFitLeaveThePresetAlone) {
    EquipmentPreset& ep = preset();
    auto* katana = ep.weapon;
    auto* fireball = ep.spell_1;
    struct Case {
        const char* record;
        bool spell1Kept;
    } cases[] = {
        {"Sword;Fireball;null;", true},  // no such weapon
        {"Fireball;Fireball;", true},    // a spell named as the weapon, slot 2 not named
        {"Katana", true},                // cut short
        {"", true},
        {"Katana;Potion;Axe;", true},  // not spells
    };
    // The preset is not reset between cases: each record has to leave it as it was, so a change
    // made by one would also show in those after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        store->setString("Equipment", c.record);
        SaveController::LoadEquipment(ep, all());
        EXPECT_EQ(ep.weapon, katana);
        EXPECT_EQ(ep.spell_1, fireball);
        EXPECT_EQ(ep.spell_2, nullptr);
    }
    store->remove("Equipment");
    // With no record the weapon stays, although the list offers an Axe. The null entry must be
    // tolerated as well.
    SaveController::LoadEquipment(ep, {nullptr, item("Axe")});
    EXPECT_EQ(ep.weapon, katana);
}

// A file with an unknown field, or a preset whose weapon is an item of another kind, loads as null
// and logs one error naming the cause.
TEST_F(EquipmentTest, ItemFilesAreCheckedByKind) {
    auto* katana = dynamic_cast<Items::Weapon*>(item("Katana"));
    ASSERT_NE(katana, nullptr);
    EXPECT_EQ(katana->damage, 12.5f);
    EXPECT_EQ(katana->name(), "Katana");
    auto* axe = item("Axe");
    EXPECT_EQ(axe->currency, Currency::Fearters);
    EXPECT_EQ(dynamic_cast<Items::Bottle*>(item("Potion"))->regenerationPercent, 30.0f);

    log.clear();
    EXPECT_EQ(item("BadField"), nullptr);
    // Stops the test here when the count is wrong, since the next line reads the first log entry.
    ASSERT_EQ(log.errors(), 1u);
    EXPECT_NE(log.lines()[0].text.find("sharpness"), std::string::npos) << log.lines()[0].text;
    log.clear();
    EXPECT_EQ(engine().library().load<EquipmentPreset>("BadPreset"), nullptr);
    ASSERT_EQ(log.errors(), 1u);
    EXPECT_NE(log.lines()[0].text.find("not a weapon"), std::string::npos) << log.lines()[0].text;
}

}  // namespace
