/*
 * Draws a label's text, splitting it at line breaks, and keeps keyed labels in step with the
 * language in use. The content check makes sure every language has the key and then fills the
 * label; later calls to relabel replace the text only while it is still what the key last gave.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <string_view>

#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"
#include "engine/render/Painter.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Strings.h"

namespace ink {

void Text::draw(Painter& painter, Vec2 topLeft, Vec2 boxSize, float canvasScale) const {
    if (text.empty()) return;
    const float px = fontSize * canvasScale;
    const int align = alignment == Align::Left ? -1 : alignment == Align::Right ? 1 : 0;
    if (text.find('\n') == std::string::npos) {
        painter.text(text, topLeft, boxSize, px, color, align);
        return;
    }
    // The painter draws one line at a time; the block of lines is centred
    // in the box as a single line would be.
    const std::string_view all(text);
    // One more line than there are breaks, so a trailing break counts as an empty last line.
    const auto lines = static_cast<float>(std::count(all.begin(), all.end(), '\n') + 1);
    const float lineHeight = px * kLineSpacing;
    // In a box 100 high with 20-pixel text, two lines take 48, so the first starts 26 below the
    // top.
    float y = topLeft.y + (boxSize.y - lineHeight * lines) * 0.5f;
    for (std::size_t start = 0;;) {
        const std::size_t end = all.find('\n', start);
        const std::string_view line = all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // An empty line draws nothing but still moves y down.
        if (!line.empty()) painter.text(line, {topLeft.x, y}, {boxSize.x, lineHeight}, px, color, align);
        if (end == std::string_view::npos) break;
        start = end + 1;
        y += lineHeight;
    }
}

void Text::relabel() {
    // On a fresh label both strings are empty, so the first lookup goes through.
    if (key.empty() || text != fromKey_) return;
    fromKey_ = strings::text(key);
    text = fromKey_;
}

INK_COMPONENT(Text) {
    c.field("text", &Text::text);
    c.field("key", &Text::key);
    c.check([](Text& t, LoadContext& ctx) {
        if (t.key.empty()) return;
        for (const std::string& code : strings::languages())
            if (!ctx.library.require<StringTable>(code)->find(t.key))
                ctx.fail("key", "no text for '" + t.key + "' in " + ctx.library.fileFor(typeid(StringTable), code));
        // Labels of hidden panels read right before they are first shown.
        t.relabel();
    });
    c.field("color", &Text::color);
    c.field("fontSize", &Text::fontSize);
    c.field("alignment", &Text::alignment);
}

}  // namespace ink
