/*
 * Chooses the camera that draws the world and converts between world units and picture pixels.
 * Cameras join the roster in running() while active, through the registration at the end, and
 * main() chooses among its members. Both conversions take their scale from pixelsPerUnit() and
 * centre on the camera's position.
 */
#include "engine/render/Camera.h"

#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneRoster.h"

namespace ink {

float Camera::aspect = 16.0f / 9.0f;

SceneRoster<Camera>& Camera::running() {
    static SceneRoster<Camera> roster([](const Component& c) { return static_cast<const Camera&>(c).depth; });
    return roster;
}

Camera* Camera::main() {
    Engine* e = Engine::currentOrNull();
    if (!e) return nullptr;
    Scene& scene = e->scene();
    // Kept between calls to reuse its memory, hence the clear.
    static std::vector<Camera*> cameras;
    cameras.clear();
    running().members(scene, cameras);
    // The roster goes by depth first; this choice goes by scene order alone.
    Camera* named = nullptr;
    Camera* first = nullptr;
    std::uint64_t namedRank = 0, firstRank = 0;
    for (Camera* c : cameras) {
        if (!c->isActiveAndEnabled() || c->overlay) continue;
        const std::uint64_t rank = scene.order().rank(c->object());
        if (!first || rank < firstRank) first = c, firstRank = rank;
        if (c->object().name() == "Main Camera" && (!named || rank < namedRank)) named = c, namedRank = rank;
    }
    return named ? named : first;
}

float Camera::pixelsPerUnit(float pictureHeight) const {
    // A size of 5 in a picture 1080 tall gives 1080 / 10 = 108; a size near zero gives 0 instead
    // of a huge scale.
    return orthographicSize > 1e-4f ? pictureHeight / (2 * orthographicSize) : 0;
}

Vec2 Camera::worldToPixels(Vec2 w, Vec2 size) const {
    const Vec2 c = transform().position().xy();
    const float ppu = pixelsPerUnit(size.y);
    // Pixel y grows downwards: at 108 pixels per unit in a 1920x1080 picture, (1, 2) seen from the
    // origin lands on (1068, 324).
    return {(w.x - c.x) * ppu + size.x * 0.5f, size.y * 0.5f - (w.y - c.y) * ppu};
}

Vec2 Camera::pixelsToWorld(Vec2 p, Vec2 size) const {
    const Vec2 c = transform().position().xy();
    const float ppu = pixelsPerUnit(size.y);
    // Without a scale there is nothing to divide by, so each pixel maps to the centre.
    if (ppu <= 0) return c;
    return {c.x + (p.x - size.x * 0.5f) / ppu, c.y + (size.y * 0.5f - p.y) / ppu};
}

INK_COMPONENT(Camera) {
    c.whileActive([](Camera& k) { Camera::running().join(k); }, [](Camera& k) { Camera::running().leave(k); });
    c.field("orthographicSize", &Camera::orthographicSize);
    c.field("background", &Camera::background);
    c.field("cullingMask", &Camera::cullingMask);
    c.field("overlay", &Camera::overlay);
    c.field("depth", &Camera::depth);
}

}  // namespace ink
