#include "engine/ui/Text.h"

#include "engine/render/Painter.h"
#include "engine/scene/Registry.h"

namespace ink {

void Text::draw(Painter& painter, Vec2 topLeft, Vec2 boxSize, float canvasScale) const {
    if (text.empty()) return;
    painter.text(text, topLeft, boxSize, fontSize * canvasScale, color,
                 alignment == Align::Left ? -1 : alignment == Align::Right ? 1 : 0);
}

INK_COMPONENT(Text) {
    c.field("text", &Text::text);
    c.field("color", &Text::color);
    c.field("fontSize", &Text::fontSize);
    c.field("alignment", &Text::alignment);
}

}  // namespace ink
