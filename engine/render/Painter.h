// What drawing needs of a picture: filled triangles and text, in pixels
// with the origin at the top-left. The SDL painter batches triangles; the
// null painter throws them away (headless runs and cost baselines).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace ink {

class Painter;

// What paints a layer (see Painter::layer), held by reference, so a lambda
// passed in takes no heap. It is called as (painter, origin, scale): a
// point that shows at p on the picture is painted at origin + (p - at) * scale.
class LayerDrawing {
public:
    template <class F>
    LayerDrawing(const F& f)  // NOLINT: made from any callable
        : object_(&f), call_([](const void* o, Painter& p, Vec2 origin, float scale) {
              (*static_cast<const F*>(o))(p, origin, scale);
          }) {}
    void operator()(Painter& p, Vec2 origin, float scale) const { call_(object_, p, origin, scale); }

private:
    const void* object_;
    void (*call_)(const void*, Painter&, Vec2, float);
};

class Painter {
public:
    virtual ~Painter() = default;
    virtual Vec2 size() const = 0;
    virtual void clear(Color c) = 0;
    // `points` holds whole triangles.
    virtual void triangles(const Vec2* points, int count, Color c) = 0;
    // Text inside a box (top-left corner and size, pixels), centred
    // vertically; align -1 left, 0 centre, 1 right.
    virtual void text(std::string_view utf8, Vec2 topLeft, Vec2 boxSize, float pixelHeight, Color c, int align) = 0;

    // A convex outline, filled. Painters that fill pixels on the processor
    // fill it row by row; the others cut it into a fan of triangles.
    virtual void convex(const Vec2* points, int count, Color c);

    // A drawing of many shapes that looks the same while `key` does, in
    // opaque colours only: painters with pictures of their own paint it once
    // into a picture of `shown * scale` pixels and then show that picture
    // over the box at `at` of `shown` pixels, a handful of vertices in
    // place of hundreds. `key` must change with everything the drawing
    // depends on but where it stands; `owner` names it between frames. The
    // others paint it in place every time (origin `at`, scale 1).
    virtual void layer(const void* owner, std::uint64_t key, Vec2 at, Vec2 shown, float scale, LayerDrawing draw) {
        (void)owner, (void)key, (void)shown, (void)scale;
        draw(*this, at, 1);
    }

    // Built on convex outlines. Round shapes take their outline from a
    // circle of unit radius worked out once for each number of segments,
    // scaled and turned into place: no sine or cosine per point.
    void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color);
    void rect(Vec2 topLeft, Vec2 boxSize, Color c);
    void circle(Vec2 center, float radius, Color c);
    void ellipse(Vec2 center, Vec2 radii, Color c);
    // A thick line with round ends: a limb.
    void capsule(Vec2 a, Vec2 b, float radius, Color c);
    // A box whose colour runs from `top` along its upper edge to `bottom`
    // along its lower one. Painters that cannot blend vertex colours draw
    // it in bands.
    virtual void gradient(Vec2 topLeft, Vec2 boxSize, Color top, Color bottom);

    // How the drawing under way is shown, applied to every colour it
    // paints: `flash` 0..1 washes it towards white (a struck figure),
    // `opacity` 0..1 fades it out (a body leaving the field). Drawing a
    // figure's limbs one over another at partial opacity shows their
    // overlaps; for a fade of a fraction of a second that reads as ink
    // thinning, which is what we want.
    struct Look {
        float flash = 0;
        float opacity = 1;
        bool operator==(const Look&) const = default;
    };
    void setLook(Look look) { look_ = look; }
    Look look() const { return look_; }
    // `c` as the current look shows it.
    Color styled(Color c) const;

protected:
    Look look_;
    std::vector<Vec2> scratch_;
    std::vector<Vec2> scratch2_;
};

class NullPainter final : public Painter {
public:
    explicit NullPainter(Vec2 size = {1280, 720}) : size_(size) {}
    Vec2 size() const override { return size_; }
    void clear(Color) override {}
    void triangles(const Vec2*, int count, Color) override { triangleCount += count / 3; }
    void text(std::string_view, Vec2, Vec2, float, Color, int) override {}
    long triangleCount = 0;

private:
    Vec2 size_;
};

}  // namespace ink
