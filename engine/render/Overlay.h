// What is drawn over the world after every camera, in picture pixels: the
// interface's canvases. Drawing knows only this face; the module that owns
// the overlay (the interface) adds its pass when it is linked in, the way
// components register themselves.
#pragma once

#include <vector>

#include "engine/math/Vec.h"

namespace ink {

class Painter;
class Scene;

class Overlay {
public:
    virtual ~Overlay() = default;
    // The picture's size in pixels: when a picture is made, and before each
    // one is drawn (a window can be resized at any time).
    virtual void fitPicture(Vec2 pixels) = 0;
    virtual void draw(Scene& scene, Painter& painter) = 0;

    // Passes draw in the order they were added.
    static void add(Overlay& overlay);
    static const std::vector<Overlay*>& all();
    static void fitAll(Vec2 pixels);
};

}  // namespace ink
