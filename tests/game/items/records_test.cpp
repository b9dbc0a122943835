// Stored records edited by hand or cut short: each keeps the asset's (or
// the configured) value and says once, naming its key, what it refused.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "engine/store/StoreModule.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/Map.h"
#include "game/save/SaveController.h"
#include "tests/support/SceneFixture.h"

namespace {

// Puts damaged records into a store in memory, has the game read each one back, and checks that
// the value held before survives and that a single error names the key. Each row of the table
// pairs a key and a bad value with a function that sets a known state, loads, and reports whether
// that state was kept. The last test goes on from a bad level to gaining experience.
class BrokenRecords : public ink::test::SceneFixture {
protected:
    BrokenRecords() : SceneFixture(INK_TEST_CONTENT_DIR_ITEMS) {
        auto owned = std::make_unique<ink::MemoryStore>();
        store = owned.get();
        engine().addModule(std::make_unique<ink::StoreModule>(std::move(owned)));
    }
    ink::MemoryStore* store;
    Item* item(const char* path) { return engine().library().load<Item>(path); }
};

TEST_F(BrokenRecords, KeepTheDefaultsAndNameTheKey) {
    using Value = std::variant<int, float, std::string>;
    auto* potion = dynamic_cast<Items::Bottle*>(item("Potion"));
    auto* fireball = item("Fireball");
    EquipmentPreset& ep = *engine().library().load<EquipmentPreset>("Equipment");
    ASSERT_TRUE(potion && fireball);
    struct Case {
        const char* key;
        // The type is part of the case: a number under a key that should hold text, or a float
        // under the level, has to be refused as well.
        Value stored;
        // Reads the record back and says whether the defaults survived.
        std::function<bool()> kept;
    };
    // Starts from 2 so that neither a zero nor a stored number can pass for the kept count. A
    // record is refused whole: "True;-3" must not unlock the potion although its first field is
    // readable.
    const auto potionKept = [&] {
        potion->count = 2;
        potion->unlocked = false;
        potion->LoadData();
        return potion->count == 2 && !potion->unlocked;
    };
    const auto fireballKept = [&] {
        fireball->unlocked = false;
        fireball->LoadData();
        return !fireball->unlocked;
    };
    // The preset must come out with the weapon and first spell it went in with. In
    // "Sabre;Fireball;null;" the spell is among the items offered but the weapon is not, so
    // neither may be taken.
    const auto presetKept = [&] {
        Items::Weapon* weapon = ep.weapon;
        Items::Spell* spell = ep.spell_1;
        SaveController::LoadEquipment(ep, {item("Katana"), item("Axe"), fireball, item("IceWall")});
        return ep.weapon == weapon && ep.spell_1 == spell;
    };
    const auto levelKept = [] { return UpgradeSystem::level() == 1; };
    // LoadHP writes through its reference, so 100 stands for the configured health that a stored
    // 0, -20 or "full" must leave alone.
    const auto hpKept = [] {
        float hp = 100;
        SaveController::LoadHP(hp);
        return hp == 100;
    };
    const Case cases[] = {
        {"Potion", std::string("True;-3"), potionKept},
        {"Potion", std::string("True"), potionKept},
        {"Potion", std::string("True;lots"), potionKept},
        {"Potion", 7, potionKept},
        {"Fireball", std::string("yes"), fireballKept},
        {"Fireball", std::string(";;"), fireballKept},
        {"Equipment", std::string("Katana;Fir"), presetKept},
        {"Equipment", std::string("Sabre;Fireball;null;"), presetKept},
        {"level", 0, levelKept},
        {"level", -4, levelKept},
        {"level", std::string("ten"), levelKept},
        {"level", 2.5f, levelKept},
        {"hp", 0, hpKept},
        {"hp", -20, hpKept},
        {"hp", std::string("full"), hpKept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " case " << (&c - cases));
        store->remove(c.key);
        // Picks the store's setter by the type the case holds. decay_t strips the const reference
        // from v, without which neither is_same test would match.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>)
                    store->setInt(c.key, v);
                else if constexpr (std::is_same_v<T, float>)
                    store->setFloat(c.key, v);
                else
                    store->setString(c.key, v);
            },
            c.stored);
        // Cleared after storing and just before reading, so that the one error counted below comes
        // from the read.
        log.clear();
        EXPECT_TRUE(c.kept());
        // An ASSERT, since the next line reads the first log entry, which an empty log would not
        // have.
        ASSERT_EQ(log.errors(), 1u);
        EXPECT_NE(log.lines()[0].text.find(c.key), std::string::npos) << log.lines()[0].text;
        store->remove(c.key);
    }
}

// Level 0 counts as level 1, so of 150 experience points 100 go into reaching level 2 and 50
// remain.
TEST_F(BrokenRecords, ABadLevelNeitherStopsNorLoopsTheLevelUp) {
    store->setInt("level", 0);
    // This flag and exp are static and outlive any one test, so both are set here rather than
    // taken as an earlier test left them.
    Map::isFinished = true;
    UpgradeSystem::exp = 0;
    UpgradeSystem::AddExp(150);
    EXPECT_EQ(UpgradeSystem::level(), 2) << "counted from level 1";
    EXPECT_EQ(UpgradeSystem::exp, 50);
}

}  // namespace
