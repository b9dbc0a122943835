// The rage count, the stunned list and a finishing move asked for when no
// move fits the fighter.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/Template.h"
#include "engine/runtime/Engine.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/enemies/Enemy.h"
#include "game/finishing/Finishable.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/Map.h"
#include "game/weapons/Weapon.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

// Counts the `UpdateRagePoint` events raised while it is active, so a test can tell a change that
// was announced from one that was silent. Subscribing and unsubscribing are paired with
// activation, so the event system holds no callback to an inactive counter.
class RageCounter : public Component {
public:
    int updates = 0;
    void onActivate() override { EventSystem::StartListening(EventKey::UpdateRagePoint, this, &RageCounter::Update); }
    void onDeactivate() override { EventSystem::StopListening(EventKey::UpdateRagePoint, this, &RageCounter::Update); }
    // Runs once per event, not once per frame: the first test expects exactly 1 after the first
    // kill, although a frame has already passed in `SetUp`.
    void Update() { ++updates; }
};

// The player has a `FinishingSystem` but no `Animator` and no list of moves, so in this scene
// `FinishHim` finds no fitting pair unless a test supplies both. A full rage count here is 5
// kills.
const std::string kScene = test::MapScene{.objects = R"(
  {"name": "Finishing Render", "children": [{"name": "Camera"}]},
  {"name": "HUD"},
  {"name": "Player", "tag": "Player", "position": [-6, 0],
   "components": [{"type": "FinishingSystem", "countSoulToRage": 5}],
   "children": [{"name": "Blade", "tag": "weapon", "components": [{"type": "Weapon", "damage": 10}]}]})"}
                               .json();

class Finishing : public test::SceneFixture {
protected:
    // The counter goes in before the first frame and before any kill, so its count starts at zero
    // in each test. That frame also gives the finishing system its first run, which hides the
    // overlay object.
    void SetUp() override {
        loadSceneJson(kScene);
        scene().find("EventSystem")->add<RageCounter>();
        Map::Location = 1;
        frames(1);
    }
    int updates() { return scene().find("EventSystem")->get<RageCounter>()->updates; }
    // Steps one frame before returning, so the enemy has run once when the test uses it. The scene
    // owns the object: the reference is good only until the test destroys it.
    Enemy& spawn(float x) {
        Object& o = scene().instantiate(*engine().library().load<Template>("Enemies/Enemy1"), {x, 0, 0}, {});
        frames(1);
        return *o.get<Enemy>();
    }
};

// Kills 1 to 4 raise the count with the stunning attack still off, the fifth turns it on, and a
// sixth changes neither the count nor the number of updates. No frame is stepped between a trigger
// and its checks, so the listeners must run inside `TriggerEvent`.
TEST_F(Finishing, RageFillsToTheCountAndStops) {
    // `find` passes over inactive objects, so a null result here means hidden, not absent from the
    // scene.
    EXPECT_FALSE(scene().find("Finishing Render")) << "hidden when first run";
    for (int i = 1; i <= 5; ++i) {
        EventSystem::TriggerEvent(EventKey::EnemyDestroyed);
        EXPECT_EQ(FinishingSystem::ragePoint, i);
        EXPECT_EQ(FinishingSystem::enableStunningAttack, i == 5);
        EXPECT_EQ(updates(), i);
    }
    EventSystem::TriggerEvent(EventKey::EnemyDestroyed);
    EXPECT_EQ(FinishingSystem::ragePoint, 5);
    EXPECT_EQ(updates(), 5) << "a full count raises nothing";
}

TEST_F(Finishing, MissingRenderIsAnErrorInALevel) {
    const char* const scenes[] = {
        R"({"objects": [{"name": "Events", "components": [{"type": "EventSystem"}]},
            {"name": "Player", "components": [{"type": "FinishingSystem"}]}]})",
        R"({"objects": [{"name": "Events", "components": [{"type": "EventSystem"}]},
            {"name": "Map", "components": [{"type": "Map"}]},
            {"name": "Player", "components": [{"type": "FinishingSystem"}]}]})",
    };
    // The index doubles as the expected number of errors: scene 0 has no `Map` and must log the
    // message below error level, scene 1 has one and must log exactly one error.
    for (int level = 0; level < 2; ++level) {
        // Lines from `SetUp` and from the previous pass would otherwise be counted too.
        log.clear();
        loadSceneJson(scenes[level]);
        frames(1);
        EXPECT_TRUE(log.contains("Где блять - [Finishing Render] ???")) << level;
        std::size_t errors = 0;
        for (const LogLine& l : log.lines())
            if (l.text.find("Finishing Render") != std::string::npos && l.level == LogLevel::Error) ++errors;
        EXPECT_EQ(errors, static_cast<std::size_t>(level)) << "an error only where a level is played";
    }
}

