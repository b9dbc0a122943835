// How big a line of text comes out in the game's font, without drawing it:
// what a label needs to lay itself out (wrap, shrink) the same way in a
// window, in a picture and in a headless run.
#pragma once

#include <string_view>

namespace ink::text_metrics {

// Pixels across one line of `utf8` at `pixelHeight`, as the painter draws
// it (advances and kerning). Without the font, an estimate from the number
// of letters, so a layout still comes out the same way everywhere.
float width(std::string_view utf8, float pixelHeight);
// Pixels from the top of a line of letters to its bottom at that size.
float lineHeight(float pixelHeight);

}  // namespace ink::text_metrics
