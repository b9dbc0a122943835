// Holds what a weapon's spell move works with: an animation controller and
// the spell object. Content reads it; it has no behaviour.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Animator;
class Object;
}  // namespace ink

class WeaponCluster : public ink::Component {
public:
    ink::Ref<ink::Animator> animator;
    ink::Ref<ink::Object> Spell;
};
