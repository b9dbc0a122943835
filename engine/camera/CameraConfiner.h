// Keeps a virtual camera's view inside a bounding shape: the bounds of a
// collider's object (a level's "Cam Collider"), or explicit bounds.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {

class Object;

class CameraConfiner : public Component {
public:
    Ref<Object> boundingShape;
    // Used when no bounding shape is set.
    Vec2 boundsMin{-1e6f, -1e6f};
    Vec2 boundsMax{1e6f, 1e6f};

    bool bounds(Vec2& min, Vec2& max) const;
    // The nearest view centre whose view (half height `size`, the camera's
    // aspect) fits the bounds; centred where the view is larger than them.
    Vec2 confine(Vec2 center, float size) const;

    // How a shape's bounds are found: the physics colliders on the object
    // when physics provides this hook, else its drawn box.
    using BoundsOf = bool (*)(const Object&, Vec2& min, Vec2& max);
    static BoundsOf colliderBounds;
};

}  // namespace ink
