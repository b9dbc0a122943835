#include "engine/render/Camera.h"

#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"

namespace ink {

float Camera::aspect = 16.0f / 9.0f;

Camera* Camera::main() {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    if (Object* o = e->scene().find("Main Camera"))
        if (auto* c = o->get<Camera>(); c && c->isActiveAndEnabled() && !c->overlay) return c;
    std::vector<Camera*> all;
    e->scene().findAll(all);
    for (Camera* c : all)
        if (c->isActiveAndEnabled() && !c->overlay) return c;
    return nullptr;
}

float Camera::pixelsPerUnit(float pictureHeight) const {
    return orthographicSize > 1e-4f ? pictureHeight / (2 * orthographicSize) : 0;
}

Vec2 Camera::worldToPixels(Vec2 w, Vec2 size) const {
    const Vec2 c = transform().position().xy();
    const float ppu = pixelsPerUnit(size.y);
    return {(w.x - c.x) * ppu + size.x * 0.5f, size.y * 0.5f - (w.y - c.y) * ppu};
}

Vec2 Camera::pixelsToWorld(Vec2 p, Vec2 size) const {
    const Vec2 c = transform().position().xy();
    const float ppu = pixelsPerUnit(size.y);
    if (ppu <= 0) return c;
    return {c.x + (p.x - size.x * 0.5f) / ppu, c.y + (size.y * 0.5f - p.y) / ppu};
}

INK_COMPONENT(Camera) {
    c.field("orthographicSize", &Camera::orthographicSize);
    c.field("background", &Camera::background);
    c.field("cullingMask", &Camera::cullingMask);
    c.field("overlay", &Camera::overlay);
    c.field("depth", &Camera::depth);
}

}  // namespace ink
