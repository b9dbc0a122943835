// An interface image: a coloured rectangle (or sprite) with a fill amount.
#pragma once

#include "engine/content/Fields.h"
#include "engine/math/Vec.h"
#include "engine/scene/Component.h"

namespace ink {

class Painter;
class RectTransform;

class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    // 0..1, the part of the image drawn (bars, cooldowns).
    float fillAmount = 1;
    enum class Shape { Rect, Ellipse };
    Shape shape = Shape::Rect;
    // Horizontal fills grow from the left, vertical ones from the bottom.
    enum class Fill { Horizontal, Vertical };
    Fill fillMethod = Fill::Horizontal;
    // Takes pointer hits; a decoration that should let presses through
    // turns it off.
    bool raycastTarget = true;

    // The image's rectangle (on the same object), or nullptr.
    RectTransform* rectTransform() const;

    // Into its box (top-left corner and size, picture pixels); `tint`
    // darkens the colour (a pressed or disabled button).
    void draw(Painter& painter, Vec2 topLeft, Vec2 boxSize, float tint) const;
};

}  // namespace ink

INK_ENUM_NAMES(ink::Image::Shape, "Rect", "Ellipse");
INK_ENUM_NAMES(ink::Image::Fill, "Horizontal", "Vertical");
