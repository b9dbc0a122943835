#include "engine/render/SceneRenderer.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Painter.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#if INK_RENDER_PARTICLES
#include "engine/particles/ParticleSystem.h"
#endif

namespace ink {

void SceneRenderer::draw(Scene& scene, Painter& painter) {
    const Vec2 size = painter.size();
    if (size.y > 0) Camera::aspect = size.x / size.y;
    RectTransform::fitCanvasToScreen(static_cast<int>(size.x), static_cast<int>(size.y));

    drawables_.clear();
    scene.findAll(drawables_);
    cameras_.clear();
    scene.findAll(cameras_);

    Camera* main = Camera::main();
    painter.clear(main ? main->background : Color{0.93f, 0.92f, 0.88f, 1});
    if (main) drawWorld(*main, painter);

    std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    for (Camera* c : cameras_)
        if (c->overlay && c->isActiveAndEnabled()) drawWorld(*c, painter);

    for (const auto& root : scene.roots()) drawCanvas(*root, painter);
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
    for (const Drawable* d : visible_) d->draw(painter, view);
#if INK_RENDER_PARTICLES
    // Effects go over the figures they splash.
    particles_.clear();
    Engine::current().scene().findAll(particles_);
    for (const ParticleSystem* ps : particles_) {
        if (!ps->isActiveAndEnabled() || !camera.drawsLayer(ps->object().layer())) continue;
        for (const Particle& p : ps->particles())
            painter.circle(view.toPixels(p.position), p.size * 0.5f * view.pixelsPerUnit, p.color);
    }
#endif
}

namespace {
float tintOf(const Object& o) {
    if (const auto* b = o.get<Button>()) return b->tint();
    if (const auto* h = o.get<HoldButton>()) return h->tint();
    return 1;
}
}  // namespace

void SceneRenderer::drawCanvas(Object& o, Painter& painter) {
    if (!o.activeSelf()) return;
    if (const RectTransform* rt = o.get<RectTransform>(); rt && rt->isActiveAndEnabled()) {
        const float s = RectTransform::canvasScale;
        const float screenH = painter.size().y;
        const Rect r = rt->canvasRect();
        // Canvas y grows upwards, pixels downwards.
        const Vec2 topLeft{r.x * s, screenH - (r.y + r.height) * s};
        const Vec2 boxSize{r.width * s, r.height * s};
        if (const Image* img = o.get<Image>(); img && img->isActiveAndEnabled()) {
            const float t = tintOf(o);
            Color c{img->color.r * t, img->color.g * t, img->color.b * t, img->color.a};
            const float fill = clamp01(img->fillAmount);
            if (c.a > 0 && fill > 0) {
                Vec2 tl = topLeft, sz = boxSize;
                if (img->fillMethod == Image::Fill::Horizontal) {
                    sz.x *= fill;
                } else {
                    sz.y *= fill;
                    tl.y += boxSize.y - sz.y;
                }
                if (img->shape == Image::Shape::Ellipse)
                    painter.ellipse(tl + sz * 0.5f, sz * 0.5f, c);
                else
                    painter.rect(tl, sz, c);
            }
        }
        if (const Text* txt = o.get<Text>(); txt && txt->isActiveAndEnabled() && !txt->text.empty())
            painter.text(txt->text, topLeft, boxSize, txt->fontSize * s, txt->color,
                         txt->alignment == Text::Align::Left ? -1 : txt->alignment == Text::Align::Right ? 1 : 0);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) drawCanvas(*o.child(i), painter);
}

}  // namespace ink
