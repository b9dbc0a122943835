// The interface's canvases drawn over the world: every active rectangle in
// drawing order (engine/ui/DrawOrder.h), each with its image and then its
// label. Added to the drawing's overlay passes when this module
// is linked in.
#include "engine/render/Overlay.h"
#include "engine/render/Painter.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ink {
namespace {

float tintOf(const Object& o) {
    if (const auto* b = o.get<Button>()) return b->tint();
    if (const auto* h = o.get<HoldButton>()) return h->tint();
    return 1;
}

void drawOne(Object& o, Painter& painter) {
    if (const RectTransform* rt = o.get<RectTransform>(); rt && rt->isActiveAndEnabled()) {
        const float s = RectTransform::canvasScale;
        const Rect r = rt->canvasRect();
        // Canvas y grows upwards, pixels downwards.
        const Vec2 topLeft{r.x * s, painter.size().y - (r.y + r.height) * s};
        const Vec2 boxSize{r.width * s, r.height * s};
        if (const Image* img = o.get<Image>(); img && img->isActiveAndEnabled())
            img->draw(painter, topLeft, boxSize, tintOf(o));
        if (const Text* txt = o.get<Text>(); txt && txt->isActiveAndEnabled()) txt->draw(painter, topLeft, boxSize, s);
    }
}

class CanvasOverlay final : public Overlay {
public:
    CanvasOverlay() { Overlay::add(*this); }
    void fitPicture(Vec2 pixels) override {
        RectTransform::fitCanvasToScreen(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
    }
    void draw(Scene& scene, Painter& painter) override {
        forEachInDrawOrder(scene, [&painter](Object& o) { drawOne(o, painter); });
    }
};

CanvasOverlay g_canvasOverlay;

}  // namespace
}  // namespace ink
