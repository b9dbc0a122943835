// The game as it ships, for benchmarks of real play: a headless engine with
// the standard store (SQLite in a scratch data folder of its own, the same
// module the program adds), a shipped scene loaded and the bot playing it.
// Audio and advertising are left out: headless runs carry no sound device,
// and the house ads only show between maps.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace ink {
class Engine;
}

namespace bench {

struct PlayOptions {
    std::string scene;  // a shipped scene, "map1" .. "map24 Boss", "Map Endless"
    std::string save;   // an export to import first (tests/saves/...), or empty
    int startWave = 0;  // on the endless map, the first wave not yet cleared; 0 keeps the save's
    unsigned seed = 7;
};

class Play {
public:
    explicit Play(const PlayOptions& options);
    ~Play();
    ink::Engine& engine() { return *engine_; }
    // Steps until `until` holds or `maxSeconds` of game time went by; false
    // when it never held.
    template <class Until>
    bool runUntil(Until until, double maxSeconds);
    // The boss of a boss map has come (its bar shows).
    static bool bossArrived();
    static bool running();
    static int wave();

private:
    std::filesystem::path folder_;
    std::unique_ptr<ink::Engine> engine_;
};

// The engine's frames of a measured stretch, in a function of their own so
// that an instruction count can collect inside it alone.
void playFrames(ink::Engine& engine, int frames);

double gameTime(ink::Engine& engine);
void stepOnce(ink::Engine& engine);

template <class Until>
bool Play::runUntil(Until until, double maxSeconds) {
    const double end = gameTime(*engine_) + maxSeconds;
    while (!until()) {
        if (gameTime(*engine_) >= end || !running()) return false;
        stepOnce(*engine_);
    }
    return true;
}

}  // namespace bench
