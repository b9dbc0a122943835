#include "game/enemies/HandGrip.h"

#include <cmath>

#include "engine/math/SimMath.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace {
constexpr float kDegrees = 57.2957795f;
}

INK_COMPONENT(HandGrip) {
    c.field("bone", &HandGrip::bone);
    c.field("reach", &HandGrip::reach);
    c.field("angle", &HandGrip::angle);
}

// The hand is where the figure draws it: a forearm, a bone without
// children, is drawn on past its joint along the line of the bone above it,
// so the held object follows that line rather than the forearm's own turn.
void HandGrip::follow() {
    const ink::Object* b = bone.get();
    const ink::Object* above = b ? b->parent() : nullptr;
    if (!above) return;
    ink::Vec2 joint = b->transform().position().xy();
    ink::Vec2 from = above->transform().position().xy();
    // In the parent's frame, which a turned-round figure mirrors as a whole.
    if (const ink::Transform* p = transform().parent()) {
        joint = p->inverseTransformPoint(joint);
        from = p->inverseTransformPoint(from);
    }
    const ink::Vec2 along = joint - from;
    const ink::Vec2 hand = joint + along * reach;
    const float turn = ink::sim::atan2(along.y, along.x) * kDegrees + 90.0f + angle;
    const ink::Vec3 old = transform().localPosition();
    transform().setLocalPosition({hand.x, hand.y, old.z});
    transform().setLocalEuler({0, 0, turn});
}
