#include "game/effects/Blood.h"

#include <string>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/random/Random.h"
#include "engine/scene/Registry.h"
#include "game/core/Comfort.h"
#include "game/core/PoolObjects.h"
#include "game/effects/ColorBloodHolder.h"
#include "game/effects/PanelChangeColorBlood.h"

namespace {
// More ready copies than this per template is a slip of the keyboard.
constexpr int kMostCopies = 1000;

void warm(const std::vector<ink::Template*>& list, int copies) {
    for (ink::Template* tpl : list) PoolObjects::Warm(tpl, copies);
}
}  // namespace

INK_COMPONENT(Blood) {
    c.field("bloodsBurst", &Blood::bloodsBurst);
    c.field("bloodsSimple", &Blood::bloodsSimple);
    c.field("bloodsFlows", &Blood::bloodsFlows);
    c.field("colorBlood", &Blood::colorBlood);
    c.field("burstCopies", &Blood::burstCopies).range(0, kMostCopies);
    c.field("simpleCopies", &Blood::simpleCopies).range(0, kMostCopies);
    c.field("flowCopies", &Blood::flowCopies).range(0, kMostCopies);
}

void Blood::onFirstRun() {
    instance = this;
    // The colours chosen in an earlier run, or in the menu before this map.
    std::vector<ink::Template*> all(bloodsBurst);
    all.insert(all.end(), bloodsSimple.begin(), bloodsSimple.end());
    all.insert(all.end(), bloodsFlows.begin(), bloodsFlows.end());
    PanelChangeColorBlood::ApplyStoredChoice(all, colorBlood);
    // Copied only now, so that the copies take the colours just chosen.
    warm(bloodsBurst, burstCopies);
    warm(bloodsSimple, simpleCopies);
    warm(bloodsFlows, flowCopies);
}

ink::Object* Blood::Spawn(ink::Object* parent, ink::Vec3 position, float angleZ, BloodType type) {
    Blood* b = instance.get();
    if (!b) return nullptr;
    // Only a burst is a burst: every other kind flows.
    if (type == BloodType::Burst) return spawnFrom(b->bloodsBurst, "bloodsBurst", parent, position, angleZ);
    return spawnFrom(b->bloodsFlows, "bloodsFlows", parent, position, angleZ);
}

ink::Object* Blood::Spawn(ink::Object* parent, ink::Vec3 position) {
    Blood* b = instance.get();
    if (!b) return nullptr;
    return spawnFrom(b->bloodsSimple, "bloodsSimple", parent, position, 0);
}

ink::Object* Blood::spawnFrom(const std::vector<ink::Template*>& list, const char* listName, ink::Object* parent,
                              ink::Vec3 position, float angleZ) {
    if (list.empty()) {
        ink::log::error(std::string("Blood: ") + listName + " is empty");
        return nullptr;
    }
    ink::Template* tpl = list[ink::random().index(list.size())];
    if (!tpl) return nullptr;
    ink::Object* copy = PoolObjects::Spawn(tpl, parent, position, angleZ, kLifetime);
    // Spawned and run either way: turning blood off changes only the picture.
    if (copy)
        if (auto* ps = copy->get<ink::ParticleSystem>()) ps->hidden = !Comfort::BloodDrawn();
    return copy;
}
