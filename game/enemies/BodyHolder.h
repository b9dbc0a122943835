// Where a dying enemy's body goes: the dead-body holder of the spawners
// (PullOfDeath), found by the enemy in its scene.
#pragma once

#include "engine/scene/Component.h"

namespace ink {
class Object;
}  // namespace ink

class BodyHolder : public ink::Component {
public:
    // Takes the dying enemy's object off the battleground.
    virtual void GetBody(ink::Object* enemi) = 0;
};
