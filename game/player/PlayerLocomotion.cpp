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
        if (grounded)
            slideAway_ = 0;
        else
            slideOffEnemies(p);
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

// A player whose feet rest on living enemies walks off them at full speed,
// away from the middle of those it first came down on: nobody carries the
// player, and it has its control back once on the ground. The direction is
// kept until the feet are free, or a crowd of several would pass the player
// back and forth between two heads. A frozen player (a finishing move holds
// it in place) stays where it is put.
void Player::slideOffEnemies(Vec3 feet) {
    if (const Body* b = body_.get(); b && b->constraints() == BodyConstraints::FreezeAll) return;
    // As wide as the figure, so a foot on the edge of a head counts too.
    PhysicsWorld::get().overlapBox(feet.xy(), {k_FeetWidth, 2 * k_GroundedRadius}, 0, groundHits_,
                                   {LayerMask::of({k_EnemyLayer}), false});
    float sumX = 0;
    int under = 0;
    for (Collider* c : groundHits_) {
        if (&c->object() == &object()) continue;
        sumX += c->object().transform().position().x;
        ++under;
    }
    if (under == 0) {
        slideAway_ = 0;
        return;
    }
    if (slideAway_ == 0) {
        const float dx = feet.x - sumX / static_cast<float>(under);
        slideAway_ = std::fabs(dx) > 0.01f ? std::copysign(1.0f, dx) : (FacingRight ? 1.0f : -1.0f);
    }
    transform().translate({slideAway_ * maxSpeed * ink::clock().deltaTime(), 0, 0});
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
