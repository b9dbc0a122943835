/*
 * Sets the alpha of the object's own shape from its distance to the main camera, once a frame. The
 * first run takes hold of both, and onFrame then measures the distance and looks it up with
 * alphaAt. With no camera the alpha stays as it was.
 */
#include "game/effects/GodraysHelper.h"

#include <cstdio>

#include "engine/log/Log.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Shapes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

INK_COMPONENT(GodraysHelper) {
    c.field("intensivityByDistanceToCamera", &GodraysHelper::intensivityByDistanceToCamera);
}

void GodraysHelper::onFirstRun() {
    if (ink::Camera* cam = ink::Camera::main()) cameraTransform = &cam->object();
    spriteRenderer = object().get<ink::ShapeRenderer>();
}

// An empty curve leaves the shape fully opaque. Between the points (2, 0) and (6, 1), a distance
// of 3 gives 0 + 1 * 1 / 4 = 0.25.
float GodraysHelper::alphaAt(float d) const {
    const auto& k = intensivityByDistanceToCamera;
    if (k.empty()) return 1;
    if (d <= k.front().x) return k.front().y;
    for (std::size_t i = 1; i < k.size(); ++i)
        if (d <= k[i].x) {
            const float span = k[i].x - k[i - 1].x;
            return span > 0 ? k[i - 1].y + (k[i].y - k[i - 1].y) * (d - k[i - 1].x) / span : k[i].y;
        }
    return k.back().y;
}

void GodraysHelper::onFrame() {
    const ink::Object* cam = cameraTransform.get();
    if (!cam) return;
    const ink::Vec3 a = cam->transform().position(), b = transform().position();
    // Depth is left out: only the offset across the picture counts.
    const float d = ink::Vec2{a.x - b.x, a.y - b.y}.length();
    if (ink::ShapeRenderer* r = spriteRenderer.get()) r->color.a = alphaAt(d);
    if (ink::Engine::current().config().dev && ink::Input::keyDown(ink::Key::B)) {
        char line[64];
        std::snprintf(line, sizeof line, "%g", static_cast<double>(d));
        ink::log::info(line);
    }
}
