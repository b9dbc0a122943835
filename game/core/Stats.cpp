#include "game/core/Stats.h"

#include "engine/log/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/core/IDestroyable.h"

void Stats::OnDamage(float damage) {
    healtPoint -= damage;
    if (!healthIsGone(healtPoint)) return;
    IDestroyable* target = nullptr;
    for (const auto& c : object().components())
        if ((target = dynamic_cast<IDestroyable*>(c.get()))) break;
    if (target)
        target->Destroy({0, 0, 0});
    else
        ink::log::info("Stats: у '" + object().path() + "' нет IDestroyable");
}

float Stats::CalculationArmor(float armor, float damage) {
    // With armor 10 and damage 100, a is 1.7, so 1.7 / 2.7 or about 63 is absorbed and 37 is left.
    // Armor 0 leaves the damage whole.
    const float a = 0.17f * armor;
    return damage - a / (a + 1) * damage;
}

float Stats::DamageWithFactor(float w, float f) {
    const float a = 0.1f * f;
    float b = 100 * a / (a + 3);
    if (b > w) {
        // With no base damage the compression has no finite value; such a
        // weapon gets no bonus rather than an endless one.
        if (w <= 0) return w;
        b = w + 2 * b / w;
    }
    return w + b;
}

INK_COMPONENT(Stats) {
    // A health a float can add to; an enemy's must be above 0 too.
    c.field("healtPoint", &Stats::healtPoint).range(0, 1e9);
    c.field("speed", &Stats::speed);
    c.field("MaxExpPoint", &Stats::MaxExpPoint);
    c.field("MinExpPoint", &Stats::MinExpPoint);
    c.field("coins", &Stats::coins);
    c.field("damage", &Stats::damage);
    c.field("damageFactor", &Stats::damageFactor);
    c.field("armor", &Stats::armor);
    c.field("healthRegen", &Stats::healthRegen);
    c.op("OnDamage", &Stats::OnDamage);
}
