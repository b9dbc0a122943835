// One-shot particle effects (spell impacts, auras, boss effects): each copy
// goes once its particles have lived out. An effect made of particle
// systems alone goes back to the scene's warm copies of its template for
// the next time it plays, so an effect played again and again copies
// nothing after the first time, and nothing at all once warmed.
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
    // Makes the scene's place for the player, not yet looking it up, so
    // that the first effect of a fight takes no heap.
    void onCreate() override;

    // Every template of `effects`, in order, at `position`.
    void Explosion(ink::Vec3 position);
    ink::Object* Explosion(ink::Vec3 position, ink::Template* particle);
    // Attached to `parent`, at the template's own local placement.
    ink::Object* Explosion(ink::Object* parent, ink::Template* particle);
    // Copies of `particle` made now (as a weapon is taken up, before the
    // fight), so that its first plays copy nothing either.
    static void Warm(ink::Template* particle, int count);

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<SpecialEffect3> _instance{};
        // The lookup's list, with room made with the part (as the helper is
        // created), so that a lookup mid-fight takes no heap.
        std::vector<SpecialEffect3*> lookups = [] {
            std::vector<SpecialEffect3*> v;
            v.reserve(4);
            return v;
        }();
    };
    static constexpr ink::SessionValue<&ScenePart::_instance> _instance{};

private:
    ink::Object* Myinstantiate(ink::Template* particle, ink::Vec3 position);
    ink::Object* Myinstantiate(ink::Template* particle, ink::Object* parent);
    static void destroyWhenLivedOut(ink::Object& copy, const ink::Template& particle);
};
