#include "game/player/Player.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"

using namespace ink;

void Player::onPhysicsStep() {
    grounded = false;
    if (Object* probe = GroundCheck.get()) {
        const Vec3 p = probe->transform().position();
        // Into a kept list: the probe runs every step and must not allocate.
        PhysicsWorld::get().overlapCircle(p.xy(), k_GroundedRadius, groundHits_, {whatIsGround, false});
        for (Collider* c : groundHits_) {
            Object& o = c->object();
            if (&o != &object() && !o.compareTag("weapon")) grounded = true;
        }
    }
    if (Animator* a = animator_.get()) {
        a->setBool("Ground", grounded);
        if (Body* b = body_.get()) a->setFloat("vSpeed", b->velocity().y);
    }
    const Vec3 pos = transform().position();
    if (pos.y < -8) {
        transform().setPosition({pos.x, -5, pos.z});
        log::info("Игрок провалился!!!!!!!!!!!");
    }
}

void Player::Move(float speed) {
    if (!grounded && !blockMoveInAir) return;
    if (isMove && !isStun) {
        if (Animator* a = animator_.get()) a->setFloat("Speed", std::fabs(speed));
        transform().translate({maxSpeed * speed * ink::clock().deltaTime(), 0, 0});
    }
    if (flip_on && ((speed > 0 && !FacingRight) || (speed < 0 && FacingRight))) Flip();
}

void Player::Jump(float speedAxisX) {
    if (groundeded_Action || !grounded) return;
    Animator* a = animator_.get();
    if (a && !a->getBool("Ground")) return;
    grounded = false;
    if (a) a->setBool("Ground", false);
    if (Body* b = body_.get()) b->addForce({speedAxisX, jumpForce * b->mass()}, ForceMode::Impulse);
}

void Player::Jump() {
    if (Body* b = body_.get()) b->addForce({0, jumpForce * b->mass()}, ForceMode::Impulse);
}

void Player::Flip() {
    const bool wasRight = FacingRight;
    FacingRight = !FacingRight;
    transform().setEuler(wasRight ? v_faceLeft : v_faceRight);
}

void Player::ForbidMove() { isMove = false; }

void Player::AnimationPhysicsSwich() { groundeded_Action = !isMove; }

void Player::Freeze(int f) {
    Body* b = body_.get();
    if (!b) return;
    if (f == 1) {
        b->setConstraints(BodyConstraints::FreezeAll);
    } else {
        b->setConstraints(BodyConstraints::None);
        b->setConstraints(BodyConstraints::FreezeRotation);
    }
}

void Player::Blowing(float sign) { transform().translate({sign * 5 * ink::clock().deltaTime(), 0, 0}); }
