// The store's items and character values in words, as `save show` prints
// them after the raw keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/items/SavedItems.h"

namespace {

// Gives describeSavedItems a hand-made list of stored entries and the test content folder, then
// looks for whole lines in what it returns. Order and extra lines are not checked.
TEST(SavedItems, BoughtEquippedAndLevelledItemsReadAsWords) {
    // Katana, Axe, Equipment, hr and damageFactor are left out on purpose: their expected lines
    // below say what is printed when nothing is stored.
    const std::vector<ink::StoredEntry> entries = {
        {"Lance", std::string("True;3;7;2")},
        {"Potion", std::string("True;4")},
        {"Fireball", std::string("False")},
        {"IceWall", std::string("sure")},
        {"Loadout", std::string("Lance;null;Thorns;")},
        {"level", 3},
        {"exp", 50},
        {"learningPoints", 6},
        {"hp", 110},
        {"armor", 0.5f},
    };
    const auto lines = describeSavedItems(entries, INK_TEST_CONTENT_DIR_ITEMS);
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    std::string all;
    // The joined text is only for SCOPED_TRACE, so that a failed line is reported together with
    // the full output.
    for (const auto& l : lines) all += l + "\n";
    SCOPED_TRACE(all);
    // The record "True;3;7;2" reads as bought, level 3, experience 7, stage 2. For a potion the
    // second field is the count owned.
    for (const char* want : {
             "# items",
             "Lance\tWeapon\tbought, level 3, experience 7 of 30, stage 2 of 3",
             "Potion\tBottle\tbought, 4 owned",
             "Fireball\tSpell\tnot bought",
             "IceWall\tSpell\tunreadable record \"sure\"",
             "Katana\tWeapon\tfree",
             "Axe\tWeapon\tnever bought",
             "# equipped (Loadout): weapon Lance, spell 1 empty, spell 2 Thorns",
             "# equipped (Equipment): as shipped",
             "# player: level 3, experience 50 of 300, 6 learning points to spend, hp 110, hr as configured, "
             "armor 0.5, damageFactor as configured",
         })
        EXPECT_TRUE(has(want)) << want;
}

}  // namespace
