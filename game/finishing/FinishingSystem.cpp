#include "game/finishing/FinishingSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"
#include "game/core/EventSystem.h"
#include "game/finishing/Finishable.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/weapons/Weapon.h"

using ink::Object;

INK_STATIC(int, FinishingSystem::ragePoint, 0);
INK_STATIC(bool, FinishingSystem::enableStunningAttack, false);
INK_STATIC(bool, FinishingSystem::globalEpic, false);
INK_STATIC(std::vector<ink::Ref<Finishable>>, FinishingSystem::stunnedEnemies);
INK_STATIC(ink::Ref<FinishingSystem>, FinishingSystem::instance);

INK_COMPONENT(FinishingSystem) {
    c.field("countSoulToRage", &FinishingSystem::countSoulToRage);
    c.field("timeScale", &FinishingSystem::timeScale);
    c.op("EndFinishing", &FinishingSystem::EndFinishing);
    listen(c, EventKey::EnemyDestroyed, &FinishingSystem::OnDestroyEnemy);
}

namespace {
constexpr int kIdleVcamPriority = 9;

ink::VirtualCamera* vcamOn(const char* objectName) {
    Object* o = ink::scene().find(objectName);
    return o ? o->get<ink::VirtualCamera>() : nullptr;
}
}  // namespace

void FinishingSystem::onFirstRun() {
    Object* render = scene()->find("Finishing Render");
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
}

void FinishingSystem::OnDestroyEnemy() {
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
    if (enemy) stunnedEnemies.emplace_back(enemy);
}

void FinishingSystem::RemoveStunned(Finishable* enemy) {
    auto it = std::find_if(stunnedEnemies.begin(), stunnedEnemies.end(),
                           [enemy](const ink::Ref<Finishable>& e) { return e.get() == enemy; });
    if (it != stunnedEnemies.end()) stunnedEnemies.erase(it);
}

void FinishingSystem::ClearStunned() {
    // A stun routine left running would wake its enemy in the middle of the
    // move, so each stun is ended here, not just unflagged.
    std::vector<ink::Ref<Finishable>> list;
    list.swap(stunnedEnemies);
    for (const auto& e : list)
        if (Finishable* en = e.get()) en->CancelStun();
}

FinishingSystem::AnimatorsPair FinishingSystem::GetAnimators(Finishable* enemy) {
    FinishingSystem* self = instance.get();
    if (!self || !enemy) return {};
    const std::string animatorName = self->playerAnimatorName();
    const Wrag kind = enemy->GetEnemyType();
    std::vector<const AnimatorsPair*> candidates;
    for (const FinishingAnimators& group : self->finishingAnimators) {
        if (group.name != "GENERIC" && animatorName.find(group.name) == std::string::npos) continue;
        for (const AnimatorsPair& pair : group.pairsAnimators) {
            ink::log::info(ink::enumName(kind));
            for (Wrag t : pair.enemyTypes)
                if (t == kind) candidates.push_back(&pair);
        }
    }
    if (candidates.empty()) return {};
    return *candidates[ink::random().index(candidates.size())];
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
    const AnimatorsPair move = GetAnimators(enemy);
    if (!move.playerAnimator) {
        ink::log::error("-=| НЕТ АНИМАТОРОВ! |=-");
        self->EndFinishing();
        return;
    }
    // The staged move itself (cameras, placement, the swapped controllers)
    // is not played yet: the fight goes on as if no move fitted.
    ink::log::info("Добивание пропущено");
    self->EndFinishing();
}

void FinishingSystem::EndFinishing() {
    if (ink::VirtualCamera* vcam = vcamOn("CM vcam2 Near Cinematic")) vcam->priority = kIdleVcamPriority;
    ragePoint = 0;
    ink::Scene& sc = *scene();
    if (Object* render = sc.find("Finishing Render")) render->setActive(false);
    globalEpic = false;
    enableStunningAttack = false;
    // Find also sees inactive roots only by path; the HUD is a root.
    for (const auto& r : sc.roots())
        if (r->name() == "HUD") {
            r->setActive(true);
            break;
        }
    if (ink::Animator* a = object().get<ink::Animator>(); a && oldPlayerAnimator_ &&
                                                          a->runtimeController() != oldPlayerAnimator_)
        a->setController(oldPlayerAnimator_);

    std::vector<Weapon*> weapons;
    sc.findAll<Weapon>(weapons, true);
    for (Weapon* w : weapons) w->stunningAttack = false;
    std::vector<Finishable*> enemies;
    sc.findAll<Finishable>(enemies);
    for (Finishable* e : enemies)
        if (e->isActiveAndEnabled() && !e->isDead()) e->WakeUp();

    EventSystem::TriggerEvent(EventKey::UpdateRagePoint);

    ink::clock().setTimeScale(LevelState::normalTimeScale());
    ink::clock().setFixedDeltaTime(LevelState::normalFixedDeltaTime());
}

std::string FinishingSystem::playerAnimatorName() const {
    ink::Animator* a = object().get<ink::Animator>();
    if (!a || !a->runtimeController()) return {};
    return a->runtimeController()->name();
}
