// The player's fighter: standing on the ground, walking, turning, jumping,
// being pushed and frozen; and fighting: the combo, the air attack and the
// spell moves, health with armor, regeneration, potions and death, the stun,
// and slow motion on a kill. Walking shifts the transform directly each
// frame; jumps and shoves are impulses on the body, and gravity brings it
// down. The animations drive most of the fight: the code turns the attack
// button into combo parameters and the clips call back (effects, sounds,
// shakes, immunity, damage reset) at their own moments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Clock.h"
#include "engine/time/Routine.h"
#include "game/items/Wearer.h"

namespace ink {
class Animator;
class AudioClip;
class Body;
class Collider;
class Object;
class RuntimeController;
class Template;
class VirtualCamera;
}  // namespace ink

class ColdWeapon;
class EnemyDestroyedEventData;
class EquipmentPreset;
class PlayerInput;
class Stats;

class Player : public Wearer {
public:
    // Configured.
    float maxSpeed = 10;   // world units per second at full deflection
    float jumpForce = 40;  // upward impulse per unit of body mass
    bool blockMoveInAir = false;
    ink::LayerMask whatIsGround = ink::LayerMask::none();
    bool isMove = false;
    bool flip_on = false;

    // Jump lock, renewed every frame from isMove.
    bool groundeded_Action = false;  // spelling kept: the game's own name
    ink::Ref<ink::Object> GroundCheck;
    bool grounded = false;
    bool FacingRight = true;
    ink::Vec3 v_faceRight{0, 0, 0};
    ink::Vec3 v_faceLeft{0, 180, 0};
    bool isStun = false;

    static constexpr float k_GroundedRadius = 0.2f;
    // The living enemies' layer. Their roots are solid to the player, so a
    // figure that comes down on their heads would stand there, not grounded,
    // unable to walk, jump or reach them with the blade.
    static constexpr int k_EnemyLayer = 12;
    static constexpr float k_FeetWidth = 0.8f;  // the figure's width

    // Configured (combat).
    EquipmentPreset* equipment = nullptr;
    ink::RuntimeController* animatorDeath = nullptr;
    ink::RuntimeController* animatorOverrideController = nullptr;
    ink::Ref<ColdWeapon> currentWeapon;
    bool Effects_on = false;
    ink::Ref<ink::Object> labelStun;

    ink::Ref<ink::Object> Effects;
    // The attack control is held (written through Action).
    bool attack = false;
    bool hit1 = false, hit2 = false, hit3 = false;
    // An air attack was made since the figure last stood on the ground.
    bool AirAttack = false;
    float currentHealthPoints = 0;
    ink::Ref<Stats> stats;
    // The controller's name: the prefix of the clip names.
    std::string animatorName;
    int weaponSpellHash = 0, Spell1Hash = 0, Spell2Hash = 0;
    ink::Ref<ink::VirtualCamera> vcamNoise;
    float iterator = 0;
    bool slowmoEnabled = false;

    void onCreate() override;
    void onFirstRun() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onDeactivate() override;

    // Combat.
    void Action(bool value) { attack = value; }
    void AiraAttack();  // spelling kept: an operation called by this name
    void SpecialHit(const std::string& hit);
    void AddHp(float percent) override;
    void Damage(float damage);
    void PlayerDestroy();
    void OnEnemyDestroy(const EnemyDestroyedEventData& eded);
    void GetExp(const EnemyDestroyedEventData& eded);
    ink::Routine ClinkCoins();
    void Stun(float timeStun);
    void NormalTimeScale();
    EquipmentPreset* GetEquipment() const { return equipment; }
    // The first clip of the current state, or "".
    const std::string& CurrentClip() const;
    // Dead since the first PlayerDestroy; nothing brings it back.
    bool isDead() const { return dead_; }

    // Called by the clips.
    void CameraShakeOn(float time);
    void CameraShakeOff();
    void Effect(ink::Template* ps);
    void WeaponAuraEffect(ink::Template* z);
    void PlayerAuraEffect(ink::Template* z);
    void DamageReset();
    void PlayWeaponSound(float pitch);
    void PlayWeaponSpellSound();
    void PlaySondEffectInAnimation(ink::AudioClip* clip);  // spelling kept: an operation called by this name
    void AbsoluteImmunity(int enabled);
    void ChangeWeaponLayer(int layer);

    void Move(float speed);
    void Jump(float speedAxisX);
    void Jump();
    void Flip();
    void ForbidMove();
    void AnimationPhysicsSwich();  // spelling kept: an operation called by this name
    void Freeze(int f);
    void Blowing(float sign);

    ink::Body* body() const;
    ink::Animator* animator() const override;
    ink::RuntimeController* overrideController() const override { return animatorOverrideController; }
    void setAnimatorName(const std::string& name) override { animatorName = name; }
    Wielded* wornBlade() const override;
    EquipmentPreset* wornEquipment() const override { return equipment; }

private:
    // The combat update of the attack button.
    void Attack();
    void ForSetParameter();
    void developerKeys();
    void slideOffEnemies(ink::Vec3 feet);
    bool clipIs(std::string_view suffix) const;
    void setBoolIfKnown(std::string_view name, bool value);

    ink::Routine StatusMonitor();
    ink::Routine Regeneration();
    ink::Routine EndOfLife();
    ink::Routine Slowmo();
    ink::Routine Stunning(float timeStun);

    std::vector<ink::Collider*> groundHits_;
    float slideAway_ = 0;  // -1 or 1 while walking off enemies' heads
    bool dead_ = false;
    // Slow motion holds a clock request rather than writing the scale, so a
    // pause opened meanwhile keeps time stopped.
    ink::Clock::RequestId slowRequest_ = 0;

    ink::Ref<ink::Body> body_;
    ink::Ref<ink::Animator> animator_;
    ink::Ref<PlayerInput> playerInput_;
};
