// Backdrops of a location, drawn from a few numbers instead of pictures: a
// sky that fades towards the horizon, skylines of hills, roofs, cranes or
// dunes, and a scatter of small shapes that gives the ground its texture.
// Each takes a parallax (Drawable::parallax) so far layers slide slower.
#pragma once

#include <vector>

#include "engine/render/Drawable.h"

namespace ink {

// The whole picture in a vertical fade: `top` at the picture's top edge to
// `bottom` at the world height `horizon` (seen through the parallax), and
// `bottom` below it.
class Sky : public Drawable {
public:
    Color top{0.8f, 0.86f, 0.92f, 1};
    Color bottom{0.95f, 0.95f, 0.92f, 1};
    float horizon = 0;  // world units, in the object's frame
    void draw(Painter& painter, const View& view) const override;
};

// A filled skyline: the outline `points` (local space, left to right) with
// everything under it down to the local height `base`. With a `period` the
// outline repeats every so many local units along x, as far as the view
// reaches, so one stretch of hills covers any camera travel.
class Silhouette : public Drawable {
public:
    std::vector<Vec2> points;
    float base = -10;
    float period = 0;  // local units; 0: drawn once
    Color color{0.5f, 0.5f, 0.5f, 1};
    void draw(Painter& painter, const View& view) const override;
};

// `count` ellipses strewn over a box (`size`, centred on `offset`), the same
// every frame and every run for the same `seed`: pebbles, planks' knots,
// ripples of sand. Each is `radius` (a range, world units) wide times
// `stretch` on each axis.
class Speckles : public Drawable {
public:
    Vec2 size{10, 1};
    Vec2 offset{};
    int count = 40;
    Vec2 radius{0.05f, 0.12f};
    Vec2 stretch{1, 1};
    int seed = 1;
    Color color{0, 0, 0, 0.2f};
    void draw(Painter& painter, const View& view) const override;
};

}  // namespace ink
