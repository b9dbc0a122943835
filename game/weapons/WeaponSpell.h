// A spell blade that is thrown or dropped and comes back: on activation it
// remembers where it stands and starts to fall; whatever it hits, it is
// back there half a game second later, pointing down and weightless, ready
// for the next cast. The blades of a sword rain are these.
//
// ShovelSpell is the shovel's variant: it wears the player's current blade
// and stays where the cast animation puts it.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"
#include "game/weapons/Spells.h"

namespace ink {
class Body;
class Object;
class Template;
}  // namespace ink

class WeaponSpell : public Spells {
public:
    // Configured: the effect shown where the blade breaks a bridge, and
    // the point it is shown at.
    ink::Template* particle = nullptr;
    ink::Ref<ink::Object> effectPosition;
    // Configured: the own collider is on from the first run, so a falling
    // blade hurts without the clip switching it.
    bool collider_on = false;

    void onCreate() override;
    void onFirstRun() override;
    void onActivate() override;
    void onCollisionEnter(const ink::Collision& collision) override;
    void onAreaEnter(ink::Collider& other) override;

    // What touching `other` does; the shovel does nothing.
    virtual void OnSpellHit(ink::Object& other);
    ink::Routine Comback();  // spelling kept: the game's own name

    static constexpr float kFallGravityScale = 2;
    static constexpr float kReturnDelay = 0.5f;  // game seconds

    // Where the blade returns to: where it stood when last activated.
    ink::Vec3 parentpos{};

private:
    ink::Ref<ink::Body> body;
};

class ShovelSpell : public WeaponSpell {
public:
    void onFirstRun() override;
    // Only puts on the player's blade: no return point, no fall.
    void onActivate() override { GetSprite(); }
    void OnSpellHit(ink::Object&) override {}
    void CheckStunning() override {}

    // The look of the blade of the player's melee weapon.
    void GetSprite();
};
