// Finishing moves: the staged kill of a stunned enemy. It also keeps the
// rage count that arms the player's stunning attack, and the list of the
// enemies stunned right now.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/enemies/EnemyTypes.h"

namespace ink {
class RuntimeController;
}  // namespace ink

class Finishable;

class FinishingSystem : public ink::Component {
public:
    // One finishing move: the two controllers swapped in for it, how far
    // apart the fighters stand, and the enemy kinds it fits.
    struct AnimatorsPair {
        ink::RuntimeController* playerAnimator = nullptr;
        ink::RuntimeController* enemyAnimator = nullptr;
        float distanceToEnemy = 0;
        std::vector<Wrag> enemyTypes;
    };
    // A group of moves, open to every player controller ("GENERIC") or to
    // the controllers whose name contains `name`.
    struct FinishingAnimators {
        std::string name;
        std::vector<AnimatorsPair> pairsAnimators;
    };

    // Configured: deaths that fill the rage count.
    int countSoulToRage = 5;
    float timeScale = 0.8f;
    std::vector<FinishingAnimators> finishingAnimators;
    float divAmount = 50;

    static int ragePoint;
    static bool enableStunningAttack;
    // A finishing move is playing: the player's own walking stands still.
    static bool globalEpic;
    static std::vector<ink::Ref<Finishable>> stunnedEnemies;
    static ink::Ref<FinishingSystem> instance;

    void onFirstRun() override;

    // Listener of EnemyDestroyed (the form without payload).
    void OnDestroyEnemy();

    static void FinishHim(Finishable* enemy);
    static AnimatorsPair GetAnimators(Finishable* enemy);
    // Stunned enemies that are still alive.
    static int GetCountStunned();
    static void AddStunned(Finishable* enemy);
    static void RemoveStunned(Finishable* enemy);
    static void ClearStunned();

    void EndFinishing();

private:
    // The player's controller name, which picks the open groups.
    std::string playerAnimatorName() const;
    ink::RuntimeController* oldPlayerAnimator_ = nullptr;
};
