#include "engine/render/Drawable.h"

#include "engine/scene/Registry.h"
#include "engine/scene/SceneRoster.h"

namespace ink {

SceneRoster<Drawable>& Drawable::running() {
    static SceneRoster<Drawable> roster(
        [](const Component& c) { return static_cast<const Drawable&>(c).sortingOrder; });
    return roster;
}

// Every drawing's place in the drawing order and its parallax, named once
// here for all of them.
INK_COMPONENT(Drawable) {
    c.field("sortingOrder", &Drawable::sortingOrder);
    c.field("parallax", &Drawable::parallax);
    c.whileActive([](Drawable& d) { Drawable::running().join(d); }, [](Drawable& d) { Drawable::running().leave(d); });
}

}  // namespace ink
