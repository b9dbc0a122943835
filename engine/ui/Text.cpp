#include "engine/ui/Text.h"

#include "engine/scene/Registry.h"

namespace ink {

INK_COMPONENT(Text) {
    c.field("text", &Text::text);
    c.field("color", &Text::color);
    c.field("fontSize", &Text::fontSize);
    c.field("alignment", &Text::alignment);
}

}  // namespace ink
