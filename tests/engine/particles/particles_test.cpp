// Particle systems: emission, lifetimes on game time, colour ranges, copies
// from templates, restarts of pooled copies, and what content may say.
#include <gtest/gtest.h>

#include "engine/content/Template.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/random/Random.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// Fixture for tests that build a particle system from JSON and drive it by frames or game seconds.
// Each emitter() call loads a scene and looks the system up afresh, so a test that needs a second
// setup takes a new reference from a new call.
class Particles : public test::SceneFixture {
protected:
    Particles() : test::SceneFixture(std::string(INK_TEST_CONTENT_DIR_PARTICLES)) {}

    // One emitter at (2, 3) configured by `fields` (JSON members).
    ParticleSystem& emitter(const std::string& fields) {
        // The separating comma is added only when there are fields, so an empty string still
        // leaves valid JSON with a bare component.
        loadSceneJson(R"({"objects": [{"name": "E", "position": [2, 3], "components": [
            {"type": "ParticleSystem")" +
                      (fields.empty() ? "" : ", " + fields) + "}]}]}");
        return *scene().find("E")->get<ParticleSystem>();
    }
};

// The multiplier makes lifetimes 0.5 s. The checks fall about 0.4 s after the burst, when all 20
// live, and about 0.55 s after it, when none do; the last wait carries the clock past the 1 s
// cycle.
TEST_F(Particles, BurstLivesItsLifetimeInGameTimeThenTheSystemStops) {
    ParticleSystem& ps = emitter(R"("startLifetimeMultiplier": 0.5, "bursts": [{"time": 0, "count": 20}])");
    EXPECT_TRUE(ps.isPlaying());
    frames(1);
    EXPECT_EQ(ps.particleCount(), 20u);
    for (const Particle& p : ps.particles()) {
        EXPECT_NEAR(p.position.x, 2, 0.1f);
        EXPECT_NEAR(p.position.y, 3, 0.1f);
    }
    seconds(0.4);
    EXPECT_EQ(ps.particleCount(), 20u);
    EXPECT_TRUE(ps.isPlaying());
    seconds(0.15);
    EXPECT_EQ(ps.particleCount(), 0u);
    // The cycle (1 s) is not over yet: no more bursts, but still playing.
    seconds(0.5);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isAlive());
}

TEST_F(Particles, SimulationSpeedAndTimeScaleSetThePace) {
    struct Case {
        float simulationSpeed;
        float timeScale;
        double gone;  // game seconds until a 1 s particle is gone
    };
    // The expected time is 1 divided by the simulation speed, for example 1 / 4 = 0.25. Time scale
    // does not enter it, because seconds() is counted in game time, which is already scaled. Each
    // case sets its own scale, as the previous one's would otherwise stay on the clock.
    for (const Case& c : {Case{1, 1, 1.0}, Case{2, 1, 0.5}, Case{1, 0.5f, 1.0}, Case{4, 0.25f, 0.25}}) {
        ParticleSystem& ps = emitter(R"("bursts": [{"time": 0, "count": 5}])");
        ps.simulationSpeed = c.simulationSpeed;
        clock().setTimeScale(c.timeScale);
        frames(1);
        ASSERT_EQ(ps.particleCount(), 5u);
        // Checks on both sides of the expected moment, 0.05 s before and 0.05 s after, so a
        // particle that dies too early fails as well as one that lingers.
        seconds(c.gone - 0.05);
        EXPECT_EQ(ps.particleCount(), 5u) << c.simulationSpeed << " x " << c.timeScale;
        seconds(0.1);
        EXPECT_EQ(ps.particleCount(), 0u) << c.simulationSpeed << " x " << c.timeScale;
    }
}

TEST_F(Particles, PauseFreezesParticles) {
    // The particles need a speed here: with none, an unchanged position would prove nothing about
    // the pause.
    ParticleSystem& ps = emitter(R"("startSpeed": [1, 1], "bursts": [{"time": 0, "count": 3}])");
    frames(2);
    const Vec2 before = ps.particles()[0].position;
    clock().holdPause();
    frames(120);
    ASSERT_EQ(ps.particleCount(), 3u);
    EXPECT_EQ(ps.particles()[0].position, before);
    clock().releasePause();
    frames(1);
    EXPECT_NE(ps.particles()[0].position, before);
}

