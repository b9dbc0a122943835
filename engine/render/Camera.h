// A camera looking at the side-view world: orthographic, centred on its
// object's position, `orthographicSize` world units from the centre to the
// top edge. The main camera clears and draws the world; an overlay camera
// draws its layers over that picture (the finishing layer 15) and clears
// nothing.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"

namespace ink {

template <class T>
class SceneRoster;

class Camera : public Component {
public:
    float orthographicSize = 5;
    Color background{0.93f, 0.92f, 0.88f, 1};
    // One bit per layer drawn. The main camera leaves out layer 15, which
    // the finishing overlay draws on top.
    int cullingMask = ~(1 << 15);
    bool overlay = false;
    // Overlays draw in increasing depth.
    int depth = 0;

    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1; }

    // Width over height of the picture cameras draw into (16:9 until a
    // window or picture says otherwise).
    static float aspect;
    // The camera that draws the world: the first active non-overlay camera
    // in scene order on an object named "Main Camera", else the first
    // active non-overlay one.
    static Camera* main();
    // The running cameras, by depth, ties in scene order.
    static SceneRoster<Camera>& running();

    // World point to picture pixels (origin top-left) for a picture of
    // this size, and back.
    Vec2 worldToPixels(Vec2 world, Vec2 pictureSize) const;
    Vec2 pixelsToWorld(Vec2 pixels, Vec2 pictureSize) const;
    // Pixels per world unit in a picture this tall.
    float pixelsPerUnit(float pictureHeight) const;
};

}  // namespace ink
