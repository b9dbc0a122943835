// Keeps a held object (a sword, a lance, a gun) in a figure's hand. The
// object hangs below the figure's root rather than below the bone: templates
// copy the skeleton whole and cannot add children to its bones, and a root
// child keeps its own kinematic body apart from the ragdoll.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Object;
}

class HandGrip : public ink::Component {
public:
    // Configured: the bone that holds the object, the grip point on it in
    // the bone's own space (a forearm's hand is 0.6 m down its length), and
    // the object's angle against the bone, degrees.
    ink::Ref<ink::Object> bone;
    ink::Vec2 grip{0, -0.6f};
    float angle = 0;

    void onFirstRun() override { follow(); }
    void onLateFrame() override { follow(); }

    // Puts the object at the grip point, turned with the bone.
    void follow();
};
