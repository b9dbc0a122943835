// A simple player for headless runs: it walks to the nearest live enemy
// through the same stick value the on-screen joystick gives, holds the
// attack control while the enemy is in reach, and jumps now and then. It
// plays through the player's own input, so it fights by the same rules a
// person does.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/random/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Object;
class Scene;
}  // namespace ink

class InputJoystick;
class Item;
namespace Items {
class Weapon;
}  // namespace Items
class Player;
class PlayerInput;
class SpellButton;

// A person's limits, which the bot takes on when asked (--human): it sees a
// change in the fight a reaction late, now and then misses a press and has
// to notice and try again, and now and then is late with one. Its dodges go
// through the same delay, so none of them is frame-perfect. Its own random
// source, seeded from the run's seed, makes these draws: the same seed plays
// the same person again.
struct HumanLimits {
    float reactionMean = 0.25f;    // seconds from a change in the fight to the finger
    float reactionSpread = 0.05f;  // seconds, the spread (standard deviation) around it
    float reactionMin = 0.15f;     // seconds: nobody is quicker
    float reactionMax = 0.45f;     // seconds: a reaction slower than this is a late one
    float missShare = 0.08f;       // of the presses, this share never lands...
    float noticeAfter = 0.5f;      // ...and is made again this many seconds on
    float lateShare = 0.12f;       // of the presses and changes, this share comes late...
    float lateMin = 0.1f;          // ...by this many seconds more
    float lateMax = 0.3f;
};

struct BotOptions {
    bool human = false;      // play with a person's limits (HumanLimits)
    std::uint64_t seed = 1;  // the run's seed; seeds the person's draws
};
class UpgradableProperty;

class Bot : public ink::Component {
public:
    // Configured.
    // Horizontal distance at which a swing lands.
    float reach = 2.5f;
    // Game seconds between jumps, on average.
    float jumpEvery = 5;
    // Horizontal distance at which a cast reaches an enemy in front.
    float spellReach = 3.5f;

    void onCreate() override;
    void onFirstRun() override;
    void onFrame() override;

    // Buys the next weapon the player can have and pay for and puts it in
    // the preset; nullptr when there is none.
    Items::Weapon* buyNextWeapon();

    // Puts a bot on the scene's player; false (and a log line) without one.
    static bool attach(ink::Scene& scene, const BotOptions& options = {});

    // With a person's limits, from the next frame on.
    void playAsHuman(const HumanLimits& limits, std::uint64_t seed);
    bool human() const { return human_; }
    // Presses the person meant and never made, and those made late.
    int missedPresses() const { return missed_; }
    int latePresses() const { return late_; }

    // The live enemy nearest to x (of the stunned ones only, if asked), or
    // nullptr.
    static ink::Object* nearestEnemy(float x, bool stunnedOnly = false);
    // Both at once, in one walk of the battleground: the nearest stunned
    // enemy and the nearest of all (nullptr where there is none).
    static void nearestEnemies(float x, ink::Object*& stunned, ink::Object*& any);

private:
    // Whether a cast is worth it: the enemy `dx` away stands in front within
    // a cast's reach and a spell button is ready.
    bool wantsCast(const Player& p, float dx) const;
    // The first spell button that is ready, as a finger would find it.
    static SpellButton* readySpell();
    void pressReadySpell();
    // Spends the level-up panel's points while it shows, then accepts.
    void spendLearningPoints();

    // What the bot means to do this frame.
    struct Intent {
        float steer = 0;
        bool swing = false;
        bool cast = false;
        bool jump = false;
        bool operator==(const Intent&) const = default;
    };
    // What the fingers hold: the stick and the attack.
    struct Held {
        float steer = 0;
        bool swing = false;
        bool operator==(const Held&) const = default;
    };
    struct Pending {
        double at = 0;  // game seconds
        Held held;
        bool cast = false;
        bool jump = false;
    };
    void applyAsHuman(Player& p, const Intent& want);
    // Seconds from seeing to doing, for one press; counts a late one.
    float reaction();
    // Queues a change, never before one queued earlier: fingers do things
    // in the order the head asked for them.
    void schedule(Pending change, double at);

    bool human_ = false;
    HumanLimits limits_;
    ink::Random hand_;
    std::deque<Pending> pending_;
    Held meant_;  // the last held state the person decided on
    Held held_;   // what the fingers hold now
    double castAgainAt_ = 0;
    int missed_ = 0;
    int late_ = 0;

    ink::Ref<Player> player_;
    ink::Ref<PlayerInput> input_;
    ink::Ref<InputJoystick> stick_;
    float nextJump_ = 0;
    // The level-up panel's rows, found again each frame it shows; kept so
    // that finding them allocates nothing.
    std::vector<UpgradableProperty*> rows_;
    // The shop's weapons, read from the content folder as the bot joins the
    // scene rather than in its first frame, which is play.
    std::vector<Item*> shop_;
    bool shopRead_ = false;
    void readShop();
};
