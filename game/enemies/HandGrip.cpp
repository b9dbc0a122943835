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

void HandGrip::onFirstRun() {
    if (const ink::Object* b = bone.get()) {
        static_cast<ink::Vec2&>(rest_) = b->transform().localPosition().xy();
        known_ = true;
    }
    follow();
}

// The hand is where the figure draws it: a forearm, a bone without
// children, is drawn on past its joint in its own frame, the way it lay from
// the bone above at rest; the held object turns with the forearm.
void HandGrip::follow() {
    const ink::Object* b = bone.get();
    if (!b || !b->parent()) return;
    if (!known_) {
        static_cast<ink::Vec2&>(rest_) = b->transform().localPosition().xy();
        known_ = true;
    }
    // The joint is where the bone's parent puts it; only the plane is
    // wanted, so no depth is summed.
    ink::Vec2 joint = b->parent()->transform().worldMatrix().apply(b->transform().localPosition().xy());
    ink::Vec2 hand = b->transform().transformPoint(ink::Vec2(rest_) * reach);
    // In the parent's frame, which a turned-round figure mirrors as a whole.
    if (const ink::Transform* p = transform().parent()) {
        const ink::Affine2 toParent = p->worldMatrix().inverse();
        joint = toParent.apply(joint);
        hand = toParent.apply(hand);
    }
    const ink::Vec2 along = hand - joint;
    const float turn = ink::sim::atan2(along.y, along.x) * kDegrees + 90.0f + angle;
    const ink::Vec3 old = transform().localPosition();
    transform().setLocalPosition({hand.x, hand.y, old.z});
    transform().setLocalEuler({0, 0, turn});
}
