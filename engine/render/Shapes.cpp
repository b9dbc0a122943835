#include "engine/render/Shapes.h"

#include <cmath>

#include "engine/render/Painter.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace ink {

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
    }
}

void Limb::draw(Painter& p, const View& v) const {
    const Transform& t = transform();
    p.capsule(v.toPixels(t.position().xy()), v.toPixels(t.transformPoint(tip)),
              thickness * 0.5f * lineScale(*this) * v.pixelsPerUnit, color);
}

namespace {
void drawBone(const Object& bone, const Figure& f, float radius, Painter& p, const View& v) {
    const Vec2 from = v.toPixels(bone.transform().position().xy());
    if (bone.name() == f.headBone) p.circle(from, f.headRadius * lineScale(f) * v.pixelsPerUnit, f.color);
    if (bone.childCount() == 0 && bone.name() != f.headBone && f.leafLength > 0 && bone.parent()) {
        const Vec2 joint = bone.transform().position().xy();
        // A bone cut off is drawn as it hung when it came off, turned with
        // it: measured from its parent, it would stretch back to the body.
        const DetachedBone* cut = bone.get<DetachedBone>();
        const Vec2 tip = cut ? bone.transform().transformPoint(cut->restOffset * f.leafLength)
                             : joint + (joint - bone.parent()->transform().position().xy()) * f.leafLength;
        p.capsule(from, v.toPixels(tip), radius, f.color);
    }
    for (std::size_t i = 0; i < bone.childCount(); ++i) {
        const Object& child = *bone.child(i);
        if (!child.activeSelf()) continue;
        if (!child.get<DetachedBone>()) p.capsule(from, v.toPixels(child.transform().position().xy()), radius, f.color);
        drawBone(child, f, radius, p, v);
    }
}
}  // namespace

void Figure::draw(Painter& p, const View& v) const {
    const Object* root = object().findChild(bones);
    if (!root || !root->activeSelf()) return;
    const float radius = thickness * 0.5f * lineScale(*this) * v.pixelsPerUnit;
    for (std::size_t i = 0; i < root->childCount(); ++i)
        if (root->child(i)->activeSelf()) drawBone(*root->child(i), *this, radius, p, v);
}

INK_COMPONENT(ShapeRenderer) {
    c.field("sortingOrder", &ShapeRenderer::sortingOrder);
    c.field("shape", &ShapeRenderer::shape);
    c.field("size", &ShapeRenderer::size);
    c.field("offset", &ShapeRenderer::offset);
    c.field("color", &ShapeRenderer::color);
}

INK_COMPONENT(Limb) {
    c.field("sortingOrder", &Limb::sortingOrder);
    c.field("tip", &Limb::tip);
    c.field("thickness", &Limb::thickness);
    c.field("color", &Limb::color);
}

void DetachedBone::onCreate() { restOffset = transform().localPosition().xy(); }

INK_COMPONENT(DetachedBone) {}

INK_COMPONENT(Figure) {
    c.field("sortingOrder", &Figure::sortingOrder);
    c.field("bones", &Figure::bones);
    c.field("headBone", &Figure::headBone);
    c.field("thickness", &Figure::thickness);
    c.field("headRadius", &Figure::headRadius);
    c.field("leafLength", &Figure::leafLength);
    c.field("color", &Figure::color);
}

}  // namespace ink
