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
    // What the label shows. A label with a key gets it from the string table
    // of the player's language (engine/ui/Strings.h) when it is created and
    // whenever the language changes, unless code has written a text of its
    // own into it by then. A scene refuses to load with a key that a
    // shipped table lacks.
    std::string text;
    std::string key;
    Color color{0, 0, 0, 1};
    // Canvas units (the canvas is 1080 tall).
    float fontSize = 40;
    enum class Align { Left, Center, Right };
    Align alignment = Align::Center;

    // Line breaks ("\n") stack lines this many font heights apart.
    static constexpr float kLineSpacing = 1.2f;

    // Into its box (top-left corner and size, picture pixels), at
    // `canvasScale` pixels per canvas unit.
    void onCreate() override { relabel(); }
    // Looks the key up again; a label without one, or whose text code has
    // written since, keeps its text.
    void relabel();

    void draw(Painter& painter, Vec2 topLeft, Vec2 boxSize, float canvasScale) const;

private:
    // What the key gave last; a text that differs was written by code.
    std::string fromKey_;
};

}  // namespace ink

INK_ENUM_NAMES(ink::Text::Align, "Left", "Center", "Right");
