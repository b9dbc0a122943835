// Raising events touches no heap, so a steady frame that raises events does
// no allocation. Its own program: it replaces the global operator new.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/EventSystem.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SceneFixture.h"

namespace {

class Counter : public ink::Component {
public:
    int plain = 0;
    float damage = 0;
    int exp = 0;
    Counter* partner = nullptr;
    void OnPlain() { ++plain; }
    void OnDamage(float d) { damage += d; }
    void OnKill(const EnemyDestroyedEventData& d) { exp += d.exp; }
    // Leaves and comes back during the raise, as listeners that deactivate
    // and reactivate each other do.
    void OnShuffle() {
        EventSystem::StopListening(EventKey::StartGame, partner, &Counter::OnPlain);
        EventSystem::StartListening(EventKey::StartGame, partner, &Counter::OnPlain);
    }
};

TEST(EventAllocation, RaisingToEightListenersDoesNotAllocate) {
    ink::log::setQuiet(true);
    ink::Engine engine(ink::test::testConfig());
    engine.scene().createObject("Bus").add<EventSystem>();
    std::vector<Counter*> counters;
    for (int i = 0; i < 8; ++i) {
        Counter& c = engine.scene().createObject("L").add<Counter>();
        counters.push_back(&c);
        EventSystem::StartListening(EventKey::PlayerDestroy, &c, &Counter::OnPlain);
        EventSystem::StartListening(EventKey::DamageOnPlayer, &c, &Counter::OnDamage);
        EventSystem::StartListening(EventKey::EnemyDestroyed, &c, &Counter::OnKill);
    }
    counters[0]->partner = counters[1];
    EventSystem::StartListening(EventKey::StartGame, counters[0], &Counter::OnShuffle);
    EventSystem::StartListening(EventKey::StartGame, counters[1], &Counter::OnPlain);
    EventSystem::TriggerEvent(EventKey::StartGame);  // settles the list's capacity

    const EnemyDestroyedEventData kill(3, 1);
    long allocations = 0;
    {
        ink::test::AllocationCounter counter;
        for (int i = 0; i < 100; ++i) {
            EventSystem::TriggerEvent(EventKey::PlayerDestroy);
            EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 1.0f);
            EventSystem::TriggerEvent<EnemyDestroyedEventData>(EventKey::EnemyDestroyed, kill);
            EventSystem::TriggerEvent(EventKey::StartGame);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    for (Counter* c : counters) {
        EXPECT_EQ(c->damage, 100.0f);
        EXPECT_EQ(c->exp, 300);
    }
    EXPECT_EQ(counters[0]->plain, 100);
    // Removed and added again during each StartGame raise, so never called
    // by it: only the PlayerDestroy raises count.
    EXPECT_EQ(counters[1]->plain, 100);
}

}  // namespace
