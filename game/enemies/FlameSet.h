// The particle systems a burning figure carries below it, put out when it
// dies so that no flame goes on burning over the corpse.
#pragma once

#include <vector>

#include "engine/scene/Handle.h"

namespace ink {
class Object;
class ParticleSystem;
}  // namespace ink

struct FlameSet {
    std::vector<ink::Ref<ink::ParticleSystem>> flame;

    void take(ink::Object& figure);
    void putOut();
};
