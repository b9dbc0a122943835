// A group of objects filmed together: each entry is an object, a weight
// (0 leaves it out) and a radius kept in view around it.
#pragma once

#include <vector>

#include "engine/content/Fields.h"
#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {

class Object;

class TargetGroup : public Component {
public:
    struct Target {
        Ref<Object> target;
        float weight = 1;
        float radius = 1;
        bool operator==(const Target&) const = default;
    };
    std::vector<Target> targets;

    // The box holding every weighted target's circle; false when no entry
    // is weighted and alive.
    bool bounds(Vec2& min, Vec2& max) const;
    // Weighted average of the targets' positions (the object's own position
    // when the group is empty).
    Vec2 center() const;
};

void readValue(const Data& d, TargetGroup::Target& out, LoadContext& ctx);
void remapValue(TargetGroup::Target& t, const CloneMap& map);

}  // namespace ink
