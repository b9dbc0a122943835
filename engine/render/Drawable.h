// Everything the world pass draws: shapes, limbs, figures. Drawn in
// increasing sorting order, ties in scene order, by every camera whose
// culling mask holds the object's layer. A drawing class registers with
// `c.base<Drawable>()`: that is how a running one joins the drawing list.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"

namespace ink {

class Painter;
class Camera;
template <class T>
class SceneRoster;

// How world points land in the picture being drawn.
struct View {
    const Camera* camera = nullptr;
    Vec2 pictureSize;
    Vec2 center;
    float pixelsPerUnit = 1;
    Vec2 toPixels(Vec2 w) const {
        return {(w.x - center.x) * pixelsPerUnit + pictureSize.x * 0.5f,
                pictureSize.y * 0.5f - (w.y - center.y) * pixelsPerUnit};
    }
};

class Drawable : public Component {
public:
    int sortingOrder = 0;
    // How much of the camera's travel the drawing keeps up with, per axis:
    // 1 is the world itself, 0 hangs on the camera like the sky, between
    // them a backdrop that slides slower the farther away it is.
    Vec2 parallax{1, 1};
    // 0..1: how far the drawing is washed towards white, and how opaque it
    // is; see Painter::Look.
    float flash = 0;
    float opacity = 1;
    // The view this drawing is seen through, for its parallax.
    View viewFor(const View& world) const {
        View v = world;
        v.center = {world.center.x * parallax.x, world.center.y * parallax.y};
        return v;
    }
    virtual void draw(Painter& painter, const View& view) const = 0;

    // The running drawings, in drawing order.
    static SceneRoster<Drawable>& running();
};

}  // namespace ink
