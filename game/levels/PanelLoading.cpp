/*
 * Hides the tips and then shows one picked at random, once, when the panel first runs.
 */
#include "game/levels/PanelLoading.h"

#include "engine/random/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

INK_COMPONENT(PanelLoading) { c.field("holderTolltips", &PanelLoading::holderTolltips); }

void PanelLoading::onFirstRun() {
    ink::Object* holder = holderTolltips.get();
    // Without children, last would be -1 and there would be nothing to pick.
    if (!holder || holder->childCount() == 0) return;
    for (std::size_t i = 0; i < holder->childCount(); ++i) holder->child(i)->setActive(false);
    const int last = static_cast<int>(holder->childCount()) - 1;
    holder->child(static_cast<std::size_t>(ink::random().range(0, last)))->setActive(true);
}