// The list keeps duplicates: a, b, a counts as 3. Removing a leaves b, a, and removing it again
// leaves b alone.
TEST_F(Finishing, StunnedListAddsRemovesAndSkipsTheDead) {
    Enemy& a = spawn(0);
    Enemy& b = spawn(2);
    FinishingSystem::AddStunned(&a);
    FinishingSystem::AddStunned(&b);
    FinishingSystem::AddStunned(&a);
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 3);
    FinishingSystem::RemoveStunned(&a);
    ASSERT_EQ(FinishingSystem::stunnedEnemies.size(), 2u);
    EXPECT_EQ(FinishingSystem::stunnedEnemies[0].get(), &b) << "only the first entry goes";
    FinishingSystem::RemoveStunned(&a);
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 1);

    scene().destroy(b.object());
    frames(1);
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 0) << "a destroyed enemy holds no place";
}

TEST_F(Finishing, ClearStunnedEndsTheStuns) {
    Enemy& a = spawn(0);
    a.StartStun();
    ASSERT_TRUE(a.isStunned);
    ASSERT_NE(a.object().findChild("Stunned Label(Clone)"), nullptr);
    // Cancels the stun without waking the enemy, which is why it is still asleep at the end. The
    // flag and the list change at once, while the label is checked only after a frame.
    FinishingSystem::ClearStunned();
    EXPECT_FALSE(a.isStunned);
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 0);
    frames(1);
    EXPECT_EQ(a.object().findChild("Stunned Label(Clone)"), nullptr);
    // The stun routine is gone: it does not wake the enemy mid-move.
    seconds(a.timeStun + 0.5);
    EXPECT_TRUE(a.isAsleep());
}

TEST_F(Finishing, NoMoveForTheFighterEndsAtOnce) {
    Enemy& victim = spawn(-4);
    Enemy& other = spawn(3);
    for (int i = 0; i < 5; ++i) EventSystem::TriggerEvent(EventKey::EnemyDestroyed);
    ASSERT_TRUE(FinishingSystem::enableStunningAttack);
    Weapon* blade = scene().find("Player/Blade")->get<Weapon>();
    // The flag, the HUD and the time scale are all put in a non-default state first, so the checks
    // below prove that the request resets them.
    blade->stunningAttack = true;
    victim.StartStun();
    other.StartStun();
    scene().find("HUD")->setActive(false);
    clock().setTimeScale(0.3f);
    // Read after the five kills, so the difference of one belongs to `FinishHim` alone.
    const int before = updates();
    const float hp = victim.stat->healtPoint;

    FinishingSystem::FinishHim(&victim);

    EXPECT_TRUE(log.contains("-=| НЕТ АНИМАТОРОВ! |=-"));
    EXPECT_FLOAT_EQ(victim.stat->healtPoint, hp);
    EXPECT_FALSE(victim.isStunned);
    EXPECT_FALSE(other.isStunned);
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 0);
    EXPECT_EQ(FinishingSystem::ragePoint, 0);
    EXPECT_FALSE(FinishingSystem::enableStunningAttack);
    EXPECT_FALSE(FinishingSystem::globalEpic);
    EXPECT_FALSE(blade->stunningAttack);
    EXPECT_EQ(updates(), before + 1);
    // The HUD was switched off above and `find` skips inactive objects, so finding it shows that
    // it is on again.
    EXPECT_NE(scene().find("HUD"), nullptr);
    EXPECT_FLOAT_EQ(clock().timeScale(), Map::normalTimeScale);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), Map::normalFixedDeltaTime);
    frames(1);
    EXPECT_EQ(victim.object().findChild("Stunned Label(Clone)"), nullptr);
    EXPECT_FALSE(victim.isAsleep()) << "play goes on";
    EXPECT_FALSE(other.isAsleep());
}

}  // namespace

