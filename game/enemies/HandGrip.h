// Keeps a held object (a sword, a lance, a gun) in a figure's hand. The
// object hangs below the figure's root rather than below the bone: templates
// copy the skeleton whole and cannot add children to its bones, and a root
// child keeps its own kinematic body apart from the ragdoll.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/RunState.h"

namespace ink {
class Object;
}

class HandGrip : public ink::Component {
public:
    // Configured: the bone that holds the object (a forearm), how far past
    // its joint the hand is as a share of the bone above it, and the
    // object's angle against the arm, degrees.
    ink::Ref<ink::Object> bone;
    float reach = 1;
    float angle = 0;

    void onFirstRun() override;
    void onLateFrame() override { follow(); }

    // Puts the object at the hand, turned along the arm.
    void follow();

private:
    // The hand in the bone's own frame at rest: the bone's offset from the
    // one above it, as the figure draws the forearm on.
    ink::RunState<ink::Vec2> rest_;
    ink::RunState<bool> known_;
};
