// The game session: parts of the two lifetimes, which engine's session a
// name reaches, and what a change of scene and a new engine keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "game/core/FightState.h"
#include "game/core/GameSession.h"
#include "game/core/LevelState.h"
#include "tests/support/SceneFixture.h"

namespace {

struct Tally {
    static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
    int kills = 0;
    int gone = 0;
    std::vector<std::string> seen;
};
struct Live {
    static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
    int alive = 0;
};

// Names as the game's code uses them.
struct Names {
    static constexpr ink::SessionValue<&Tally::kills> kills{};
    static constexpr ink::SessionValue<&Tally::gone> gone{};
    static constexpr ink::SessionValue<&Tally::seen> seen{};
    static constexpr ink::SessionValue<&Live::alive> alive{};
};

// Counts itself into both parts and out of the scene's when it goes, the way
// the battleground's counters do.
class Counted : public ink::Component {
public:
    void onCreate() override {
        ++Names::alive;
        ++Names::kills;
    }
    void onDestroyed() override {
        --Names::alive;
        ++Names::gone;
    }
};
INK_COMPONENT(Counted) {}

constexpr const char* kTwo =
    R"({"objects": [{"name": "A", "components": [{"type": "Counted"}]}, {"name": "B", "components": [{"type": "Counted"}]}]})";

using Session = ink::test::SceneFixture;

TEST(GameSession, TwoSessionsSideBySideShareNothing) {
    ink::GameSession a, b;
    a.part<Tally>().kills = 3;
    a.part<Live>().alive = 2;
    EXPECT_EQ(b.part<Tally>().kills, 0);
    EXPECT_EQ(b.part<Live>().alive, 0);
    b.part<Tally>().kills = 5;
    EXPECT_EQ(a.part<Tally>().kills, 3);
    // Only the scene's parts go with a scene.
    a.sceneEnded();
    EXPECT_EQ(a.part<Tally>().kills, 3);
    EXPECT_EQ(a.part<Live>().alive, 0);
}

TEST_F(Session, NamesReadAndWriteTheRunningEnginesSession) {
    Names::kills = 4;
    Names::kills += 2;
    Names::seen.push_back("x");
    EXPECT_EQ(engine().module<ink::GameSession>(), &ink::session());
    EXPECT_EQ(ink::session().part<Tally>().kills, 6);
    EXPECT_EQ(ink::session().part<Tally>().seen, std::vector<std::string>{"x"});
    const int read = Names::kills;
    EXPECT_EQ(read, 6);
    EXPECT_TRUE(Names::kills == 6);
}

TEST_F(Session, ASceneChangeKeepsTheProgramsPartAndStartsTheScenesAfresh) {
    loadSceneJson(kTwo);
    frames(1);
    EXPECT_EQ(Names::alive, 2);
    EXPECT_EQ(Names::kills, 2);
    LevelState::program().Location = 2;
    FightState::program().currentWave = 7;
    FightState::scene().globalPower = 3;
    // The old scene's objects count themselves out of the old part as they
    // are torn down; the new scene's count into a fresh one.
    loadSceneJson(kTwo, "Again");
    frames(1);
    EXPECT_EQ(Names::gone, 2);
    EXPECT_EQ(Names::alive, 2);
    EXPECT_EQ(Names::kills, 4);
    EXPECT_EQ(LevelState::location(), 2);
    EXPECT_EQ(FightState::program().currentWave, 7);
    EXPECT_EQ(FightState::scene().globalPower, 1);
}

TEST(GameSession, ANewEngineIsANewSession) {
    {
        ink::Engine first(ink::test::testConfig());
        LevelState::program().Location = 3;
        Names::kills = 9;
    }
    ink::Engine second(ink::test::testConfig());
    EXPECT_EQ(LevelState::location(), 0);
    EXPECT_EQ(Names::kills, 0);
}

}  // namespace
