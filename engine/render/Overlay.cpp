#include "engine/render/Overlay.h"

namespace ink {
namespace {
// A function's static, so passes added from other modules' static
// initialisers find it built whatever the order of initialisation.
std::vector<Overlay*>& overlays() {
    static std::vector<Overlay*> list;
    return list;
}
}  // namespace

void Overlay::add(Overlay& overlay) { overlays().push_back(&overlay); }
const std::vector<Overlay*>& Overlay::all() { return overlays(); }

void Overlay::fitAll(Vec2 pixels) {
    for (Overlay* o : overlays()) o->fitPicture(pixels);
}

}  // namespace ink
