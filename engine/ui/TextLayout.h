// Lines of a label inside its box: broken between words where a line is
// wider than the box, inside a word only where the word alone is; and, for
// a label that asks for it, the size brought down first so that every line
// fits whole, never below a floor (below it the text wraps instead).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

struct TextLayout {
    float pixelHeight = 0;
    std::vector<std::string> lines;
};

// `measure(line, pixelHeight)`: the line's width in pixels.
using MeasureText = std::function<float(std::string_view, float)>;

// The smallest share of its size a label shrinks to.
inline constexpr float kSmallestShrink = 0.7f;

// Breaks `text` (its own "\n" kept) into lines no wider than `boxWidth` at
// `pixelHeight`. A line never breaks inside a letter; a single letter wider
// than the box stands on a line of its own.
std::vector<std::string> wrapText(std::string_view text, float boxWidth, float pixelHeight, const MeasureText& measure);

// The layout of `text` in a box `boxWidth` across: wrapped at
// `pixelHeight`, or, with `shrink`, at the largest size down to
// kSmallestShrink of it at which no line needs breaking, else wrapped at
// that smallest size.
TextLayout layoutText(std::string_view text, float boxWidth, float pixelHeight, bool shrink,
                      const MeasureText& measure);

}  // namespace ink
