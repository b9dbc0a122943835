// Finishing moves: the staged kill of a stunned enemy. It also keeps the
// rage count that arms the player's stunning attack, and the list of the
// enemies stunned right now.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Clock.h"
#include "engine/time/Routine.h"
#include "game/core/EnemyTypes.h"
#include "game/core/FightState.h"
#include "game/core/GameSession.h"

namespace ink {
class Camera;
class RuntimeController;
class VirtualCamera;
}  // namespace ink

class Finishable;
class Weapon;

class FinishingSystem : public ink::Component {
public:
    // One finishing move: the two controllers swapped in for it, how far
    // apart the fighters stand, and the enemy kinds it fits.
    struct AnimatorsPair {
        ink::RuntimeController* playerAnimator = nullptr;
        ink::RuntimeController* enemyAnimator = nullptr;
        float distanceToEnemy = 0;
        std::vector<Wrag> enemyTypes;
        bool operator==(const AnimatorsPair&) const = default;
    };
    // A group of moves, open to every player controller ("GENERIC") or to
    // the controllers whose name contains `name`.
    struct FinishingAnimators {
        std::string name;
        std::vector<AnimatorsPair> pairsAnimators;
        bool operator==(const FinishingAnimators&) const = default;
    };

    // Configured: deaths that fill the rage count.
    int countSoulToRage = 5;
    float timeScale = 0.8f;
    std::vector<FinishingAnimators> finishingAnimators;
    float divAmount = 50;

    static constexpr ink::SessionValue<&FightState::Program::ragePoint> ragePoint{};
    static constexpr ink::SessionValue<&FightState::Program::enableStunningAttack> enableStunningAttack{};
    // A finishing move is playing: the player's own walking stands still.
    static constexpr ink::SessionValue<&FightState::Program::globalEpic> globalEpic{};
    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        std::vector<ink::Ref<Finishable>> stunnedEnemies{};
        ink::Ref<FinishingSystem> instance{};
    };
    static constexpr ink::SessionValue<&ScenePart::stunnedEnemies> stunnedEnemies{};
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};
    // Moves played to their end since the run began.
    static constexpr ink::SessionValue<&FightState::Program::finishedMoves> finishedMoves{};

    void onFirstRun() override;
    // The two per-frame steps of a move: the overlay kept on the main
    // camera, and the slowed time held.
    void onFrame() override;
    void onDeactivate() override;

    // Listener of EnemyDestroyed (the form without payload).
    void OnDestroyEnemy();

    static void FinishHim(Finishable* enemy);
    static AnimatorsPair GetAnimators(Finishable* enemy);
    // Makes the room a move on `enemy` takes (its animator's for every
    // move that fits its kind), so that its move allocates nothing. The
    // enemies ask as they are made; it finds the system on its own when the
    // scene has not run it yet.
    static void MakeRoomForMoves(Finishable& enemy);
    // Stunned enemies that are still alive.
    static int GetCountStunned();
    static void AddStunned(Finishable* enemy);
    static void RemoveStunned(Finishable* enemy);
    static void ClearStunned();

    void EndFinishing();
    // The enemy of the move playing now; nullptr between moves.
    Finishable* victim() const;
    // The overlay camera that draws the victim during a move.
    ink::Camera* overlayCamera() const;
    // A shake burst for `time` game seconds, asked by the player's clip.
    void SwitchNoiseCamera(float time);
    void ReturnFinishingVcam();

    // Catches the player up with a victim its root motion has moved.
    ink::Routine CheckPosEnemy(ink::Ref<Finishable> enemy, float distanceToEnemy);

private:
    // The player's controller name, which picks the open groups.
    const std::string& playerAnimatorName() const;
    // The move drawn for `enemy` among those that fit; nullptr when none.
    const AnimatorsPair* pickMove(Finishable* enemy) const;
    void makeRoomForMoves(Finishable& enemy) const;
    void makeRoomForMoves();
    // The move's set-up, once a pair is chosen.
    void stage(Finishable& victim, const AnimatorsPair& move);
    // Stands the player `distance` from the victim, on the side it is on.
    void placeBeside(const Finishable& victim, float distance);
    void updateRenderPosition();
    // Hands the overlay to the main camera's director, or takes it back.
    void carryRender(bool carry);
    void timeScaleHandler();
    void releaseTime();

    ink::RuntimeController* oldPlayerAnimator_ = nullptr;
    ink::Ref<Finishable> victim_;
    bool renderCarried_ = false;
    ink::Ref<ink::Object> finishingRender_;
    ink::Ref<ink::Camera> cameraFinishingRender_;
    ink::Ref<ink::Object> hud_;
    ink::Ref<ink::VirtualCamera> vcam_;
    ink::Ref<ink::VirtualCamera> vcamNoise_;
    ink::Ref<ink::Object> targetGroup_;
    // The held time of the move; 0 when none is held.
    ink::Clock::RequestId timeHold_ = 0;
    // Lists a move fills as it starts and ends, kept with their room.
    std::vector<Finishable*> finishables_;
    std::vector<Weapon*> weapons_;
    std::vector<ink::Ref<Finishable>> clearing_;
};
