// The order the interface is drawn in, which is also the order it is hit
// in (the last object drawn under a point is the one on top): every active
// object depth first in child order, with each panel of a layer above 0
// (RectTransform::layer) lifted out of the tree and drawn, with its
// subtree, after everything of a lower layer.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace ink {

namespace draw_order {

// Layered panels waiting for their turn during one walk. A walk holds no
// other state, so it allocates nothing once this has room for the most
// panels a scene lifts at once.
std::vector<std::pair<Object*, int>>& pending();

inline int layerOf(const Object& o) {
    const RectTransform* rt = o.get<RectTransform>();
    return rt ? rt->layer : 0;
}

template <class Visit>
void walk(Object& o, Object* start, Visit& visit) {
    if (!o.activeSelf()) return;
    if (&o != start)
        if (const int layer = layerOf(o); layer > 0) {
            pending().emplace_back(&o, layer);
            return;
        }
    visit(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), start, visit);
}

}  // namespace draw_order

// Calls `visit(object)` for every active object of the scene in drawing
// order; a visit must not add or remove objects.
template <class Visit>
void forEachInDrawOrder(Scene& scene, Visit&& visit) {
    auto& pending = draw_order::pending();
    pending.clear();
    for (const auto& root : scene.roots()) draw_order::walk(*root, nullptr, visit);
    while (!pending.empty()) {
        // The lowest layer next; of equal ones the first found, which keeps
        // tree order among them.
        std::size_t next = 0;
        for (std::size_t i = 1; i < pending.size(); ++i)
            if (pending[i].second < pending[next].second) next = i;
        Object* panel = pending[next].first;
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(next));
        draw_order::walk(*panel, panel, visit);
    }
}

}  // namespace ink
