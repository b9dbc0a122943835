// One picture of a scene: the main camera clears and draws the world, the
// overlay cameras draw their layers on top, then the overlay passes (the
// interface canvases).
// Works on any painter, so the same pass feeds the window, the off-screen
// software picture and the null painter.
#pragma once

#include <vector>

namespace ink {

class Scene;
class Painter;
class Drawable;
class Camera;
class ParticleSystem;

class SceneRenderer {
public:
    void draw(Scene& scene, Painter& painter);

private:
    void drawWorld(const Camera& camera, Painter& painter);
    std::vector<Drawable*> drawables_;
    std::vector<Camera*> cameras_;
    std::vector<ParticleSystem*> particles_;
};

}  // namespace ink
