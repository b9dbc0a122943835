// What the rest of the game may know of the running level: a few reads, the
// end of the level by the player's death, and the adders of the run's
// earnings. The values are the level's parts of the game session, declared
// here so that every subsystem may read them; Map's names for them
// (Map::Location...) are accessors into the same parts. Going through here
// keeps the other subsystems off the level controller itself.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"

// How the current level stands, for the headless runner's summary.
enum class LevelOutcome { Running, Completed, GameOver, TimeOver };

// The level controller as the subsystems below it know it (Map is the one).
class LevelController : public ink::Component {
public:
    virtual bool endlessMap() const = 0;
    // 1-based number within the location.
    virtual int numberInLocation() const = 0;
    // An advertisement, when the service has one ready.
    virtual void showAdvertisement() = 0;
};

namespace LevelState {

// One set for the whole game; they outlive scenes.
struct Program {
    static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
    int Location = 0;
    // The level runs; the spawners and the player stop on false.
    bool lvlActive = false;
    // Earnings of this run.
    int coinsOnMap = 0;
    int fearterOnMap = 0;
    int expOnMap = 0;
    // BonusExp of the last campaign map.
    int bonus_exp = 0;
    // The last campaign map was completed before (read by bosses).
    bool isFinished = false;
    int countMapsOnLocation = 8;
    float normalTimeScale = 1;
    float normalFixedDeltaTime = 0.02f;
    LevelOutcome outcome = LevelOutcome::Running;
    // How the level ends, decided by the first of a clear, a boss's death,
    // the player's death and the time-out; Running until then. The panels
    // and events that follow only carry it out.
    LevelOutcome ending = LevelOutcome::Running;
    // A panel keeps the fight from starting (points carried over to spend):
    // the level's clock and its spawners wait.
    bool held = false;
};

// The running scene's level controller and the overlay (HUD) over it.
struct Scene {
    static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
    ink::Ref<LevelController> controller;
    ink::Ref<ink::Component> overlay;
};

inline Program& program() { return ink::session().part<Program>(); }

// The overlay of the level (UI), when one is running: asked by operation
// name, so a scene without one simply has nobody to answer.
ink::Component* overlay();

// A map's level controller is in the scene; tools and bare test scenes
// have none, and what a level must carry is only an error on a map.
bool hasMap();
// The level runs: spawners and counters stop once it is false.
bool isActive();
// The player died: the level stops at once, before the game-over screen.
void stop();
// Ends the level as `outcome` if nothing has ended it yet, and stops it.
// True when the level ends so (now or before), false when it has already
// ended otherwise: a won level cannot be lost after, nor a lost one won.
bool end(LevelOutcome outcome);
// How the level has ended; Running while it has not.
LevelOutcome ending();
// Holds the level before its fight (the clock, the spawners, the clear
// check wait) and lets it go.
void hold(bool held);
bool held();
// The endless map, as opposed to a campaign map.
bool isEndless();
// 1-based location of the current map; 0 before the first map was made.
int location();
// 1-based number of the current map within its location; 0 without a map.
int mapNumber();
// The last campaign map was completed before, so its first-clear bonus is
// spent.
bool isFinished();
// Experience for the first completion of the last campaign map.
int bonusExp();
// The clock's base values when the map was made.
float normalTimeScale();
float normalFixedDeltaTime();

// Earnings of this run, cleared when the map is activated.
void addCoins(int amount);
void addFearters(int amount);
void addExp(int amount);

// An advertisement, when the service has one ready; for subsystems below
// the level's own screens (the endless waves show one every tenth wave).
void showAdvert();

}  // namespace LevelState
