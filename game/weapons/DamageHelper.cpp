#include "game/weapons/DamageHelper.h"

#include <algorithm>

void DamageHelper::AddDamaged(ink::Component* enemy) {
    if (!enemy) return;
    // Room for a crowd up front: a swing in a steady fight then lists its
    // victims without touching the heap.
    if (damaged.capacity() < 32) damaged.reserve(32);
    damaged.emplace_back(enemy);
}

bool DamageHelper::IsDamaged(const ink::Component* enemy) {
    if (!enemy) return false;
    return std::any_of(damaged.begin(), damaged.end(),
                       [enemy](const ink::Ref<ink::Component>& r) { return r.get() == enemy; });
}

void DamageHelper::ClearDamaged() { damaged.clear(); }
