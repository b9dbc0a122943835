/*
 * Paints one picture of a scene in a fixed order: background, main camera, overlay cameras,
 * overlay passes, each over what came before. draw() gathers the drawables, cameras and particle
 * systems once into lists whose memory is reused, and drawWorld() walks the drawables and
 * particles for each camera, skipping what is hidden or on a layer the camera does not draw.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Overlay.h"
#include "engine/render/Painter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRoster.h"

namespace ink {

void SceneRenderer::draw(Scene& scene, Painter& painter) {
    const Vec2 size = painter.size();
    // 1280 by 720 gives 1.78; a picture with no height leaves the last value standing.
    if (size.y > 0) Camera::aspect = size.x / size.y;
    Overlay::fitAll(size);

    // Kept in order by the rosters, so a frame walks no scene.
    drawables_.clear();
    Drawable::running().members(scene, drawables_);
    cameras_.clear();
    Camera::running().members(scene, cameras_);
    // Once for every camera that draws them.
    particles_.clear();
    ParticleSystem::running().members(scene, particles_);

    Camera* main = Camera::main();
    painter.clear(main ? main->background : Color{0.93f, 0.92f, 0.88f, 1});
    if (main) drawWorld(*main, painter);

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
    // Drawing code divides by this scale, as Silhouette does to find its copies.
    if (view.pixelsPerUnit <= 0) return;
    for (const Drawable* d : drawables_) {
        if (d->opacity <= 0 || !d->isActiveAndEnabled() || !camera.drawsLayer(d->object().layer())) continue;
        painter.setLook({d->flash, d->opacity});
        if (d->parallax == Vec2{1, 1})
            d->draw(painter, view);
        else
            d->draw(painter, d->viewFor(view));
    }
    // Back to the plain look, or the last drawable's flash and opacity would carry over to the
    // particles and later passes.
    painter.setLook({});
    // Effects go over the figures they splash.
    for (const ParticleSystem* ps : particles_) {
        if (ps->hidden || !ps->isActiveAndEnabled() || !camera.drawsLayer(ps->object().layer())) continue;
        // A particle's size is its width: 0.2 at 100 pixels per unit is a radius of 10.
        for (const Particle& p : ps->particles())
            painter.circle(view.toPixels(p.position), p.size * 0.5f * view.pixelsPerUnit, p.color);
    }
}

}  // namespace ink
