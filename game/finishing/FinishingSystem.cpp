#include "game/finishing/FinishingSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/Audio.h"
#include "engine/camera/CameraDirector.h"
#include "engine/camera/TargetGroup.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/Record.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "game/cameras/CamerasController.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/finishing/Finishable.h"
#include "game/weapons/DamageHelper.h"
#include "game/weapons/Weapon.h"

using ink::Object;

void readValue(const ink::Data& d, FinishingSystem::AnimatorsPair& out, ink::LoadContext& ctx) {
    static const auto record = ink::Record<FinishingSystem::AnimatorsPair>("a finishing pair")
                                   .field("playerAnimator", &FinishingSystem::AnimatorsPair::playerAnimator)
                                   .field("enemyAnimator", &FinishingSystem::AnimatorsPair::enemyAnimator)
                                   .field("distanceToEnemy", &FinishingSystem::AnimatorsPair::distanceToEnemy)
                                   .field("enemyTypes", &FinishingSystem::AnimatorsPair::enemyTypes);
    record.read(d, out, ctx);
    // A pair with one side missing would swap in nothing for that fighter,
    // and a pair fitting no kind can never be drawn: both are content faults.
    if (!out.playerAnimator || !out.enemyAnimator)
        ctx.fail("pairsAnimators", "a finishing pair names both controllers");
    if (out.enemyTypes.empty()) ctx.fail("enemyTypes", "a finishing pair lists the enemy kinds it fits");
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(out.distanceToEnemy >= 0 && out.distanceToEnemy <= 10))
        ctx.fail("distanceToEnemy", "between 0 and 10 world units");
}

void readValue(const ink::Data& d, FinishingSystem::FinishingAnimators& out, ink::LoadContext& ctx) {
    static const auto record = ink::Record<FinishingSystem::FinishingAnimators>("a group of finishing pairs")
                                   .field("name", &FinishingSystem::FinishingAnimators::name)
                                   .field("pairsAnimators", &FinishingSystem::FinishingAnimators::pairsAnimators);
    record.read(d, out, ctx);
}

ink::Animator* Finishable::moveAnimator() const { return object().get<ink::Animator>(); }

INK_COMPONENT(FinishingSystem) {
    c.field("countSoulToRage", &FinishingSystem::countSoulToRage);
    c.field("timeScale", &FinishingSystem::timeScale);
    c.field("finishingAnimators", &FinishingSystem::finishingAnimators);
    c.op("EndFinishing", &FinishingSystem::EndFinishing);
    c.op("SwitchNoiseCamera", &FinishingSystem::SwitchNoiseCamera);
    c.op("ReturnFinishingVcam", &FinishingSystem::ReturnFinishingVcam);
    listen(c, EventKey::EnemyDestroyed, &FinishingSystem::OnDestroyEnemy);
}

namespace {
constexpr int kIdleVcamPriority = 9;
constexpr int kCinematicPriority = 15;
constexpr int kNoisePriority = 16;
// Each fighter's circle in the frame of the close camera, in world units.
// The close cameras pad the group by a quarter, so a torso stays inside the
// middle 80 % of the view while it is within this far of its hip (the
// cameras' half-torso lift included), however far apart the fighters get:
// a golem thrown several metres up widens the view instead of leaving it.
// Fighters standing together fit the cameras' least size and are framed as
// close as ever.
constexpr float kTargetRadius = 1.8f;
const ink::Vec3 kFaceRight{0, 0, 0};
const ink::Vec3 kFaceLeft{0, 180, 0};

ink::VirtualCamera* vcamOn(const char* objectName) {
    Object* o = ink::scene().find(objectName);
    return o ? o->get<ink::VirtualCamera>() : nullptr;
}

// The player is above this subsystem, so its operations are asked for by
// name, as its clips ask for them.
ink::Component* playerOn(Object& o) {
    for (const auto& c : o.components())
        if (c->info() && c->info()->name == "Player") return c.get();
    return nullptr;
}

// A root may be inactive, and find() sees only active objects.
Object* rootNamed(ink::Scene& sc, std::string_view name) {
    for (const auto& r : sc.roots())
        if (r->name() == name) return r.get();
    return nullptr;
}

// Gives 1 with the player to the right of the victim and -1 to the left. Equal positions count as
// right, so the result is never 0 and placeBeside has a direction to use.
float sideOf(float playerX, float victimX) { return playerX - victimX >= 0 ? 1.0f : -1.0f; }
}  // namespace

