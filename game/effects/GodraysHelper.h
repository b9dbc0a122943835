// Light rays that fade as the camera comes near them: their shape's alpha is
// read off a curve of the camera's distance each frame, so shafts of light
// over the desert glow from afar and thin out round the fight.
#pragma once

#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Object;
class ShapeRenderer;
}  // namespace ink

class GodraysHelper : public ink::Component {
public:
    // Configured: (distance, alpha) points in increasing distance, joined by
    // straight lines and held flat past both ends.
    std::vector<ink::Vec2> intensivityByDistanceToCamera;  // spelling kept: content sets it by this name
    // Taken when first run.
    ink::Ref<ink::Object> cameraTransform;
    ink::Ref<ink::ShapeRenderer> spriteRenderer;

    void onFirstRun() override;
    void onFrame() override;

    // The curve's value at distance d.
    float alphaAt(float d) const;
};
