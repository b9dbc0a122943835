#include "game/core/DemoDriver.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "game/core/EffectsHelper.h"
#include "game/core/EventSystem.h"
#include "game/core/PoolObjects.h"

INK_COMPONENT(DemoDriver) {
    c.field("spawnInterval", &DemoDriver::spawnInterval);
    c.field("glideTime", &DemoDriver::glideTime);
    c.field("pointA", &DemoDriver::pointA);
    c.field("pointB", &DemoDriver::pointB);
    c.field("glider", &DemoDriver::glider);
    listen(c, EventKey::EnemyDestroyed, &DemoDriver::OnEnemyDestroy);
    listen(c, EventKey::EnemyDestroyed, &DemoDriver::OnEnemyDestroyPlain);
}

void DemoDriver::onFirstRun() {
    // The pool and the glide helper register themselves during their own
    // creation and first run, which come before this one's routines resume.
    startRoutine(splashes());
    startRoutine(glides());
}

void DemoDriver::OnEnemyDestroy(const EnemyDestroyedEventData& data) {
    ++kills;
    expTotal += data.exp;
    coinsTotal += data.coins;
}

void DemoDriver::OnEnemyDestroyPlain() {
    ++plainKills;
    if (plainKills % 10 == 0)
        ink::log::info("Демо: убито " + std::to_string(kills) + ", опыт " + std::to_string(expTotal) + ", монеты " +
                       std::to_string(coinsTotal));
}

ink::Routine DemoDriver::splashes() {
    const ink::Vec3 origin = transform().position();
    for (;;) {
        co_await ink::WaitGame{spawnInterval};
        ink::Random& rnd = ink::random();
        const ink::Vec3 hit = origin + ink::Vec3{rnd.range(-2.0f, 2.0f), rnd.range(0.0f, 2.0f)};
        // How an enemy answers a blow: the wave, then a splash of a random kind.
        PoolObjects::Spawn(Poolable::SplashHitWave, hit, 1);
        PoolObjects::Spawn(static_cast<Poolable>(rnd.range(0, 4)), hit, 5);
        // Every kill's experience and coins travel with the payload first,
        // then the kill is raised again for listeners without one.
        EventSystem::TriggerEvent<EnemyDestroyedEventData>(EventKey::EnemyDestroyed,
                                                           EnemyDestroyedEventData(rnd.range(5, 10), 2));
        EventSystem::TriggerEvent(EventKey::EnemyDestroyed);
    }
}

ink::Routine DemoDriver::glides() {
    bool toB = true;
    for (;;) {
        // Two glides on one image are not coordinated: stop the last first.
        EffectsHelper::BreakEffect(glide_);
        EffectsHelper::BreakEffect(fade_);
        glide_ = EffectsHelper::Move(glider.get(), toB ? pointB : pointA, glideTime);
        fade_ = EffectsHelper::SetTransparent(glider.get(), toB ? 0.2f : 1.0f, toB ? 1.0f : 0.2f, glideTime);
        toB = !toB;
        co_await ink::WaitGame{1.5f};
    }
}
