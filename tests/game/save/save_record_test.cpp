// The save's text records, read the two ways the game reads them: the map
// flags and "GameData" forgive blanks and a plus sign, the items' records
// take a field only as it was written.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/SaveRecord.h"

namespace {

using SaveRecord::Blanks;

TEST(SaveRecord, FieldsLeaveOutEmptyOnes) {
    using F = std::vector<std::string_view>;
    EXPECT_EQ(SaveRecord::fields("True;3;120;1"), (F{"True", "3", "120", "1"}));
    // The records end in a separator, so dropping empty fields also drops the one after the last
    // ";". It shifts later fields forward too: "False" comes second here, not third.
    EXPECT_EQ(SaveRecord::fields("True;;False;"), (F{"True", "False"}));
    EXPECT_EQ(SaveRecord::fields(""), F{});
    // Blanks stay in the field: " 15" reads as a number only with Blanks::Allowed.
    EXPECT_EQ(SaveRecord::fields("7, 15,23", ','), (F{"7", " 15", "23"}));
    EXPECT_STREQ(SaveRecord::flag(true), "True");
    EXPECT_STREQ(SaveRecord::flag(false), "False");
}

TEST(SaveRecord, FlagsAndNumbersAsEachRecordReadsThem) {
    struct Case {
        std::string_view field;
        // nullopt means the reader refuses the field. Each field goes through both readers in both
        // modes, so a flag must also fail as a number and a number as a flag.
        std::optional<bool> flagAllowed, flagRefused;
        std::optional<int> intAllowed, intRefused;
    };
    const Case cases[] = {
        {"True", true, true, std::nullopt, std::nullopt},
        {"false", false, false, std::nullopt, std::nullopt},
        {"TRUE", true, true, std::nullopt, std::nullopt},
        // Where the two readings part.
        {" True", true, std::nullopt, std::nullopt, std::nullopt},
        {"False\t", false, std::nullopt, std::nullopt, std::nullopt},
        {" 12 ", std::nullopt, std::nullopt, 12, std::nullopt},
        {"+3", std::nullopt, std::nullopt, 3, std::nullopt},
        // Where they agree.
        {"-4", std::nullopt, std::nullopt, -4, -4},
        {"2147483647", std::nullopt, std::nullopt, 2147483647, 2147483647},
        {"2147483648", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"Tru", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + std::string(c.field) + "'");
        EXPECT_EQ(SaveRecord::readFlag(c.field, Blanks::Allowed), c.flagAllowed);
        EXPECT_EQ(SaveRecord::readFlag(c.field, Blanks::Refused), c.flagRefused);
        // A number beyond int is refused, not clamped: 2147483647 reads, one more gives nullopt in
        // both modes.
        EXPECT_EQ(SaveRecord::readInt(c.field, Blanks::Allowed), c.intAllowed);
        EXPECT_EQ(SaveRecord::readInt(c.field, Blanks::Refused), c.intRefused);
    }
}

// Unlike readInt, which refuses "1.5", readWhole parses a decimal, exponent included, and drops
// the fraction: "120.75" gives 120 and "3e2" gives 300. It has no Blanks choice and refuses a
// leading blank.
TEST(SaveRecord, ExperienceReadsWholeFromADecimal) {
    EXPECT_EQ(SaveRecord::readWhole("120"), 120);
    EXPECT_EQ(SaveRecord::readWhole("120.75"), 120);
    EXPECT_EQ(SaveRecord::readWhole("3e2"), 300);
    EXPECT_EQ(SaveRecord::readWhole(" 120"), std::nullopt);
    EXPECT_EQ(SaveRecord::readWhole("nan"), std::nullopt);
    // 3,000,000,000 is a valid decimal but larger than the int limit of 2,147,483,647, so there is
    // no result.
    EXPECT_EQ(SaveRecord::readWhole("3e9"), std::nullopt);
}

}  // namespace
