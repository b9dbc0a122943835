// A text label on an interface rectangle, UTF-8 (Latin and Cyrillic).
#pragma once

#include <string>

#include "engine/content/Fields.h"
#include "engine/math/Vec.h"
#include "engine/scene/Component.h"

namespace ink {

class Text : public Component {
public:
    std::string text;
    Color color{0, 0, 0, 1};
    // Canvas units (the canvas is 1080 tall).
    float fontSize = 40;
    enum class Align { Left, Center, Right };
    Align alignment = Align::Center;
};

}  // namespace ink

INK_ENUM_NAMES(ink::Text::Align, "Left", "Center", "Right");