void FinishingSystem::onFirstRun() {
    Object* render = scene()->find("Finishing Render");
    finishingRender_ = render;
    if (Object* cam = render ? render->findChild("Camera") : nullptr) cameraFinishingRender_ = cam->get<ink::Camera>();
    hud_ = scene()->find("HUD");
    targetGroup_ = scene()->find("Target Group");
    vcam_ = vcamOn("CM vcam2 Near Cinematic");
    vcamNoise_ = vcamOn("CM vcam2 Noise");
    // Levels must carry the overlay; scenes without a level controller
    // (the sandbox, tools) may leave it out and only hear of it.
    if (!render) {
        if (LevelState::hasMap())
            ink::log::error("Где блять - [Finishing Render] ???");
        else
            ink::log::info("Где блять - [Finishing Render] ???");
    }
    instance = this;
    enableStunningAttack = false;
    if (render) render->setActive(false);
    const ink::Clock& clk = ink::clock();
    if (clk.baseFixedDeltaTime() > 0) divAmount = clk.baseTimeScale() / clk.baseFixedDeltaTime();
    ragePoint = 0;
    makeRoomForMoves();
}

void FinishingSystem::makeRoomForMoves() {
    // What a move's first frames fill is made now, so that a move in the
    // middle of a fight allocates nothing: every controller a move swaps in
    // is bound, the player's animator has room for each of its own, and the
    // lists a move fills have their room.
    ink::Scene& sc = *scene();
    std::size_t controllers = 0;
    for (const FinishingAnimators& group : finishingAnimators) controllers += 2 * group.pairsAnimators.size();
    ink::AnimationModule& animation = ink::AnimationModule::of(sc.engine());
    animation.reserveLayouts(controllers + 64);
    if (ink::Animator* a = object().get<ink::Animator>())
        for (const FinishingAnimators& group : finishingAnimators)
            for (const AnimatorsPair& pair : group.pairsAnimators)
                if (pair.playerAnimator) a->makeRoomFor(*pair.playerAnimator);
    constexpr std::size_t kStunnedRoom = 16;
    stunnedEnemies.value().reserve(kStunnedRoom);
    clearing_.reserve(kStunnedRoom);
    constexpr std::size_t kFightersRoom = 64;
    finishables_.reserve(kFightersRoom);
    weapons_.reserve(kFightersRoom);
    if (ink::TargetGroup* g = targetGroup_ ? targetGroup_->get<ink::TargetGroup>() : nullptr) g->targets.reserve(2);
    if (ink::CameraDirector* director = ink::CameraDirector::main())
        director->carried.reserve(director->carried.size() + 1);
    // Enemies made before this ran (placed in the scene, copies kept warm)
    // asked before the system was there to answer.
    finishables_.clear();
    sc.findAll<Finishable>(finishables_, true);
    for (Finishable* e : finishables_) makeRoomForMoves(*e);
    finishables_.clear();
}

void FinishingSystem::MakeRoomForMoves(Finishable& enemy) {
    // A copy kept warm is out of any scene while it is made.
    ink::Scene* sc = enemy.scene();
    if (!sc)
        if (ink::Engine* e = ink::Engine::currentOrNull()) sc = &e->scene();
    if (!sc) return;
    FinishingSystem* self = instance.get();
    if (!self || self->scene() != sc)
        if (Object* p = sc->findWithTag("Player")) self = p->get<FinishingSystem>();
    if (self) self->makeRoomForMoves(enemy);
}

void FinishingSystem::makeRoomForMoves(Finishable& enemy) const {
    ink::Animator* a = enemy.moveAnimator();
    if (!a) return;
    const Wrag kind = enemy.GetEnemyType();
    for (const FinishingAnimators& group : finishingAnimators)
        for (const AnimatorsPair& pair : group.pairsAnimators)
            if (pair.enemyAnimator &&
                std::find(pair.enemyTypes.begin(), pair.enemyTypes.end(), kind) != pair.enemyTypes.end())
                a->makeRoomFor(*pair.enemyAnimator);
}

void FinishingSystem::OnDestroyEnemy() {
    // With countSoulToRage at 5, the fifth death arms the attack and a sixth returns here, without
    // a further event. The count starts again only when it is set back to 0.
    if (ragePoint >= countSoulToRage) return;
    ragePoint += 1;
    enableStunningAttack = ragePoint >= countSoulToRage;
    EventSystem::TriggerEvent(EventKey::UpdateRagePoint);
}

