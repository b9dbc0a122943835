// The endless map's spawner: numbered waves that never end. Each wave is
// announced, then released onto the battleground one enemy at a time under
// the live-enemy cap, drawn from a wave template taken in a cycle, with a
// count and a strength that grow with the wave number. A cleared wave pays
// fearters and stores the next wave number, so a run resumes where the
// last cleared wave left it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"
#include "game/core/EnemyTypes.h"
#include "game/core/FightState.h"
#include "game/core/GameSession.h"

namespace ink {
class Object;
class Template;
class Text;
}  // namespace ink

// One endless spawner point: makes whatever kind the wave asks of it.
class InfinitySpawner : public ink::Component {
public:
    // The template loaded for the last spawn; null before the first.
    ink::Template* enemy = nullptr;
    // The battleground, the parent of every created enemy.
    ink::Ref<ink::Object> forge_instanse;  // spelling kept: the game's own name

    void onFirstRun() override;

    // One enemy of kind `enanies` at this point, made `power` times as strong.
    void Spawn(Wrag enanies, float power);
    // The same with the kind's template found already (null: none loads).
    void Spawn(Wrag enanies, ink::Template* kind, float power);
};

class InfinitySpawnerController : public ink::Component {
public:
    // One wave template.
    struct Queue {
        float the_power_of_the_enemy = 1;
        std::vector<Wrag> enemyTypes;
        bool operator==(const Queue&) const = default;
    };

    // Configured: the wave templates, used in a cycle; the base count, the
    // count added per wave number, and the cap on live enemies.
    std::vector<Queue> QueueEnamies;  // spelling kept: content sets it by this name
    int MaxEnemyForFirstWave = 0;
    int IncrementEnemiesForWave = 0;
    // Lowered for good by a wave smaller than the cap: the game has always
    // played it so, and its later waves are balanced on it.
    int EnemyOneTime = 0;

    // The points below the controller, in hierarchy order.
    std::vector<ink::Ref<InfinitySpawner>> Spawners;
    int waveIndex = 0;
    float WavePower = 1;
    int AllEnemies = 0;
    // Enemies of the current wave not yet spawned.
    int AllCurrentEnemies = 0;
    // The kinds of the wave's first enemies, drawn while it is announced so
    // that their copies are made then, two a frame, and not in the fight.
    static constexpr int kMostDrawnAhead = 64;
    std::vector<Wrag> drawnAhead;
    // Copies made ahead so far, all waves together.
    long madeAhead = 0;
    // The kinds' templates, loaded once each.
    std::vector<std::pair<Wrag, ink::Template*>> templates;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<InfinitySpawnerController> instance{};
    };
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};
    // The wave number, from 1; stored under "CurrentWave" after each wave
    // cleared.
    static constexpr ink::SessionValue<&FightState::Program::currentWave> currentWave{};
    // Waves cleared since the last advertisement; starts at 0 with the game.
    static constexpr ink::SessionValue<&FightState::Program::countPassedWave> countPassedWave{};
    // Waves cleared before an advertisement is shown.
    static constexpr int kWavesPerAdvert = 10;
    // Fearters paid for each cleared wave.
    static constexpr int kFeartersPerWave = 3;

    // Reads the stored wave; a second controller removes itself.
    void onCreate() override;
    // Collects the points and starts the first wave.
    void onFirstRun() override;

    void StartNextWave();
    // The template of a kind, loaded once.
    ink::Template* templateFor(Wrag kind);
    // Announces the wave, sets it up and releases its enemies.
    ink::Routine NextWave();
    // Waits until the battleground is empty, pays the wave and starts the next.
    ink::Routine WaweMonitoring();  // spelling kept: the game's own name

    // The end of an endless run asked for by the player (the pause panel's
    // end button): the player dies and the run ends through the game-over
    // path, as at a death in the fight. Nothing happens off the endless map
    // or once the level has ended.
    static void EndRun();

    // The template index of wave `wave` out of `count` templates, as the
    // game has always computed it.
    static int templateIndex(int wave, int count);
    // The stored wave, or 1 (with an error logged) when the stored value
    // cannot start a run.
    static int storedWave();
};

// The wave announcement: "Wave N" on the child named "NextWave".
class NextWaveMessage : public ink::Component {
public:
    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<ink::Object> mesageObj{};
        ink::Ref<ink::Text> text{};
        std::string nextWaveMessage{};
    };
    // The child named "NextWave"; it carries the animator with the state
    // "NextWaveMessage".
    static constexpr ink::SessionValue<&ScenePart::mesageObj> mesageObj{};  // spelling kept: the game's own name
    // The first text label inside mesageObj.
    static constexpr ink::SessionValue<&ScenePart::text> text{};
    // The last announcement.
    // The game names it _NextWaveMessage; a leading underscore and a capital
    // are kept for the compiler in C++.
    static constexpr ink::SessionValue<&ScenePart::nextWaveMessage> nextWaveMessage{};

    void onCreate() override;

    static void SayNextWave();
};

// The wave reached, in the text label on the same object, shown when the
// end-of-run panel opens.
class WaveReached : public ink::Component {
public:
    void onActivate() override;
};

// Marker without behaviour, kept so that scenes may carry it.
class InfinityPullOfDeayh : public ink::Component {};  // spelling kept: the game's own name
