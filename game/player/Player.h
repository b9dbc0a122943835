// The player's fighter: standing on the ground, walking, turning, jumping,
// being pushed and frozen. Walking shifts the transform directly each frame;
// jumps and shoves are impulses on the body, and gravity brings it down.
#pragma once

#include "engine/math/Vec.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Animator;
class Body;
class Object;
}  // namespace ink

class PlayerInput;

class Player : public ink::Component {
public:
    // Configured.
    float maxSpeed = 10;   // world units per second at full deflection
    float jumpForce = 40;  // upward impulse per unit of body mass
    bool blockMoveInAir = false;
    ink::LayerMask whatIsGround = ink::LayerMask::none();
    bool isMove = false;
    bool flip_on = false;

    // Jump lock, renewed every frame from isMove.
    bool groundeded_Action = false;
    ink::Ref<ink::Object> GroundCheck;
    bool grounded = false;
    bool FacingRight = true;
    ink::Vec3 v_faceRight{0, 0, 0};
    ink::Vec3 v_faceLeft{0, 180, 0};
    bool isStun = false;

    static constexpr float k_GroundedRadius = 0.2f;

    void onCreate() override;
    void onFrame() override;
    void onPhysicsStep() override;

    void Move(float speed);
    void Jump(float speedAxisX);
    void Jump();
    void Flip();
    void ForbidMove();
    void AnimationPhysicsSwich();
    void Freeze(int f);
    void Blowing(float sign);

    ink::Body* body() const;
    ink::Animator* animator() const;

private:
    // The combat update of the attack button; locomotion leaves it empty.
    void Attack();
    void developerKeys();

    ink::Ref<ink::Body> body_;
    ink::Ref<ink::Animator> animator_;
    ink::Ref<PlayerInput> playerInput_;
};
