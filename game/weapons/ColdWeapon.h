// The player's melee weapon: a child of the figure's hand with a collider
// tagged "weapon" that the attack clips switch on. It arms the third strike
// of the combo as a stunning one while the rage meter allows it, gains
// experience from kills, plays the slow-motion close-up when the item
// evolves, and drops its blade when the player dies.
//
// The object's children: 0 the blade (a shape renderer); a weapon that can
// be dropped has exactly four, child 3 the inactive copy that falls.
#pragma once

#include <functional>

#include "engine/scene/RunState.h"
#include "engine/time/Clock.h"
#include "game/core/EventKey.h"
#include "game/weapons/Weapon.h"

namespace ink {
class Animator;
class Object;
class ParticleSystem;
class ShapeRenderer;
}  // namespace ink
namespace Items {
class Weapon;
}  // namespace Items
struct WeaponSprite;
class Wearer;

class ColdWeapon : public Weapon {
public:
    // Set by the player at its creation. Unset, the player is the nearest
    // Player above the weapon.
    std::function<Wearer*()> GetPlayer;
    // "Effect Evolution Weapon": child 0 the close-up camera, child 1 → 0
    // the overlay image, 1 → 0 → 0 the level-up text, 1 → 1 the sparks.
    ink::Ref<ink::Object> effect;
    ink::Ref<ink::Object> hud;
    ink::Ref<ink::ParticleSystem> sparks;
    ink::Ref<ink::Animator> animatorPlayer;
    float oldTimeScale = 1;
    float oldFixedDeltaTime = 0.02f;

    ColdWeapon() = default;

    void onFirstRun() override;
    void onDeactivate() override;
    // The clip switches the blade's collider on during the frame's animation,
    // and the next physics step may already register its hit, before any
    // frame callback runs. The flag is therefore set (and cleared) at every
    // step too, ahead of the world's step, so that a hit always reads the
    // strike it belongs to: the third strike stuns at its first touch, and a
    // first strike after it never carries its stun.
    void onPhysicsStep() override { CheckAttack(); }
    void onFrame() override { CheckAttack(); }

    void AddWeaponExp(EnemyDestroyedEventData eded);
    // nullptr hides the blade.
    void SetWeaponSprite(const WeaponSprite* sprite) override;
    const WeaponSprite* GetWeaponSprite() const { return sprite_; }
    ink::Routine PlayEffect(Items::Weapon* w);
    void CheckAttack();
    void OnPlayerDestroy();

    Wearer* player() const;
    bool effectPlaying() const { return live_.effectHeld; }

private:
    void evolutionProcess(Items::Weapon* w);
    // The item's stage takes over the player: damage base, item and the
    // stage's controller.
    void equipStage(Items::Weapon* w);
    ink::ShapeRenderer* blade() const;
    // Puts back everything the close-up changed; safe to call twice, and
    // called on deactivation so an interrupted effect leaves no slow time,
    // raised camera or hidden HUD behind.
    void endEffect();

    const WeaponSprite* sprite_ = nullptr;
    // The close-up in progress: a copy takes the configuration, not a
    // running effect.
    struct Live {
        ink::RoutineHandle effectRoutine;
        ink::Clock::RequestId timeRequest = 0;
        bool effectHeld = false;
        float sparksSpeed = 1;
        bool sparksBoosted = false;
    };
    ink::RunState<Live> live_;
};
