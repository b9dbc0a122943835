// Placement of an object: position, rotation and scale relative to its
// parent. The world is a side view: x right, y up, z only orders drawing.
// Rotation is kept as Euler angles in degrees; about z it turns in the
// plane, about y by 180 it mirrors left-right (how a figure turns round),
// about x by 180 it mirrors top-bottom.
#pragma once

#include <limits>

#include "engine/math/Vec.h"

namespace ink {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    Object& object() const { return *owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        // The translation is copied into the matrix as it stands, so the
        // kept rotation and scale stay valid.
        local_.tx = p.x;
        local_.ty = p.y;
    }
    Vec3 position() const;
    void setPosition(Vec3 p);
    // Moves by a world-space offset.
    void translate(Vec3 delta) { setPosition(position() + delta); }

    Vec3 localEuler() const { return localEuler_; }
    void setLocalEuler(Vec3 degrees) {
        localEuler_ = degrees;
        localStale_ = true;
    }
    Vec3 euler() const;
    void setEuler(Vec3 degrees);
    // World rotation in the plane, degrees.
    float rotationZ() const { return euler().z; }

    // The placement together with the matrix it gives, for a caller that
    // has worked the matrix out already (the physics sync turns it by the
    // body's own rotation), so that it is not rebuilt from the angles.
    // `matrix` must be what the placement gives, up to rounding.
    void setLocalPlacement(Vec3 position, Vec3 degrees, const Affine2& matrix) {
        localPosition_ = position;
        localEuler_ = degrees;
        local_ = matrix;
        local_.tx = position.x;
        local_.ty = position.y;
        localStale_ = false;
    }

    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        localStale_ = true;
    }
    // World scale, ignoring any shear a rotated parent introduces.
    Vec3 lossyScale() const;

    Affine2 localMatrix() const { return localStale_ ? rebuildLocal() : local_; }
    Affine2 worldMatrix() const;
    // The factors the local x and y rotations put on the matrix (cos of
    // their angles; -1 where the object is flipped).
    Vec2 flips() const {
        if (localEuler_.x != flipsOf_.x || localEuler_.y != flipsOf_.y) refreshFlips();
        return flips_;
    }
    Vec2 transformPoint(Vec2 local) const { return worldMatrix().apply(local); }
    Vec2 inverseTransformPoint(Vec2 world) const { return worldMatrix().inverse().apply(world); }
    // True when the world placement is mirrored (an odd number of flips).
    bool mirrored() const { return worldMatrix().determinant() < 0; }

private:
    friend class Object;
    Object* owner_;
    Vec3 localPosition_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
    // The local matrix, kept because world placements are asked for far
    // more often than rotations or scales change, and each rebuild costs
    // four trigonometric calls per level of the hierarchy.
    mutable Affine2 local_{};
    mutable bool localStale_ = true;
    // The flips, kept with the x and y angles they were taken from: bodies
    // turn about z every step, while figures seldom turn round.
    mutable Vec2 flips_{1, 1};
    mutable Vec2 flipsOf_{kNoAngle, kNoAngle};
    static constexpr float kNoAngle = std::numeric_limits<float>::quiet_NaN();
    void refreshFlips() const;
    Affine2 rebuildLocal() const;
    // World depth along z: only sums, so it needs no matrices.
    float worldZ() const;
};

// Angles folded into [0, 360).
float normalizeDegrees(float degrees);

}  // namespace ink
