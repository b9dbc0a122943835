// Anything that dies when its Stats run out of health: the enemies and the
// bosses. Stats finds it on its own object and hands it the direction the
// body is thrown in (zero for an ordinary kill).
#pragma once

#include "engine/math/Vec.h"

class IDestroyable {
public:
    virtual ~IDestroyable() = default;
    virtual void Destroy(ink::Vec3 direction) = 0;
};
