#include "engine/render/SceneRenderer.h"

#include <algorithm>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Overlay.h"
#include "engine/render/Painter.h"
#include "engine/scene/Scene.h"

namespace ink {

void SceneRenderer::draw(Scene& scene, Painter& painter) {
    const Vec2 size = painter.size();
    if (size.y > 0) Camera::aspect = size.x / size.y;
    Overlay::fitAll(size);

    drawables_.clear();
    scene.findAll(drawables_);
    cameras_.clear();
    scene.findAll(cameras_);
    // Once for every camera that draws them.
    particles_.clear();
    scene.findAll(particles_);

    Camera* main = Camera::main();
    painter.clear(main ? main->background : Color{0.93f, 0.92f, 0.88f, 1});
    if (main) drawWorld(*main, painter);

    std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras_)
        if (c->overlay && c->isActiveAndEnabled()) drawWorld(*c, painter);

    for (Overlay* o : Overlay::all()) o->draw(scene, painter);
}

void SceneRenderer::drawWorld(const Camera& camera, Painter& painter) {
    View view;
    view.camera = &camera;
    view.pictureSize = painter.size();
    view.center = camera.transform().position().xy();
    view.pixelsPerUnit = camera.pixelsPerUnit(view.pictureSize.y);
    if (view.pixelsPerUnit <= 0) return;
    visible_.clear();
    for (Drawable* d : drawables_)
        if (d->isActiveAndEnabled() && camera.drawsLayer(d->object().layer())) visible_.push_back(d);
    std::stable_sort(visible_.begin(), visible_.end(),
                     [](const Drawable* a, const Drawable* b) { return a->sortingOrder < b->sortingOrder; });
    for (const Drawable* d : visible_) {
        if (d->opacity <= 0) continue;
        painter.setLook({d->flash, d->opacity});
        if (d->parallax == Vec2{1, 1})
            d->draw(painter, view);
        else
            d->draw(painter, d->viewFor(view));
    }
    painter.setLook({});
    // Effects go over the figures they splash.
    for (const ParticleSystem* ps : particles_) {
        if (ps->hidden || !ps->isActiveAndEnabled() || !camera.drawsLayer(ps->object().layer())) continue;
        for (const Particle& p : ps->particles())
            painter.circle(view.toPixels(p.position), p.size * 0.5f * view.pixelsPerUnit, p.color);
    }
}

}  // namespace ink
