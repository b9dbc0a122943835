/*
 * Keeps a health bar's width in step with the level's boss. First run records the full width and
 * picks the boss, preferring a registered BossEnemy over a Boss found in the scene. Damage and
 * kill events then recompute the width from the boss's current health.
 */
#include "game/bosses/EnemyHB.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/bosses/Boss.h"
#include "game/bosses/BossEnemy.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"

INK_COMPONENT(EnemyHB) {
    c.field("bar", &EnemyHB::bar);
    listen(c, EventKey::DamageOnBoss, &EnemyHB::SetValue);
    listen(c, EventKey::EnemyDestroyed, &EnemyHB::OnEnemyDestroyed);
}

void EnemyHB::onFirstRun() {
    instance = this;
    if (ink::Image* b = bar.get())
        if (ink::RectTransform* rt = b->rectTransform()) sizeX = rt->rect().width;
    Enemy* e = boss.get();
    if (!e) {
        boss2 = scene()->findFirst<Boss>();
        e = boss2.get();
    }
    stats = e ? e->stat.get() : nullptr;
    hadBoss_ = e != nullptr;
}

const Enemy* EnemyHB::liveBoss() const {
    const Enemy* e = boss ? static_cast<const Enemy*>(boss.get()) : static_cast<const Enemy*>(boss2.get());
    return e && !e->isDead() ? e : nullptr;
}

float EnemyHB::maximum() const {
    if (const BossEnemy* b = boss.get()) return b->StartHp;
    if (const Boss* b = boss2.get()) return b->maxHP;
    return 0;
}

std::optional<float> EnemyHB::healthNow() const {
    // Tells a bar that never had a boss, which has no health to show, from one whose boss is gone,
    // which reads 0.
    if (!hadBoss_) return std::nullopt;
    const Stats* st = stats.get();
    return liveBoss() && st ? std::max(st->healtPoint, 0.0f) : 0.0f;
}

std::optional<float> EnemyHB::shownHealth() {
    const EnemyHB* hb = instance.get();
    return hb ? hb->healthNow() : std::nullopt;
}

void EnemyHB::SetValue() {
    ink::Image* b = bar.get();
    ink::RectTransform* rt = b ? b->rectTransform() : nullptr;
    if (!rt) return;
    const float m = maximum();
    const std::optional<float> h = healthNow();
    // A bar without a boss, or a boss without a maximum, stays as it is.
    if (!h || m <= 0) return;
    const float w = sizeX * std::clamp(*h / m, 0.0f, 1.0f);
    // With a full width of 200 and health 25 of 100, w is 50, so the size changes by -150 and the
    // position by -75. The half shift holds the left end still under a centred pivot.
    rt->sizeDelta = {w - sizeX, 0};
    rt->anchoredPosition = {(w - sizeX) * 0.5f, 0};
}

void EnemyHB::OnEnemyDestroyed() {
    if (hadBoss_ && !liveBoss()) SetValue();
}
