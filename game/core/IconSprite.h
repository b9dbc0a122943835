// An interface icon: the game draws no bitmaps, so an icon is a tinted
// shape with a short glyph on it (a letter, a sign). Loaded once per path
// from content/data/<path>.sprite.json, e.g. "Sprites/Icons/_lock":
//   {"color": [0.3, 0.3, 0.3, 1], "shape": "Ellipse", "glyph": "X",
//    "glyphColor": [1, 1, 1, 1]}; every key may be left out.
#pragma once

#include <string>

#include "engine/content/Resource.h"
#include "engine/math/Vec.h"
#include "engine/ui/Image.h"

namespace ink {
class Object;
}  // namespace ink

class IconSprite : public ink::Resource {
public:
    ink::Color color{1, 1, 1, 1};
    ink::Image::Shape shape = ink::Image::Shape::Rect;
    std::string glyph;
    ink::Color glyphColor{1, 1, 1, 1};

    // Shows the icon on `image`: its colour and shape, and the glyph on the
    // first text label below the image's object, if it has one.
    void applyTo(ink::Image& image) const;
};
