#include "engine/render/Shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Painter.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace ink {

// The absolute values keep a mirrored object's lines at full width: scale (-1, 1) gives 1, where a
// plain sum would give 0. Uneven scale is averaged, so (2, 1) gives 1.5 and round ends stay round.
float lineScale(const Component& c) {
    const Vec3 s = c.transform().lossyScale();
    return (std::fabs(s.x) + std::fabs(s.y)) * 0.5f;
}

void ShapeRenderer::draw(Painter& p, const View& v) const {
    const Transform& t = transform();
    const float ppu = v.pixelsPerUnit;
    switch (shape) {
    case Shape::Box: {
        const Vec2 h = size * 0.5f;
        p.quad(v.toPixels(t.transformPoint(offset + Vec2{-h.x, -h.y})),
               v.toPixels(t.transformPoint(offset + Vec2{h.x, -h.y})),
               v.toPixels(t.transformPoint(offset + Vec2{h.x, h.y})),
               v.toPixels(t.transformPoint(offset + Vec2{-h.x, h.y})), color);
        break;
    }
    case Shape::Circle:
        p.circle(v.toPixels(t.transformPoint(offset)), size.x * 0.5f * lineScale(*this) * ppu, color);
        break;
    case Shape::Capsule: {
        const float r = size.y * 0.5f;
        const float half = std::max(0.0f, size.x * 0.5f - r);
        p.capsule(v.toPixels(t.transformPoint(offset + Vec2{-half, 0})),
                  v.toPixels(t.transformPoint(offset + Vec2{half, 0})), r * lineScale(*this) * ppu, color);
        break;
    }
    case Shape::Sword:
    case Shape::Axe:
    case Shape::Spear: drawWeapon(p, v); break;
    }
}

void ShapeRenderer::drawWeapon(Painter& p, const View& v) const {
    const Transform& t = transform();
    const float len = size.x, w = size.y;
    const float ppu = lineScale(*this) * v.pixelsPerUnit;
    const Color hilt = trim.a > 0 ? trim : Color{color.r * 0.4f, color.g * 0.4f, color.b * 0.4f, color.a};
    // (along, across) in units of the length and the width, from the grip's end.
    const auto at = [&](float along, float across) {
        return v.toPixels(t.transformPoint(offset + Vec2{(along - 0.5f) * len, across * w}));
    };
    switch (shape) {
    case Shape::Sword: {
        p.capsule(at(0, 0), at(0.18f, 0), 0.35f * w * ppu, hilt);
        const Vec2 blade[5] = {at(0.2f, -0.5f), at(0.86f, -0.5f), at(1, 0), at(0.86f, 0.5f), at(0.2f, 0.5f)};
        p.convex(blade, 5, color);
        // A bright edge along the top of the blade, so steel reads as steel.
        p.quad(at(0.22f, 0.12f), at(0.84f, 0.12f), at(0.84f, 0.36f), at(0.22f, 0.36f),
               Color{std::min(1.0f, color.r + 0.25f), std::min(1.0f, color.g + 0.25f), std::min(1.0f, color.b + 0.25f),
                     color.a});
        p.quad(at(0.17f, -1.4f), at(0.22f, -1.4f), at(0.22f, 1.4f), at(0.17f, 1.4f), hilt);
        break;
    }
    case Shape::Axe: {
        p.capsule(at(0, 0), at(1, 0), 0.3f * w * ppu, hilt);
        const Vec2 head[4] = {at(0.7f, 0.3f), at(0.96f, 0.3f), at(1.02f, 2.6f), at(0.64f, 2.6f)};
        p.convex(head, 4, color);
        break;
    }
    case Shape::Spear: {
        p.capsule(at(0, 0), at(0.8f, 0), 0.28f * w * ppu, hilt);
        const Vec2 head[4] = {at(0.74f, 0), at(0.84f, -0.9f), at(1, 0), at(0.84f, 0.9f)};
        p.convex(head, 4, color);
        break;
    }
    default: break;
    }
}

void Limb::draw(Painter& p, const View& v) const {
    // position() is already in world space, while tip is local and has to go through
    // transformPoint.
    const Transform& t = transform();
    p.capsule(v.toPixels(t.position().xy()), v.toPixels(t.transformPoint(tip)),
              thickness * 0.5f * lineScale(*this) * v.pixelsPerUnit, color);
}

namespace {
// Every segment of a bone and its children, and a leaf drawn on past its
// joint; the head is drawn apart, over the limbs.
void drawBone(const Object& bone, const Figure& f, float radius, Color color, Painter& p, const View& v) {
    const Vec2 from = v.toPixels(bone.transform().position().xy());
    if (bone.childCount() == 0 && bone.name() != f.headBone && f.leafLength > 0 && bone.parent()) {
        // A leaf runs on in its own frame, the way it lies from its parent
        // at rest: a bent elbow or knee shows, and a shin lying on the ground
        // is drawn where its body lies, not on along the thigh's line. A bone
        // cut off keeps the offset it had when it came off; measured from its
        // parent, it would stretch back to the body.
        const Vec2 tip = bone.transform().transformPoint(f.leafEnd(bone));
        p.capsule(from, v.toPixels(tip), radius, color);
    }
    for (std::size_t i = 0; i < bone.childCount(); ++i) {
        const Object& child = *bone.child(i);
        if (!child.activeSelf()) continue;
        if (!child.get<DetachedBone>()) p.capsule(from, v.toPixels(child.transform().position().xy()), radius, color);
        drawBone(child, f, radius, color, p, v);
    }
}

// Searches depth first and returns the first match. Inactive children are not entered, so a head
// below one is not found and the figure is drawn without it.
const Object* findBone(const Object& bone, const std::string& name) {
    if (bone.name() == name) return &bone;
    for (std::size_t i = 0; i < bone.childCount(); ++i)
        if (bone.child(i)->activeSelf())
            if (const Object* found = findBone(*bone.child(i), name)) return found;
    return nullptr;
}
}  // namespace

