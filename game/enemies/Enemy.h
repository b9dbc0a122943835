// The enemy every foot soldier and boss is built on: it walks towards the
// player, stops and strikes within reach, registers the player's blows on
// itself, can be stunned and finished, and dies into a ragdoll that stays in
// the scene under the dead-body holder.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/EnemyTypes.h"
#include "game/core/GameSession.h"
#include "game/core/IDestroyable.h"
#include "game/core/PoolObjects.h"
#include "game/enemies/BodyHolder.h"
#include "game/finishing/Finishable.h"

namespace ink {
class Animator;
class Body;
class Collider;
class FixedJoint;
class Object;
class Template;
}  // namespace ink

class BodyHolder;
class Stats;

class Enemy : public Finishable, public IDestroyable {
public:
    // Configured per template.
    ink::Ref<ink::Object> Eye;
    Rank ranked = Rank::soldier;
    float speed = 10;
    float animationSpeed = 10;
    ink::LayerMask m_WhatIsGround = ink::LayerMask::none();
    ink::Ref<ink::Object> m_GroundCheck;
    bool facingRight = true;
    float distanceToAttack = 1.7f;
    float timeStun = 1.8f;
    ink::Ref<ink::Object> hip;
    std::vector<ink::Ref<ink::Object>> meshes;
    std::vector<ink::Ref<ink::Collider>> collidersPart;
    bool randomhp = false;
    int HpMultipler = 3;  // spelling kept: content sets it by this name

    // Taken at creation.
    ink::Ref<ink::Animator> m_Anim;
    ink::Ref<ink::Object> player;
    // The game names it _PullOfDeath; a leading underscore and a capital
    // are kept for the compiler in C++.
    ink::Ref<ink::Object> pullOfDeath;
    ink::Ref<BodyHolder> dedpull;  // spelling kept: the game's own name
    std::vector<ink::Ref<ink::Collider>> mainColliders;
    ink::Ref<ink::FixedJoint> fixedJoint;
    ink::Ref<Stats> stat;
    float randomCoefficient = 1;
    ink::Vec3 vecRight{-1, 1, 1};
    ink::Vec3 vecLeft{1, 1, 1};

    // Run-time state.
    ink::Vec3 playerPos{};
    bool isStunned = false;
    ink::RoutineHandle playerDetectorCorout;
    float delayDetect = 0;
    float direcionX = 0;  // spelling kept: the game's own name
    float StartHp = 0;

    struct ProgramPart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
        ink::Template* soul{nullptr};
        ink::Template* stunedLabel{nullptr};
        // One list for every hit's queries, with room made with the part (the
        // first enemy's creation): a hit mid-fight, a finishing move's among
        // many parts, takes no memory.
        std::vector<ink::Collider*> bloodQueries = [] {
            std::vector<ink::Collider*> v;
            v.reserve(256);
            return v;
        }();
    };
    // Shared by all enemies, loaded by the first one made.
    static constexpr ink::SessionValue<&ProgramPart::soul> soul{};
    static constexpr ink::SessionValue<&ProgramPart::stunedLabel> stunedLabel{};  // spelling kept: the game's own name
    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        bool stunLabelsWarm = false;
    };
    // The scene keeps the stars of the enemies stunned at once, made as
    // the first enemy is, and each stun takes and gives back one of them.
    static constexpr ink::SessionValue<&ScenePart::stunLabelsWarm> stunLabelsWarm{};

    void onWarm() override;
    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    void onFirstRun() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onAreaEnter(ink::Collider& other) override;
    void onAreaStay(ink::Collider& other) override;
    void onAreaExit(ink::Collider& other) override;
    void onCollisionEnter(const ink::Collision& collision) override;

    // Health and damage grow with the location and the map's strength.
    virtual void Increeser();  // spelling kept: the game's own name
    // The blow, called by the attack clip.
    virtual void Attack();
    virtual void Damage(float value);
    virtual ink::Routine PlayerDetector();
    virtual void Eating(bool eat);
    virtual ink::Routine Stun();
    virtual void Sleep();
    void WakeUp() override;
    virtual void LevelEnd();
    void Destroy(ink::Vec3 direction) override;

    void OnPlayerDestroy();
    void GameOver();

    // The kind, from the object's name.
    Wrag GetEnemyType() const override;
    void Move(float move);
    void Flip();
    bool IsRightFace() const { return facingRight; }

    // Steps of a finishing move, called by its clips.
    void DestroyFromFinishing(DirectionRagdoll dirType);
    void SpawnBlood(float angleZ);
    void MoveToFinishingLayer() override;
    void holdForMove() override;
    void sleepForMove() override { Sleep(); }
    void flipForMove() override { Flip(); }
    std::optional<bool> facingRightForMove() const override { return facingRight; }
    ink::Animator* moveAnimator() const override;
    ink::Object* framedBody() const override;
    static bool fightIsOver();
    void ReturnOriginLayer();

    void RagdollEnabled(ink::Object& part, ink::Vec3 directionForce);
    void AttachToHip();

    static Poolable GetRandomSplah();  // spelling kept: the game's own name

    // Starts the stun routine and keeps its handle, so that the finishing
    // system can cut a stun short.
    void StartStun();
    // Ends a stun from outside without waking the enemy: the finishing
    // system wakes everyone itself when the move is over.
    void CancelStun() override;
    // The stars over a stunned enemy's head.
    void showStunLabel();
    void hideStunLabel();

    // Died (Destroy ran); the component goes at the end of the frame.
    bool isDead() const override { return dead_; }
    // Put to sleep and not woken since: no steering, no attacks.
    bool isAsleep() const { return asleep_; }

