/*
 * Shows a string inside a box: `draw` asks `layout` for the broken lines and their size, then
 * hands them to the painter one by one. `layout` keeps its last result and makes a new one only
 * when the shown string, box width, pixel size or shrink flag differs. `onFrame` advances the
 * counting clock that `shown` and `layout` read. Since `text` is open to outside writes, private
 * copies of its earlier values tell whether it has changed.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"
#include "engine/render/Painter.h"
#include "engine/render/TextMetrics.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Strings.h"

namespace ink {

float Text::measure(std::string_view line, float pixelHeight) { return text_metrics::width(line, pixelHeight); }

const TextLayout& Text::layout(Vec2 boxSize, float canvasScale) const {
    // A counting label draws its number on the way up; its text holds the
    // final value all along.
    const bool counting = countUp > 0 && countAge_ < countUp && text == counting_;
    const float px = fontSize * canvasScale;
    if (counting) {
        const std::string now = shown();
        // Compares the string on show, not the clock: frames whose floored number is the same
        // reuse the layout.
        if (now != laidOut_ || boxSize.x != laidWidth_ || px != laidPixels_ || shrinkToFit != laidShrink_) {
            layout_ = layoutText(now, boxSize.x, px, shrinkToFit, &Text::measure);
            laidOut_ = now;
        }
    } else if (text != laidOut_ || boxSize.x != laidWidth_ || px != laidPixels_ || shrinkToFit != laidShrink_) {
        layout_ = layoutText(text, boxSize.x, px, shrinkToFit, &Text::measure);
        laidOut_ = text;
    }
    laidWidth_ = boxSize.x;
    laidPixels_ = px;
    laidShrink_ = shrinkToFit;
    return layout_;
}

void Text::draw(Painter& painter, Vec2 topLeft, Vec2 boxSize, float canvasScale) const {
    if (text.empty()) return;
    const int align = alignment == Align::Left ? -1 : alignment == Align::Right ? 1 : 0;
    const TextLayout& laid = layout(boxSize, canvasScale);
    // The laid-out size can be below `fontSize * canvasScale` after shrinking, so drawing has to
    // use this one.
    const float px = laid.pixelHeight;
    if (laid.lines.size() == 1) {
        painter.text(laid.lines.front(), topLeft, boxSize, px, color, align);
        return;
    }
    // The painter draws one line at a time; the block of lines is centred
    // in the box as a single line would be.
    const auto lines = static_cast<float>(laid.lines.size());
    const float lineHeight = px * kLineSpacing;
    // In a box 100 high, two lines at 20 pixels take 24 each, 48 together, so the first starts 26
    // below the top.
    float y = topLeft.y + (boxSize.y - lineHeight * lines) * 0.5f;
    for (const std::string& line : laid.lines) {
        // An empty line draws nothing but still moves `y` down, which keeps blank lines visible as
        // gaps.
        if (!line.empty()) painter.text(line, {topLeft.x, y}, {boxSize.x, lineHeight}, px, color, align);
        y += lineHeight;
    }
}

void Text::onFrame() {
    if (countUp <= 0) return;
    // Only a different text restarts the clock; writing the same one again leaves the count where
    // it is.
    if (text != counting_) {
        counting_ = text;
        countAge_ = 0;
    } else if (countAge_ < countUp) {
        countAge_ += clock().unscaledDeltaTime();
    }
}

std::string Text::shown() const {
    if (countUp <= 0 || countAge_ >= countUp || text != counting_) return text;
    const std::size_t end = text.find_last_of("0123456789");
    if (end == std::string::npos) return text;
    std::size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1]))) --begin;
    // Longer runs than an int holds are no tally: shown as they are.
    if (end + 1 - begin > 9) return text;
    // Nine digits at most, 999999999, fit even a 32-bit `long`, so `stol` cannot overflow here.
    const long value = std::stol(text.substr(begin, end + 1 - begin));
    const float t = countAge_ / countUp;
    // Halfway through, `t` is 0.5 and `eased` 0.75, so "Coins: 200" reads "Coins: 150".
    const float eased = 1 - (1 - t) * (1 - t);
    const long now = static_cast<long>(std::floor(static_cast<float>(value) * eased));
    return text.substr(0, begin) + std::to_string(now) + text.substr(end + 1);
}

void Text::setWords(std::function<std::string()> words) {
    words_ = std::move(words);
    // An empty function leaves the label with an empty text.
    fromWords_ = words_ ? words_() : std::string();
    text = fromWords_;
}

void Text::relabel() {
    if (words_) {
        if (text != fromWords_) {
            words_ = nullptr;  // code has written since: its words are gone
            return;
        }
        fromWords_ = words_();
        text = fromWords_;
        return;
    }
    // Before the first lookup `fromKey_` is empty, so only a label whose text is still empty takes
    // the key's string.
    if (key.empty() || text != fromKey_) return;
    fromKey_ = strings::text(key);
    text = fromKey_;
}

INK_COMPONENT(Text) {
    c.field("text", &Text::text);
    c.field("key", &Text::key);
    c.check([](Text& t, LoadContext& ctx) {
        if (t.key.empty()) return;
        // Checks the key in each listed language, not just the one in use, so a gap shows at load.
        for (const std::string& code : strings::languages())
            if (!ctx.library.require<StringTable>(code)->find(t.key))
                ctx.fail("key", "no text for '" + t.key + "' in " + ctx.library.fileFor(typeid(StringTable), code));
        // Labels of hidden panels read right before they are first shown.
        t.relabel();
    });
    c.field("color", &Text::color);
    c.field("fontSize", &Text::fontSize);
    c.field("shrinkToFit", &Text::shrinkToFit);
    c.field("alignment", &Text::alignment);
    c.field("countUp", &Text::countUp);
}

}  // namespace ink
