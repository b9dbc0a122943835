// Blood on bodies: bursts where a blow lands, simple splatters on contacts,
// flows from the parts of a ragdoll. Every copy comes from the pool and goes
// back to it after three seconds.
#pragma once

#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"
#include "game/effects/BloodType.h"

namespace ink {
class Object;
class Template;
}  // namespace ink

class ColorBloodHolder;

class Blood : public ink::Component {
public:
    // Configured. The colour sets the player chooses from: the stored choice
    // recolours the templates below when the scene starts.
    ColorBloodHolder* colorBlood = nullptr;
    std::vector<ink::Template*> bloodsBurst;
    std::vector<ink::Template*> bloodsSimple;
    std::vector<ink::Template*> bloodsFlows;
    // Configured: copies of each template of the list above made in the pool
    // when the scene starts, as many as a fight keeps out at once.
    int burstCopies = 0;
    int simpleCopies = 0;
    int flowCopies = 0;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<Blood> instance{};
    };
    // Registered when first run.
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};

    // A burst (type Burst) or a flow (any other type) under `parent` at
    // `position`, turned angleZ degrees. Nothing without a Blood in the scene.
    static ink::Object* Spawn(ink::Object* parent, ink::Vec3 position, float angleZ, BloodType type = BloodType::Burst);
    // A simple splatter, unturned.
    static ink::Object* Spawn(ink::Object* parent, ink::Vec3 position);

    // Seconds a blood copy stays out before the pool takes it back.
    static constexpr float kLifetime = 3;

    void onFirstRun() override;

private:
    static ink::Object* spawnFrom(const std::vector<ink::Template*>& list, const char* listName, ink::Object* parent,
                                  ink::Vec3 position, float angleZ);
};