TEST_F(Particles, RateEmitsSteadilyAndLoopingCyclesRepeatBursts) {
    // Lifetimes of 5 s outlast the 2 s watched, so the count equals everything emitted: 30 per
    // second for the one 1 s cycle.
    ParticleSystem& steady = emitter(R"("rateOverTime": 30, "duration": 1, "startLifetime": [5, 5])");
    seconds(1.0);
    EXPECT_NEAR(static_cast<int>(steady.particleCount()), 30, 1);
    seconds(1.0);
    EXPECT_NEAR(static_cast<int>(steady.particleCount()), 30, 1) << "a cycle that does not loop emits once";

    ParticleSystem& looping = emitter(
        R"("looping": true, "duration": 0.5, "startLifetime": [10, 10], "bursts": [{"time": 0, "count": 4}, {"time": 0.25, "count": 1}])");
    seconds(2.0 - 1.0 / 120);
    // Each cycle gives 4 + 1 = 5 particles, so four give 20 and the fifth's opening burst makes
    // 24. None has died, as they live 10 s.
    EXPECT_EQ(looping.particleCount(), 4u * 5 + 4) << "bursts of four cycles and the start of a fifth";
    EXPECT_TRUE(looping.isPlaying());
}

TEST_F(Particles, StopEndsEmissionAndMayClear) {
    ParticleSystem& ps = emitter(R"("rateOverTime": 60, "looping": true, "startLifetime": [1, 1])");
    seconds(0.5);
    const std::size_t out = ps.particleCount();
    // Half a second at 60 per second gives about 30, all still within their 1 s lifetime, so the
    // later counts have something to lose.
    ASSERT_GT(out, 20u);
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    frames(1);
    EXPECT_LE(ps.particleCount(), out) << "no new particles";
    EXPECT_GT(ps.particleCount(), 0u) << "old ones live on";
    ps.stop(true);
    EXPECT_EQ(ps.particleCount(), 0u);
    // Playing again after a clearing stop emits anew: 0.25 s at 60 per second is about 15, above
    // the 10 asked for.
    ps.play();
    seconds(0.25);
    EXPECT_GT(ps.particleCount(), 10u);
}

TEST_F(Particles, GravityAndEmissionDirectionFollowTheObject) {
    ParticleSystem& ps = emitter(
        R"("startSpeed": [2, 2], "spread": 0, "direction": 0, "gravity": [0, -10], "fadeOut": false,
           "startLifetime": [10, 10], "bursts": [{"time": 0, "count": 1}])");
    ps.object().transform().setLocalEuler({0, 0, 90});
    // The restart comes after the turn, so the single burst particle is emitted from a fresh cycle
    // with the object already rotated.
    ps.stop(true);
    ps.play();
    frames(1);
    ASSERT_EQ(ps.particleCount(), 1u);
    const Particle first = ps.particles()[0];
    EXPECT_NEAR(first.velocity.x, 0, 1e-4f);
    EXPECT_NEAR(first.velocity.y, 2, 1e-4f) << "turned 90 degrees: straight up";
    seconds(1.0);
    const Particle later = ps.particles()[0];
    // The tolerance is tighter than one frame of gravity (10 / 60, about 0.17), so a single extra
    // or missing step of acceleration would fail here.
    EXPECT_NEAR(later.velocity.y, 2 - 10 * 1.0f, 0.05f) << "a second of gravity after it came out";
    EXPECT_LT(later.position.y, first.position.y);
    // With fadeOut off, alpha must stay at its starting value however old the particle is.
    EXPECT_FLOAT_EQ(later.color.a, 1);
}

