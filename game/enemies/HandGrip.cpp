#include "game/enemies/HandGrip.h"

#include <cmath>

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace {
constexpr float kDegrees = 57.2957795f;
}

INK_COMPONENT(HandGrip) {
    c.field("bone", &HandGrip::bone);
    c.field("grip", &HandGrip::grip);
    c.field("angle", &HandGrip::angle);
}

void HandGrip::follow() {
    const ink::Object* b = bone.get();
    if (!b) return;
    // In the parent's frame, which a turned-round figure mirrors as a whole:
    // the bone's chain below it is never mirrored itself.
    ink::Affine2 m = b->transform().worldMatrix();
    if (const ink::Transform* p = transform().parent()) m = p->worldMatrix().inverse() * m;
    const ink::Vec2 at = m.apply(grip);
    const ink::Vec2 down = m.applyVector({0, -1});
    const float turn = std::atan2(down.y, down.x) * kDegrees + 90.0f + angle;
    const ink::Vec3 old = transform().localPosition();
    transform().setLocalPosition({at.x, at.y, old.z});
    transform().setLocalEuler({0, 0, turn});
}
