/*
 * Derives an object's world placement from its local values and its ancestors', and turns world
 * values back into local ones. Only the local matrix and its flip factors are kept; world results
 * are worked out anew up the parent chain on each call, so moving a parent needs no notice to its
 * children. World setters store through the local setters, which update the kept matrix or mark it
 * stale.
 */
#include "engine/scene/Transform.h"

#include "engine/math/SimMath.h"
#include "engine/scene/Object.h"

namespace ink {

float normalizeDegrees(float d) {
    d = std::fmod(d, 360.0f);
    // fmod keeps the sign of its input: -450 gives -90, which becomes 270 here.
    if (d < 0) d += 360.0f;
    // fmod of a tiny negative number plus 360 rounds to 360.
    if (d >= 360.0f) d = 0;
    return d;
}

Transform* Transform::parent() const {
    Object* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Affine2 Transform::rebuildLocal() const {
    localStale_ = false;
    // Translation * mirror (projected y and x rotations) * z rotation * scale.
    const float rz = localEuler_.z * kDegToRad;
    const float cz = sim::cos(rz), sz = sim::sin(rz);
    const Vec2 f = flips();
    const float fy = f.y, fx = f.x;
    const float sx = localScale_.x, sy = localScale_.y;
    local_ = {fy * cz * sx, fx * sz * sx, -fy * sz * sy, fx * cz * sy, localPosition_.x, localPosition_.y};
    return local_;
}

void Transform::refreshFlips() const {
    // The angles are the cache key that flips() compares; they start as NaN, which equals nothing,
    // so the first call always lands here.
    flipsOf_ = {localEuler_.x, localEuler_.y};
    flips_ = {sim::cos(localEuler_.x * kDegToRad), sim::cos(localEuler_.y * kDegToRad)};
}

Affine2 Transform::worldMatrix() const {
    Affine2 m = localMatrix();
    // Each ancestor multiplies from the left, so the innermost placement applies to a point first.
    for (Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    Transform* p = parent();
    if (!p) return localPosition_;
    const Vec2 xy = p->worldMatrix().apply(localPosition_.xy());
    return {xy, p->worldZ() + localPosition_.z};
}

float Transform::worldZ() const {
    const Transform* p = parent();
    return p ? p->worldZ() + localPosition_.z : localPosition_.z;
}

void Transform::setPosition(Vec3 world) {
    Transform* p = parent();
    if (!p) {
        setLocalPosition(world);
        return;
    }
    const Vec2 xy = p->worldMatrix().inverse().apply(world.xy());
    setLocalPosition({xy, world.z - p->worldZ()});
}

Vec3 Transform::euler() const {
    Transform* p = parent();
    if (!p) return {normalizeDegrees(localEuler_.x), normalizeDegrees(localEuler_.y), normalizeDegrees(localEuler_.z)};
    const Vec3 pe = p->euler();
    const float z = p->mirrored() ? -localEuler_.z : localEuler_.z;
    return {normalizeDegrees(pe.x + localEuler_.x), normalizeDegrees(pe.y + localEuler_.y), normalizeDegrees(pe.z + z)};
}

void Transform::setEuler(Vec3 world) {
    Transform* p = parent();
    if (!p) {
        setLocalEuler(world);
        return;
    }
    const Vec3 pe = p->euler();
    float z = world.z - pe.z;
    // Undoes the sign euler() applies: under a mirrored parent at 10, a world z of 40 is stored as
    // -30 and reads back as 10 + 30.
    if (p->mirrored()) z = -z;
    setLocalEuler({world.x - pe.x, world.y - pe.y, z});
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) {
        s.x *= p->localScale_.x;
        s.y *= p->localScale_.y;
        s.z *= p->localScale_.z;
    }
    return s;
}

}  // namespace ink
