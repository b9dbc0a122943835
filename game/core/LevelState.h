// What the rest of the game may know of the running level: a few reads, the
// end of the level by the player's death, and the adders of the run's
// earnings. Map owns the storage (its statics keep their names); going
// through here keeps the other subsystems off the level controller itself.
#pragma once

namespace LevelState {

// A map's level controller is in the scene; tools and bare test scenes
// have none, and what a level must carry is only an error on a map.
bool hasMap();
// The level runs: spawners and counters stop once it is false.
bool isActive();
// The player died: the level stops at once, before the game-over screen.
void stop();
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
