// A text label on an interface rectangle, UTF-8 (Latin and Cyrillic).
#pragma once

#include <string>

#include "engine/content/Fields.h"
#include "engine/math/Vec.h"
#include "engine/scene/Component.h"

namespace ink {

class Painter;

class Text : public Component {
public:
    std::string text;
    Color color{0, 0, 0, 1};
    // Canvas units (the canvas is 1080 tall).
    float fontSize = 40;
    enum class Align { Left, Center, Right };
    Align alignment = Align::Center;

    // Line breaks ("\n") stack lines this many font heights apart.
    static constexpr float kLineSpacing = 1.2f;

    // Into its box (top-left corner and size, picture pixels), at
    // `canvasScale` pixels per canvas unit.
    void draw(Painter& painter, Vec2 topLeft, Vec2 boxSize, float canvasScale) const;
};

}  // namespace ink

INK_ENUM_NAMES(ink::Text::Align, "Left", "Center", "Right");