TEST_F(Particles, StartColourComesFromTheRange) {
    ParticleSystem& two = emitter(R"("startColor": {"mode": "TwoColors", "min": [1, 0, 0, 1], "max": [0, 0, 1, 0.5]},
                                     "bursts": [{"time": 0, "count": 200}])");
    frames(1);
    float lowest = 1, highest = 0;
    for (const Particle& p : two.particles()) {
        // On the segment from red to half-clear blue, with one draw for all channels.
        const float t = p.startColor.b;
        // Blue runs from 0 to 1 along the range, so it gives back the draw t. At t = 0.5 red must
        // be 0.5 and alpha 0.75; separate draws per channel would break these relations.
        EXPECT_NEAR(p.startColor.r, 1 - t, 1e-5f);
        EXPECT_FLOAT_EQ(p.startColor.g, 0);
        EXPECT_NEAR(p.startColor.a, 1 - 0.5f * t, 1e-5f);
        lowest = std::min(lowest, t);
        highest = std::max(highest, t);
    }
    // With 200 particles, an even spread almost surely reaches both outer twentieths of the range,
    // so a draw stuck near the middle fails.
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(highest, 0.95f);

    ParticleSystem& one = emitter(R"("startColor": "#00ff00", "bursts": [{"time": 0, "count": 10}])");
    // A plain colour string selects the single-colour mode, and the colour is held in max.
    EXPECT_EQ(one.startColor.mode, ColorRange::Mode::Color);
    EXPECT_EQ(one.startColor.max, (Color{0, 1, 0, 1}));
    frames(1);
    for (const Particle& p : one.particles()) EXPECT_EQ(p.startColor, (Color{0, 1, 0, 1}));
}

TEST_F(Particles, TemplateChangesShowInLaterCopiesOnly) {
    loadSceneJson(R"({"objects": []})");
    Template* t = engine().library().load<Template>("Fx/Sparks");
    ASSERT_NE(t, nullptr);
    ParticleSystem* proto = t->root().get<ParticleSystem>();
    ASSERT_NE(proto, nullptr);
    Object& before = scene().instantiate(*t, Vec3{}, Vec3{});
    frames(1);
    EXPECT_EQ(before.get<ParticleSystem>()->particleCount(), 12u) << "the copy plays on its own";
    EXPECT_EQ(proto->particleCount(), 0u) << "the template never runs";

    // The range is copied, changed and assigned back whole, so the mode from the content is kept,
    // as the TwoColors check on the later copy shows.
    ColorRange range = proto->startColor;
    range.min = {0, 1, 0, 1};
    range.max = {0, 0.5f, 0, 1};
    proto->startColor = range;
    Object& after = scene().instantiate(*t, Vec3{}, Vec3{});
    EXPECT_EQ(after.get<ParticleSystem>()->startColor.mode, ColorRange::Mode::TwoColors);
    EXPECT_EQ(after.get<ParticleSystem>()->startColor.min, (Color{0, 1, 0, 1}));
    // The earlier copy still has its red, so it holds its own colour range instead of reading the
    // template's.
    EXPECT_EQ(before.get<ParticleSystem>()->startColor.min, (Color{1, 0, 0, 1}));
}

TEST_F(Particles, ReactivatedCopyRestartsAndTheModuleListsOnlyActiveSystems) {
    ParticleSystem& ps = emitter(R"("bursts": [{"time": 0, "count": 7}], "startLifetime": [5, 5])");
    auto* module = engine().module<ParticlesModule>();
    ASSERT_NE(module, nullptr);
    frames(1);
    // emit() adds its particles at once, without waiting for a frame and on top of the burst: 7 +
    // 3 = 10.
    ps.emit(3);
    EXPECT_EQ(ps.particleCount(), 10u);
    ASSERT_EQ(module->systems().size(), 1u);

    // Switching the object off takes effect within the call: particles are dropped, play stops and
    // the module's list is emptied before any frame runs.
    ps.object().setActive(false);
    EXPECT_EQ(ps.particleCount(), 0u);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(module->systems().empty());
    frames(3);

    ps.object().setActive(true);
    EXPECT_TRUE(ps.isPlaying());
    EXPECT_EQ(module->systems().size(), 1u);
    frames(1);
    // The count is 7, not 10: the burst fires again from the start of the cycle, while the three
    // emitted by hand went with the old run.
    EXPECT_EQ(ps.particleCount(), 7u) << "a fresh cycle with its burst";

    // Removal from the module's list is checked one frame after the destroy call.
    scene().destroy(ps.object());
    frames(1);
    EXPECT_TRUE(module->systems().empty());
}

TEST_F(Particles, SameSeedSameParticles) {
    // Each run loads its own emitter and returns positions by value, so the first result does not
    // depend on a system from an earlier load.
    auto run = [this] {
        ParticleSystem& ps = emitter(R"("startSpeed": [0, 5], "shapeRadius": 1, "gravity": [0, -3],
                                        "rateOverTime": 50, "startLifetime": [0.2, 2])");
        // The seed is set after loading and just before the restart, so both runs make their draws
        // from the same point. Reseeding before the load would let any draw made there shift the
        // sequence.
        random().reseed(99);
        ps.stop(true);
        ps.play();
        frames(45);
        std::vector<Vec2> out;
        for (const Particle& p : ps.particles()) out.push_back(p.position);
        return out;
    };
    const auto a = run();
    const auto b = run();
    // Two empty runs would compare equal, so this makes sure there were particles to compare. The
    // comparison itself covers their order too.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(Particles, ContentFaultsNameTheField) {
    const struct {
        const char* fields;
        const char* says;
    } cases[] = {
        {R"("startColor": {"mode": "Gradient", "min": "#ffffff"})", "'Gradient' is not one of its values"},
        {R"("startColor": {"mode": "TwoColors", "low": "#ffffff"})", "unknown key 'low' in a colour range"},
        {R"("bursts": [{"time": 0, "count": -1}])", "a burst's count cannot be negative"},
        {R"("bursts": [5])", "expected a burst"},
    };
    for (const auto& c : cases) {
        // The text before the fields already ends in a comma, so every case must supply at least
        // one member.
        const std::string error =
            loadError(std::string(R"({"objects": [{"name": "E", "components": [{"type": "ParticleSystem", )") +
                      c.fields + "}]}]}");
        // Two parts are required of each message: the component's name followed by a dot, which
        // leads to the field, and the words specific to that fault.
        EXPECT_NE(error.find("ParticleSystem."), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace ink