Vec2 Figure::leafEnd(const Object& bone) const {
    if (const DetachedBone* cut = bone.get<DetachedBone>()) return cut->restOffset * leafLength;
    for (const auto& [b, rest] : leafRests_)
        if (b.get() == &bone) return rest * leafLength;
    const Vec2 rest = bone.transform().localPosition().xy();
    leafRests_.emplace_back(const_cast<Object*>(&bone), rest);
    return rest * leafLength;
}

// Call only once draw() has found the root, which is used here unchecked. The walk begins at the
// root's children, so the root acts as a container and no line joins it to them. The radius is in
// pixels.
void Figure::drawLimbs(Painter& p, const View& v, float radius, Color c) const {
    const Object* root = object().findChild(bones);
    for (std::size_t i = 0; i < root->childCount(); ++i)
        if (root->child(i)->activeSelf()) drawBone(*root->child(i), *this, radius, c, p, v);
}

void Figure::drawHead(Painter& p, const View& v, const Object& head) const {
    const Transform& t = head.transform();
    // Radii follow the figure's scale, while positions made by at() follow the head bone's own
    // transform.
    const float ppu = lineScale(*this) * v.pixelsPerUnit;
    const float r = headRadius;
    const Vec2 centre = v.toPixels(t.transformPoint(headOffset));
    // In the head's own frame, so the band tilts with a nod and swaps sides
    // with a turn, whether the figure turns by scale or by rotation.
    const auto at = [&](float x, float y) { return v.toPixels(t.transformPoint(headOffset + Vec2{x * r, y * r})); };
    p.circle(centre, r * ppu, color);
    if (band.a > 0) {
        const float w = 0.2f * r * ppu;
        // The band's ends lie about 0.85 radii from the centre, inside the head at even scale, and
        // the tails start close by. It must follow the circle above, which would otherwise cover
        // it.
        p.capsule(at(-0.75f, 0.4f), at(0.75f, 0.4f), w, band);
        p.capsule(at(-0.8f, 0.4f), at(-1.9f, 0.15f), w * 0.7f, band);
        p.capsule(at(-0.8f, 0.35f), at(-1.7f, -0.3f), w * 0.7f, band);
    }
    if (eye.a > 0) p.circle(at(0.5f, 0), 0.16f * r * ppu, eye);
}

void Figure::draw(Painter& p, const View& v) const {
    const Object* root = object().findChild(bones);
    if (!root || !root->activeSelf()) return;
    const float ppu = lineScale(*this) * v.pixelsPerUnit;
    const float radius = thickness * 0.5f * ppu;
    const Object* head = findBone(*root, headBone);
    // The whole rim goes under the whole body, so no rim line crosses the
    // figure where a limb meets another or the neck meets the head.
    if (outline > 0 && outlineColor.a > 0) {
        drawLimbs(p, v, radius + outline * ppu, outlineColor);
        if (head)
            p.circle(v.toPixels(head->transform().transformPoint(headOffset)), (headRadius + outline) * ppu,
                     outlineColor);
    }
    drawLimbs(p, v, radius, color);
    if (head) drawHead(p, v, *head);
}

INK_COMPONENT(ShapeRenderer) {
    c.base<Drawable>();
    c.field("shape", &ShapeRenderer::shape);
    c.field("size", &ShapeRenderer::size);
    c.field("offset", &ShapeRenderer::offset);
    c.field("color", &ShapeRenderer::color);
    c.field("trim", &ShapeRenderer::trim);
}

INK_COMPONENT(Limb) {
    c.base<Drawable>();
    c.field("tip", &Limb::tip);
    c.field("thickness", &Limb::thickness);
    c.field("color", &Limb::color);
}

// Reads the local position at creation, so the component has to be added while the bone still sits
// in its place on its parent.
void DetachedBone::onCreate() { restOffset = transform().localPosition().xy(); }

INK_COMPONENT(DetachedBone) {}

INK_COMPONENT(Figure) {
    c.base<Drawable>();
    c.field("bones", &Figure::bones);
    c.field("headBone", &Figure::headBone);
    c.field("thickness", &Figure::thickness);
    c.field("headRadius", &Figure::headRadius);
    c.field("headOffset", &Figure::headOffset);
    c.field("leafLength", &Figure::leafLength);
    c.field("color", &Figure::color);
    c.field("outline", &Figure::outline);
    c.field("outlineColor", &Figure::outlineColor);
    c.field("band", &Figure::band);
    c.field("eye", &Figure::eye);
}

}  // namespace ink
