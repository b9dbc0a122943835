/*
 * Turns a weapon that enters the horns' area from above into a daze and, from time to time, a
 * kick. The area callback counts the blow and starts the daze routine, which puts the boss to
 * sleep, recolours the horns and undoes both after the wait. `isStupid` links the two: while it is
 * set, further blows are not counted and start no second daze.
 */
#include "game/bosses/Boss2Horn.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/bosses/BossEnemy.h"

namespace {
// Every this many counted blows the boss answers with a kick.
constexpr int kBlowsToKick = 4;
}  // namespace

INK_COMPONENT(Boss2Horn) {
    c.field("zatup", &Boss2Horn::zatup).range(0, 3600);
    c.field("normal", &Boss2Horn::normal);
    c.field("damaged", &Boss2Horn::damaged);
    c.field("boss", &Boss2Horn::boss);
}

void Boss2Horn::onCreate() {
    std::vector<ink::ShapeRenderer*> found;
    object().getAllInChildren<ink::ShapeRenderer>(found, true);
    horns.assign(found.begin(), found.end());
    ChangeHornsColor(normal);
}

void Boss2Horn::onAreaEnter(ink::Collider& other) {
    const ink::Object& weapon = other.object();
    const BossEnemy* b = boss.get();
    if (!weapon.compareTag("weapon") || !b || b->Sdoh) return;
    if (weapon.transform().position().y < transform().position().y) return;
    if (!isStupid) {
        gainedDamage += 1;
        IsStupid(zatup);
    }
    // The counter runs 1, 2, 3, 4; the fourth blow resets it, so the next kick needs four more.
    if (gainedDamage >= kBlowsToKick) {
        gainedDamage = 0;
        if (ink::Animator* a = b->m_Anim.get()) a->play("Foot");
    }
}

void Boss2Horn::IsStupid(float howLong) {
    const BossEnemy* b = boss.get();
    if (b && !b->isStunned) startRoutine(Stupid(howLong));
}

ink::Routine Boss2Horn::Stupid(float t) {
    if (BossEnemy* b = boss.get()) b->Sleep();
    ChangeHornsColor(damaged);
    isStupid = true;
    co_await ink::WaitGame{t};
    if (BossEnemy* b = boss.get()) b->WakeUp();
    isStupid = false;
    ChangeHornsColor(normal);
}

void Boss2Horn::ChangeHornsColor(ink::Color c) {
    for (auto& ref : horns)
        if (ink::ShapeRenderer* s = ref.get()) s->color = c;
}
