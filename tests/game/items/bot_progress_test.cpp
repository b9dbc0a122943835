// The bot as a progressing player: it spends the level-up panel's points
// evenly and accepts them, and buys the next weapon it may have and can pay
// for, to wear from the next map on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/store/StoreModule.h"
#include "game/core/Stats.h"
#include "game/items/EquipmentPreset.h"
#include "game/items/Item.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/Bot.h"
#include "game/levels/Map.h"
#include "game/player/Player.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

namespace {

// Puts a bot in charge of a player in a small map scene that also holds the level-up panel, lets
// time pass, and checks what the bot did with its points and its money. What the bot should find
// is written to the settings before load(), since it acts as soon as the scene runs. The results
// are read from the live Stats, the settings and the shared equipment preset. The player and bot
// pointers belong to the scene loaded last, so each load() renews them.
class BotProgress : public ink::test::SceneFixture {
protected:
    void load() {
        loadSceneJson(ink::test::MapScene{.player = true, .objects = R"({"template": "UI/PanelLevelUp"})"}.json());
        player = scene().find("Player");
        ASSERT_NE(player, nullptr);
        bot = &player->add<Bot>();
        // The bot shops as it starts, so this one frame is all the purchase test gives it.
        frames(1);
    }
    ink::Object* player = nullptr;
    Bot* bot = nullptr;
};

TEST_F(BotProgress, SpendsThePointsEvenlyAndAccepts) {
    ink::settings().setInt(UpgradeSystem::kWaitingKey, 6);
    load();
    Stats& s = *player->get<Stats>();
    // A copy, because accepting the upgrades changes the live Stats and the gains below are
    // measured from the old values.
    const Stats before = s;
    seconds(1.5);
    auto* panel = UpgradeSystem::instance.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->shown()) << "accepted";
    EXPECT_EQ(panel->learningPoints, 0);
    EXPECT_FALSE(ink::settings().has(UpgradeSystem::kWaitingKey));
    // Six points over four rows: two rows get two, in the panel's order.
    std::vector<int> used;
    std::vector<UpgradableProperty*> rows;
    scene().findAll(rows, true);
    // Turns each row's gain back into points: the value now, less the value before, divided by the
    // row's step. Rounding comes before the cast because a float quotient such as 1.9999 would
    // otherwise be cut to 1. A property that is none of the three named is compared with armor.
    for (const UpgradableProperty* r : rows)
        used.push_back(static_cast<int>(std::round((r->upgradeSys->GetValueProperty(r->property) -
                                                    (r->property == Property::HealthPoint    ? before.healtPoint
                                                     : r->property == Property::HealthRegen  ? before.healthRegen
                                                     : r->property == Property::DamageFactor ? before.damageFactor
                                                                                             : before.armor)) /
                                                   r->step)));
    EXPECT_EQ(used, (std::vector<int>{2, 2, 1, 1}));
    EXPECT_EQ(ink::settings().getInt("hp", -1), static_cast<int>(s.healtPoint));
}

TEST_F(BotProgress, BuysTheNextWeaponInTheShopsOrderThatItCanPayFor) {
    struct Case {
        int level, coins, fearters;
        const char* bought;  // nullptr: nothing
    } cases[] = {
        {1, 1000, 0, "Shovel"},                          // the level a weapon is meant for keeps no one from it
        {2, 79, 0, nullptr},                             // the Shovel is 80
        {1, 80, 0, "Shovel"},   {9, 80, 100, "Shovel"},  // the lowest level first
        {1, 0, 5, "Stave"},                              // in fearters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " coins " << c.coins << " fearters " << c.fearters);
        ink::settings().setInt("level", c.level);
        ink::settings().setInt("coins", c.coins);
        ink::settings().setInt("fearters", c.fearters);
        // Items are shared library assets that outlive a scene, so a weapon bought in one case
        // would still be owned in the next.
        for (Item* i : Item::shipped(engine().library()))
            if (i->price > 0) i->unlocked = false;
        EquipmentPreset& preset = *engine().library().load<EquipmentPreset>("Equipment");
        auto* sword = dynamic_cast<Items::Weapon*>(engine().library().load<Item>("Sword"));
        preset.weapon = sword;
        // Without this, the equipment record saved by the previous case's purchase would still be
        // stored when the next scene loads.
        ink::settings().remove("Equipment");
        load();  // the bot shops as it starts
        if (!c.bought) {
            EXPECT_EQ(preset.weapon, sword);
            EXPECT_EQ(ink::settings().getInt("coins", -1), c.coins) << "nothing paid";
            continue;
        }
        ASSERT_NE(preset.weapon, nullptr);
        EXPECT_EQ(preset.weapon->name(), c.bought);
        EXPECT_TRUE(preset.weapon->unlocked);
        // Searching backwards from position 0 can match only at the start, so this is a "begins
        // with" test. The semicolon keeps a longer name with the same beginning from passing.
        EXPECT_EQ(ink::settings().getString("Equipment").rfind(std::string(c.bought) + ";", 0), 0u);
        const bool fearters = preset.weapon->currency == Currency::Fearters;
        // The exact balance shows that a single weapon was paid for: 1000 coins less 80 for the
        // Shovel must leave 920, however much more the rest could buy.
        EXPECT_EQ(ink::settings().getInt(fearters ? "fearters" : "coins", -1),
                  (fearters ? c.fearters : c.coins) - preset.weapon->price)
            << "one weapon bought as the map starts";
    }
}

}  // namespace
