/*
 * Gathers a figure's particle systems and stops them on request; take must come first, or putOut
 * has nothing to stop.
 */
#include "game/enemies/FlameSet.h"

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Object.h"

void FlameSet::take(ink::Object& figure) {
    std::vector<ink::ParticleSystem*> found;
    figure.getAllInChildren<ink::ParticleSystem>(found, true);
    flame.assign(found.begin(), found.end());
}

void FlameSet::putOut() {
    for (auto& f : flame)
        if (ink::ParticleSystem* p = f.get()) p->stop();
}
