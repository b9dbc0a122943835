/*
 * Holds the spring step and the affine inverse; the 2D spring runs the scalar one on each axis
 * with that axis's own velocity.
 */
#include "engine/math/Vec.h"

namespace ink {

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    if (deltaTime <= 0) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) without calling it: for x = 0.1 the divisor is 1.105035, where exp(0.1)
    // is about 1.10517.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Never pass the target: a critically damped spring does not overshoot.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = 0;
    }
    if (std::fabs(result - target) < 1e-5f) {
        result = target;
        velocity = 0;
    }
    return result;
}

Vec2 smoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime) {
    return {smoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            smoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime)};
}

Affine2 Affine2::inverse() const {
    const float det = determinant();
    // A transform squashed flat has no inverse; the identity comes back instead of infinities.
    if (std::fabs(det) < 1e-12f) return {};
    const float inv = 1.0f / det;
    Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    // Uses the inverted linear part, so r must be filled in first.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

}  // namespace ink
