#include "game/player/Player.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/player/PlayerInput.h"

using namespace ink;

void Player::onCreate() {
    animator_ = object().get<Animator>();
    body_ = object().get<Body>();
    playerInput_ = object().get<PlayerInput>();
    GroundCheck = object().findChild("GroundCheck");
    if (!GroundCheck) log::error("Player '" + object().path() + "' has no child 'GroundCheck'");
}

void Player::onFrame() {
    groundeded_Action = !isMove;
    Attack();
    developerKeys();
}

void Player::Attack() {}

Body* Player::body() const { return body_.get(); }
Animator* Player::animator() const { return animator_.get(); }

void Player::developerKeys() {
    // Keys that skip play or shove the figure across the level stay out of
    // the shipped game.
    if (!scene()->engine().config().dev) return;
    if (Input::keyDown(Key::P)) log::info("Пауза для отладки (P)");
    if (Input::keyDown(Key::L)) {
        if (Animator* a = animator_.get()) a->applyRootMotion = false;
        if (Body* b = body_.get()) b->addForce({100000, 0}, ForceMode::Impulse);
    }
}

void Player::onPhysicsStep() {
    grounded = false;
    if (Object* probe = GroundCheck.get()) {
        const Vec3 p = probe->transform().position();
        for (Collider* c : physics::overlapCircle(p.xy(), k_GroundedRadius, whatIsGround)) {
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

INK_COMPONENT(Player) {
    c.field("maxSpeed", &Player::maxSpeed);
    c.field("jumpForce", &Player::jumpForce);
    c.field("blockMoveInAir", &Player::blockMoveInAir);
    c.field("whatIsGround", &Player::whatIsGround);
    c.field("isMove", &Player::isMove);
    c.field("flip_on", &Player::flip_on);
    c.field("FacingRight", &Player::FacingRight);
    c.field("v_faceRight", &Player::v_faceRight);
    c.field("v_faceLeft", &Player::v_faceLeft);
    c.op("Move", &Player::Move);
    c.op("Jump", static_cast<void (Player::*)()>(&Player::Jump));
    c.op("Flip", &Player::Flip);
    c.op("ForbidMove", &Player::ForbidMove);
    c.op("AnimationPhysicsSwich", &Player::AnimationPhysicsSwich);
    c.op("Freeze", &Player::Freeze);
    c.op("Blowing", &Player::Blowing);
}