namespace {

// Which moves can be drawn for a victim: those of open groups that list its
// kind, a pair listed twice being twice as likely.
TEST_F(Finishing, MovesComeFromOpenGroupsThatListTheKind) {
    Object& player = *scene().find("Player");
    auto* playerController = engine().library().load<RuntimeController>("Player/Player");
    ASSERT_NE(playerController, nullptr);
    // Group names are matched against this controller, so it has to be set before any draw.
    player.add<Animator>().setController(playerController);
    auto* enemyController = engine().library().load<RuntimeController>("Enemies/Enemy");
    FinishingSystem& fs = *player.get<FinishingSystem>();
    Enemy& victim = spawn(0);  // an Enemy1

    // Distances tell the pairs apart.
    auto pair = [&](float d, std::vector<Wrag> kinds) {
        return FinishingSystem::AnimatorsPair{playerController, enemyController, d, std::move(kinds)};
    };
    fs.finishingAnimators = {
        {"GENERIC", {pair(1, {Wrag::Enemy1}), pair(2, {Wrag::Enemy23Dic})}},
        {"Play", {pair(3, {Wrag::Enemy1, Wrag::Enemy1})}},  // "Player" contains it
        {"Axe", {pair(4, {Wrag::Enemy1})}},                 // closed to this controller
        {"", {pair(5, {Wrag::Enemy1})}},                    // open to every controller
    };
    std::multiset<float> drawn;
    // Four entries qualify: 1, 3, 3 and 5. Over 400 draws that is about 100, 200 and 100, so the
    // limit of 50 leaves wide room for chance. Exact float lookup works because the distances are
    // small whole numbers passed through unchanged.
    for (int i = 0; i < 400; ++i) drawn.insert(FinishingSystem::GetAnimators(&victim).distanceToEnemy);
    EXPECT_EQ(drawn.count(2), 0u);
    EXPECT_EQ(drawn.count(4), 0u);
    EXPECT_GT(drawn.count(1), 50u);
    EXPECT_GT(drawn.count(5), 50u);
    EXPECT_GT(drawn.count(3), drawn.count(1)) << "listed twice, drawn about twice as often";

    fs.finishingAnimators = {{"GENERIC", {pair(2, {Wrag::Enemy23Dic})}}};
    // Each pair built here has a non-null player controller, so null can only mean that nothing
    // was drawn.
    EXPECT_EQ(FinishingSystem::GetAnimators(&victim).playerAnimator, nullptr) << "no move fits: the empty pair";
}

}  // namespace

namespace {

TEST_F(Finishing, ASecondRequestDuringAMoveIsIgnored) {
    Enemy& victim = spawn(0);
    victim.StartStun();
    // Setting the flag by hand stands in for a running move. This scene has no moves, so a request
    // that got past the check would cancel the stun and log the missing animators; the stun, the
    // list and the log together show it stopped earlier.
    FinishingSystem::globalEpic = true;
    FinishingSystem::FinishHim(&victim);
    EXPECT_TRUE(victim.isStunned) << "the running move keeps its state";
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 1);
    EXPECT_FALSE(log.contains("НЕТ АНИМАТОРОВ"));
}

}  // namespace

namespace {

// A victim that is no enemy: the finishing system reaches its victims only
// through Finishable, and this one notes every call.
class Dummy : public Finishable {
public:
    bool dead = false;
    int cancelled = 0;
    int woken = 0;
    bool isDead() const override { return dead; }
    Wrag GetEnemyType() const override { return Wrag::Enemy1; }
    void CancelStun() override { ++cancelled; }
    void WakeUp() override { ++woken; }
};

TEST_F(Finishing, AMoveCancelsEveryListedStunAndWakesOnlyTheLiveActiveVictims) {
    Dummy& target = scene().createObject("Target").add<Dummy>();
    Dummy& dead = scene().createObject("Dead").add<Dummy>();
    Dummy& away = scene().createObject("Away").add<Dummy>();
    Dummy& unlisted = scene().createObject("Unlisted").add<Dummy>();
    frames(1);
    dead.dead = true;
    away.object().setActive(false);
    FinishingSystem::AddStunned(&target);
    FinishingSystem::AddStunned(&dead);
    FinishingSystem::AddStunned(&away);
    // The inactive dummy still counts, so the two are `target` and `away`.
    EXPECT_EQ(FinishingSystem::GetCountStunned(), 2) << "the dead one holds no place";

    FinishingSystem::FinishHim(&target);  // no move fits: it ends at once

    ASSERT_TRUE(log.contains("-=| НЕТ АНИМАТОРОВ! |=-"));
    EXPECT_TRUE(FinishingSystem::stunnedEnemies.empty());
    // The two columns follow different rules. Cancelling depends on being in the list, even for
    // the dead and the inactive; waking depends on being alive and active, even for a dummy that
    // was never listed.
    struct Case {
        const char* name;
        const Dummy& victim;
        int cancelled, woken;
    } cases[] = {
        {"target", target, 1, 1},
        {"dead", dead, 1, 0},
        {"inactive", away, 1, 0},
        {"unlisted", unlisted, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.victim.cancelled, c.cancelled) << c.name;
        EXPECT_EQ(c.victim.woken, c.woken) << c.name;
    }
}

}  // namespace