int FinishingSystem::GetCountStunned() {
    // Dead enemies no longer count against the cap.
    int n = 0;
    for (const auto& e : stunnedEnemies)
        if (Finishable* en = e.get(); en && !en->isDead()) ++n;
    return n;
}

void FinishingSystem::AddStunned(Finishable* enemy) {
    // Duplicates are not filtered: an enemy added twice counts twice, and RemoveStunned takes out
    // one entry per call.
    if (enemy) stunnedEnemies.emplace_back(enemy);
}

void FinishingSystem::RemoveStunned(Finishable* enemy) {
    auto it = std::find_if(stunnedEnemies.begin(), stunnedEnemies.end(),
                           [enemy](const ink::Ref<Finishable>& e) { return e.get() == enemy; });
    if (it != stunnedEnemies.end()) stunnedEnemies.erase(it);
}

void FinishingSystem::ClearStunned() {
    // A stun routine left running would wake its enemy in the middle of the
    // move, so each stun is ended here, not just unflagged. The list is
    // swapped with one kept empty, so that both keep their room.
    FinishingSystem* self = instance.get();
    std::vector<ink::Ref<Finishable>> own;
    std::vector<ink::Ref<Finishable>>& list = self ? self->clearing_ : own;
    list.clear();
    list.swap(stunnedEnemies.value());
    for (const auto& e : list)
        if (Finishable* en = e.get()) en->CancelStun();
    list.clear();
}

FinishingSystem::AnimatorsPair FinishingSystem::GetAnimators(Finishable* enemy) {
    FinishingSystem* self = instance.get();
    const AnimatorsPair* move = self ? self->pickMove(enemy) : nullptr;
    return move ? *move : AnimatorsPair{};
}

const FinishingSystem::AnimatorsPair* FinishingSystem::pickMove(Finishable* enemy) const {
    if (!enemy) return nullptr;
    const std::string& animatorName = playerAnimatorName();
    const Wrag kind = enemy->GetEnemyType();
    const auto open = [&](const FinishingAnimators& group) {
        return group.name == "GENERIC" || animatorName.find(group.name) != std::string::npos;
    };
    const auto kindIndex = static_cast<std::size_t>(kind);
    constexpr auto& kKindNames = ink::EnumNames<Wrag>::names;
    // Counted first and then found again, so that the draw needs no list.
    std::size_t candidates = 0;
    for (const FinishingAnimators& group : finishingAnimators) {
        if (!open(group)) continue;
        for (const AnimatorsPair& pair : group.pairsAnimators) {
            if (kindIndex < std::size(kKindNames))
                ink::log::info(kKindNames[kindIndex]);
            else
                ink::log::info(ink::enumName(kind));
            for (Wrag t : pair.enemyTypes) candidates += t == kind;
        }
    }
    if (candidates == 0) return nullptr;
    std::size_t pick = ink::random().index(candidates);
    for (const FinishingAnimators& group : finishingAnimators) {
        if (!open(group)) continue;
        for (const AnimatorsPair& pair : group.pairsAnimators)
            for (Wrag t : pair.enemyTypes)
                if (t == kind && pick-- == 0) return &pair;
    }
    return nullptr;
}

void FinishingSystem::FinishHim(Finishable* enemy) {
    // A second call during a move would overwrite the player's saved
    // controller.
    if (globalEpic || !enemy) return;
    FinishingSystem* self = instance.get();
    ClearStunned();
    if (!self) {
        ink::log::error("FinishingSystem не найден");
        return;
    }
    ink::Animator* playerAnim = self->object().get<ink::Animator>();
    self->oldPlayerAnimator_ = playerAnim ? playerAnim->runtimeController() : nullptr;
    const AnimatorsPair* move = self->pickMove(enemy);
    if (!move || !move->playerAnimator) {
        ink::log::error("-=| НЕТ АНИМАТОРОВ! |=-");
        self->EndFinishing();
        return;
    }
    self->stage(*enemy, *move);
}