protected:
    ink::Ref<ink::Body> body_;
    ink::Ref<ink::Object> label_;
    ink::RoutineHandle stunCorout_;
    bool detectorEverStarted_ = false;
    bool dead_ = false;
    bool asleep_ = false;

    void startDetector();
    // What each copy adds to itself once: the list of its own colliders,
    // the joint that holds the body to the hip at death, its rank's look,
    // and room for the blood its parts carry; `ahead` (a copy made while the
    // scene loads) also the marks of the limbs a death may cut off.
    void prepareParts(bool ahead);
    bool partsPrepared() const;
    // A mark for a limb cut off by a death: one made ahead when there is
    // one left, else a new one.
    void markCut(ink::Object& part);

    // Cut marks made ahead, one per limb a death may sever, so that a death
    // in the middle of a fight attaches instead of making them. A copy of
    // the enemy makes its own: copying leaves the list empty.
    struct SpareCuts {
        SpareCuts() = default;
        SpareCuts(const SpareCuts&) {}
        SpareCuts& operator=(const SpareCuts&) { return *this; }
        std::vector<std::unique_ptr<ink::Component>> marks;
        // What a death gives the shapes the figure wears (a shield, a
        // hat): a collider each, of the shape's kind, and a body.
        std::vector<std::unique_ptr<ink::Component>> circles, boxes, bodies;
        std::vector<ink::Object*> worn;
        std::vector<ink::Collider*> colliders;
    };
    SpareCuts spareCuts_;
    // The hit rule of a weapon-tagged collider touching the root, at p; the
    // bosses and their minions have rules of their own.
    virtual void TakeWeaponHit(ink::Object& weapon, ink::Vec3 p);
    // The hit wave, a splash and blood where a blow landed.
    void showHit(ink::Vec3 p);
    // Whether the kill zone under the level kills this enemy.
    virtual bool diesInKillZone() const;
    // Switches the hip and every part up to three levels under it to the
    // ragdoll, thrown along `direction` (none: away from the player).
    void ragdollFromHip(ink::Vec3 direction);
    // The death short of removing the components: the ragdoll, the events
    // (with the most experience the kind gives when `fullExp`, else a draw),
    // the soul, the stun let go, every routine stopped. What goes then, and
    // when, is the dying class's choice.
    void die(ink::Vec3 direction, bool fullExp);
    // The first steps of every death: the scream, the body handed to the
    // dead-body holder, and the skeleton let go three levels below the hip.
    void dieIntoRagdoll(ink::Vec3 direction);
    // What the figure wears on its root (a cap, a shield) falls off as a
    // piece of its own: the root goes with the hip, and a cap left on it
    // would hang in the air where the head was.
    void dropWornShapes();
    // The dead body, its parts and what fell off it go to sleep once they
    // lie still, though they still tremble a little under their heavy fall.
    void restWhenStill();
    static void restWhenStill(ink::Object& part, float metresPerSecond, float degreesPerSecond);
    // Off the stunned list, the stars down, every routine stopped.
    void letGo();
    // The enemy's own components removed at the end of the frame.
    void removeOwnComponents();
    // The last steps of a death: letGo, then the components go.
    void leaveTheScene();
    // The stars kept warm in the scene, for showStunLabel to take.
    static void keepStunLabelsWarm();
    // A copy made ahead makes what a death gives the shapes it wears.
    void roomForWornShapes();
    // The trigger rules hear only the player's own object.
    bool isPlayerObject(const ink::Object& o) const;
    // Whether `other` touches one of the root's solid colliders, the body,
    // rather than only the reach area around it.
    bool touchesBody(const ink::Collider& other) const;
};
