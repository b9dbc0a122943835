#include "engine/ui/Text.h"

#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"
#include "engine/render/Painter.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Strings.h"

namespace ink {

void Text::draw(Painter& painter, Vec2 topLeft, Vec2 boxSize, float canvasScale) const {
    if (text.empty()) return;
    painter.text(text, topLeft, boxSize, fontSize * canvasScale, color,
                 alignment == Align::Left ? -1 : alignment == Align::Right ? 1 : 0);
}

void Text::relabel() {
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
