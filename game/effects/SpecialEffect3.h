// One-shot particle effects (spell impacts, auras, boss effects): each copy
// is destroyed once its particles have lived out.
#pragma once

#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"

namespace ink {
class Object;
class Template;
}  // namespace ink

class SpecialEffect3 : public ink::Component {
public:
    // Configured: the set that Explosion(position) plays.
    std::vector<ink::Template*> effects;

    // The scene's effect player, looked up on first use; nullptr (and an
    // error) when the scene has none. Callers skip their effect then.
    static SpecialEffect3* Instance();

    // Every template of `effects`, in order, at `position`.
    void Explosion(ink::Vec3 position);
    ink::Object* Explosion(ink::Vec3 position, ink::Template* particle);
    // Attached to `parent`, at the template's own local placement.
    ink::Object* Explosion(ink::Object* parent, ink::Template* particle);

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<SpecialEffect3> _instance{};
    };
    static constexpr ink::SessionValue<&ScenePart::_instance> _instance{};

private:
    ink::Object* Myinstantiate(ink::Template* particle, ink::Vec3 position);
    ink::Object* Myinstantiate(ink::Template* particle, ink::Object* parent);
    static void destroyWhenLivedOut(ink::Object& copy, const ink::Template& particle);
};
