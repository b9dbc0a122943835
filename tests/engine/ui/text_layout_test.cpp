// Wrapping and shrinking a label into its box, with letters of a fixed
// width so the expected lines can be read off the cases.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/TextLayout.h"

namespace ink {
namespace {

// Every letter (UTF-8 code point) is as wide as the size is high.
float letters(std::string_view s, float px) {
    float n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n * px;
}

using Lines = std::vector<std::string>;

TEST(TextLayout, LinesBreakBetweenWordsThenInsideAWordTooLongForAnyLine) {
    struct Case {
        const char* text;
        float width;  // letters across at size 1
        Lines lines;
    };
    const Case cases[] = {
        {"Play", 10, {"Play"}},
        {"Not enough coins", 10, {"Not enough", "coins"}},
        {"Not enough coins", 16, {"Not enough coins"}},
        {"a bb ccc dddd", 4, {"a bb", "ccc", "dddd"}},
        // A word wider than the box is cut, and the words after it join
        // its last piece.
        {"Unbreakableword ok", 6, {"Unbrea", "kablew", "ord ok"}},
        // Letters of two bytes are never split.
        {"Больше Игр", 4, {"Боль", "ше", "Игр"}},
        // The text's own line breaks stay, empty lines too.
        {"one\n\ntwo words", 5, {"one", "", "two", "words"}},
        // A letter wider than the box still stands, alone.
        {"ab", 0.5f, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrapText(c.text, c.width, 1, &letters), c.lines);
    }
}

TEST(TextLayout, ShrinkingFitsTheLineWholeDownToItsFloorThenWraps) {
    struct Case {
        const char* text;
        float width;  // box width at size 10
        float size;   // the size laid out at
        Lines lines;
    };
    const Case cases[] = {
        {"Settings", 80, 10, {"Settings"}},      // fits as it is
        {"Settings", 72, 9, {"Settings"}},       // a size down fits it whole
        {"Settings", 56, 7, {"Settings"}},       // exactly at the floor
        {"Two words", 50, 7, {"Two", "words"}},  // too long even there: wrapped at the floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.width);
        const TextLayout laid = layoutText(c.text, c.width, 10, /*shrink=*/true, &letters);
        EXPECT_FLOAT_EQ(laid.pixelHeight, c.size);
        EXPECT_EQ(laid.lines, c.lines);
    }
    // Without asking, a label keeps its size and wraps.
    const TextLayout kept = layoutText("Two words", 50, 10, /*shrink=*/false, &letters);
    EXPECT_FLOAT_EQ(kept.pixelHeight, 10);
    EXPECT_EQ(kept.lines, (Lines{"Two", "words"}));
}

}  // namespace
}  // namespace ink