void FinishingSystem::stage(Finishable& victim, const AnimatorsPair& move) {
    ink::Scene& sc = *scene();
    victim.holdForMove();
    std::vector<Finishable*>& enemies = finishables_;
    enemies.clear();
    sc.findAll<Finishable>(enemies);
    for (Finishable* other : enemies)
        if (other->isActiveAndEnabled() && !other->isDead()) other->sleepForMove();
    enemies.clear();

    // The fighters are framed by their bodies, not by where they stand: a
    // tall boss's torso is high above its feet, and a body thrown at the end
    // of the move leaves its feet's place behind.
    Object* playerBody = object().findPath("Bones/Hip");
    Object* victimBody = victim.framedBody();
    if (ink::TargetGroup* g = targetGroup_ ? targetGroup_->get<ink::TargetGroup>() : nullptr)
        g->targets = {{playerBody ? playerBody : &object(), 1, kTargetRadius},
                      {victimBody ? victimBody : &victim.object(), 1, kTargetRadius}};
    if (ink::VirtualCamera* v = vcam_.get()) v->setPriority(kCinematicPriority);

    // The stunning blow's knock-back would carry the victim out of the
    // close frame before the catch-up; the fighters meet standing.
    for (Object* fighter : {&object(), &victim.object()})
        if (ink::Body* b = fighter->get<ink::Body>()) b->setVelocity({0, 0});
    const float s = sideOf(transform().position().x, victim.transform().position().x);
    placeBeside(victim, move.distanceToEnemy);
    ink::Component* player = playerOn(object());
    const ink::Vec3 angles = transform().euler();
    if ((s < 0 && angles != kFaceRight) || (s > 0 && angles != kFaceLeft)) {
        if (player) player->invoke("Flip");
        victim.flipForMove();
    }
    if (const std::optional<bool> right = victim.facingRightForMove();
        right && ((s > 0 && !*right) || (s < 0 && *right)))
        victim.flipForMove();
    if (player) {
        player->invoke("Action", ink::OpArg::ofInt(0));
        player->invoke("ForbidMove");
    }

    if (ink::Animator* a = object().get<ink::Animator>()) a->setController(move.playerAnimator);
    if (ink::Animator* a = victim.moveAnimator()) {
        a->applyRootMotion = true;
        a->setController(move.enemyAnimator);
    }
    victim.MoveToFinishingLayer();
    DamageHelper::AddDamaged(&victim);

    if (Object* render = finishingRender_.get()) {
        render->setActive(true);
        carryRender(true);
        updateRenderPosition();
    }
    if (Object* hud = hud_.get()) hud->setActive(false);
    // The close-up is the move's alone: a boss that keeps the player and
    // itself framed would otherwise write its own pair over the fighters.
    CamerasController::framingHeld = true;
    victim_ = &victim;
    globalEpic = true;
    ink::AudioModule::mark("finishing move");
    timeScaleHandler();
    startRoutine(CheckPosEnemy(&victim, move.distanceToEnemy));
}

void FinishingSystem::placeBeside(const Finishable& victim, float distance) {
    const ink::Vec3 at = victim.transform().position();
    const ink::Vec3 p = transform().position();
    // With the victim at x 10, the player at x 7 and a distance of 2, the side is -1 and the
    // player lands at x 8. The height is taken from the victim, while the depth stays the player's
    // own.
    transform().setPosition({at.x + sideOf(p.x, at.x) * distance, at.y, p.z});
}

ink::Routine FinishingSystem::CheckPosEnemy(ink::Ref<Finishable> enemy, float distanceToEnemy) {
    co_await ink::WaitGame{0.3f};
    // The victim may be gone or the move over after the wait, so both are checked again before the
    // player is moved.
    if (Finishable* e = enemy.get(); e && globalEpic) placeBeside(*e, distanceToEnemy);
}

void FinishingSystem::onFrame() {
    if (!globalEpic) return;
    // The main camera moves late in the frame; its director carries the
    // overlay with it then. Without a director nothing moves it later.
    if (!renderCarried_) updateRenderPosition();
    timeScaleHandler();
}

void FinishingSystem::onDeactivate() {
    // A move cut off by leaving the scene must not keep time slowed.
    releaseTime();
    carryRender(false);
    if (globalEpic) CamerasController::framingHeld = false;
}

void FinishingSystem::carryRender(bool carry) {
    ink::CameraDirector* director = ink::CameraDirector::main();
    Object* render = finishingRender_.get();
    renderCarried_ = false;
    if (!director || !render) return;
    auto& list = director->carried;
    std::erase_if(list, [render](const ink::Ref<Object>& r) { return !r || r.get() == render; });
    if (carry) {
        list.emplace_back(render);
        renderCarried_ = true;
    }
}

