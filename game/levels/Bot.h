// A simple player for headless runs: it walks to the nearest live enemy
// through the same stick value the on-screen joystick gives, holds the
// attack control while the enemy is in reach, and jumps now and then. It
// plays through the player's own input, so it fights by the same rules a
// person does.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Object;
class Scene;
}  // namespace ink

class InputJoystick;
namespace Items {
class Weapon;
}  // namespace Items
class Player;
class PlayerInput;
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

    void onFirstRun() override;
    void onFrame() override;

    // Buys the next weapon the player can have and pay for and puts it in
    // the preset; nullptr when there is none.
    Items::Weapon* buyNextWeapon();

    // Puts a bot on the scene's player; false (and a log line) without one.
    static bool attach(ink::Scene& scene);

    // The live enemy nearest to x (of the stunned ones only, if asked), or
    // nullptr.
    static ink::Object* nearestEnemy(float x, bool stunnedOnly = false);

private:
    // Presses the first spell button that is ready, as a finger would,
    // when the enemy `dx` away stands in front within a cast's reach.
    void castWhenReady(Player& p, float dx);
    // Spends the level-up panel's points while it shows, then accepts.
    void spendLearningPoints();

    ink::Ref<Player> player_;
    ink::Ref<PlayerInput> input_;
    ink::Ref<InputJoystick> stick_;
    float nextJump_ = 0;
    // The level-up panel's rows, found again each frame it shows; kept so
    // that finding them allocates nothing.
    std::vector<UpgradableProperty*> rows_;
};