void FinishingSystem::updateRenderPosition() {
    Object* render = finishingRender_.get();
    ink::Camera* main = ink::Camera::main();
    if (!render || !main) return;
    render->transform().setPosition(main->transform().position());
    render->transform().setLocalEuler(main->transform().localEuler());
    // The zoom is copied as well, or the overlay would draw its figures at another size than the
    // main camera.
    if (ink::Camera* overlay = cameraFinishingRender_.get()) overlay->orthographicSize = main->orthographicSize;
}

void FinishingSystem::timeScaleHandler() {
    // A hold, not the base scale: slow motion on the victim's death and any
    // other request made during the move stay below it.
    ink::Clock& clk = ink::clock();
    // The fixed step shrinks with the time scale, so physics runs as many steps per real second as
    // before: 0.8 / 50 gives 0.016, and 0.8 / 0.016 is 50 again. Without a usable ratio the base
    // step is kept.
    const float step = divAmount > 0 ? timeScale / divAmount : clk.baseFixedDeltaTime();
    // The clock may no longer know the stored id, so it is asked first; a new hold is taken in
    // that case, and also on the first call of a move.
    if (timeHold_ && clk.hasRequest(timeHold_))
        clk.updateRequest(timeHold_, timeScale, step);
    else
        timeHold_ = clk.holdTime(timeScale, step);
}

void FinishingSystem::releaseTime() {
    if (timeHold_) ink::clock().releaseRequest(timeHold_);
    // Cleared so that a second release does nothing, as when onDeactivate follows EndFinishing.
    timeHold_ = 0;
}

void FinishingSystem::SwitchNoiseCamera(float time) {
    if (ink::VirtualCamera* v = vcamNoise_.get()) v->setPriority(kNoisePriority);
    // The call is made by name, so this text must match the operation registered for
    // ReturnFinishingVcam.
    callLater("ReturnFinishingVcam", time);
}

void FinishingSystem::ReturnFinishingVcam() {
    if (ink::VirtualCamera* v = vcamNoise_.get()) v->setPriority(kIdleVcamPriority);
}

void FinishingSystem::EndFinishing() {
    const bool wasPlaying = globalEpic;
    if (ink::VirtualCamera* vcam = vcam_ ? vcam_.get() : vcamOn("CM vcam2 Near Cinematic"))
        vcam->setPriority(kIdleVcamPriority);
    ragePoint = 0;
    ink::Scene& sc = *scene();
    if (Object* render = finishingRender_ ? finishingRender_.get() : sc.find("Finishing Render"))
        render->setActive(false);
    carryRender(false);
    if (wasPlaying) CamerasController::framingHeld = false;
    globalEpic = false;
    ink::AudioModule::mark("finishing move ends");
    victim_ = nullptr;
    enableStunningAttack = false;
    if (Object* hud = hud_ ? hud_.get() : rootNamed(sc, "HUD")) hud->setActive(true);
    if (ink::Animator* a = object().get<ink::Animator>();
        a && oldPlayerAnimator_ && a->runtimeController() != oldPlayerAnimator_)
        a->setController(oldPlayerAnimator_);

    std::vector<Weapon*>& weapons = weapons_;
    weapons.clear();
    sc.findAll<Weapon>(weapons, true);
    for (Weapon* w : weapons) w->stunningAttack = false;
    weapons.clear();
    std::vector<Finishable*>& enemies = finishables_;
    enemies.clear();
    sc.findAll<Finishable>(enemies);
    for (Finishable* e : enemies)
        if (e->isActiveAndEnabled() && !e->isDead()) e->WakeUp();
    enemies.clear();

    EventSystem::TriggerEvent(EventKey::UpdateRagePoint);

    releaseTime();
    ink::clock().setTimeScale(LevelState::normalTimeScale());
    ink::clock().setFixedDeltaTime(LevelState::normalFixedDeltaTime());
    if (wasPlaying) ++finishedMoves;
}

Finishable* FinishingSystem::victim() const { return globalEpic ? victim_.get() : nullptr; }

ink::Camera* FinishingSystem::overlayCamera() const { return cameraFinishingRender_.get(); }

const std::string& FinishingSystem::playerAnimatorName() const {
    static const std::string kNone;
    ink::Animator* a = object().get<ink::Animator>();
    if (!a || !a->runtimeController()) return kNone;
    return a->runtimeController()->name();
}
