#include "game/items/UpgradeSystem.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"
#include "engine/store/StoreModule.h"
#include "game/core/LevelState.h"

INK_STATIC(int, UpgradeSystem::exp, 0);
INK_STATIC(int, UpgradeSystem::expCurrent, 0);
INK_STATIC(int, UpgradeSystem::countNewLevels, 0);
INK_STATIC(ink::Ref<UpgradeSystem>, UpgradeSystem::instance);

INK_COMPONENT(UpgradeSystem) {
    c.field("expToNextLevel", &UpgradeSystem::expToNextLevel);
    c.field("learningPoints", &UpgradeSystem::learningPoints);
}

int UpgradeSystem::level() { return ink::settings().getInt("level", 1); }

void UpgradeSystem::setLevel(int value) { ink::settings().setInt("level", value); }

void UpgradeSystem::onCreate() {
    instance = this;
    expCurrent = expToNextLevel;
    countNewLevels = 0;
}

int UpgradeSystem::step() { return expCurrent > 0 ? expCurrent : kDefaultExpStep; }

int UpgradeSystem::GetNeedExpToLevelUp() { return level() * step(); }

void UpgradeSystem::AddExp(int expValue) {
    exp += expValue;
    if (!LevelState::isFinished()) {
        exp += LevelState::bonusExp();
        ink::log::info("Бонусный опыт " + std::to_string(LevelState::bonusExp()));
    }
    const int perLevel = step();
    while (exp > level() * perLevel) {
        exp -= level() * perLevel;
        setLevel(level() + 1);
        countNewLevels += 1;
        if (UpgradeSystem* panel = instance.get(); panel && panel->isActiveAndEnabled()) {
            ink::log::info(panel->object().path());
            panel->startRoutine(panel->ShowLevelUp(panel->learningPoints * countNewLevels));
        }
    }
    countNewLevels = 0;
}

ink::Routine UpgradeSystem::ShowLevelUp(int points) {
    co_await ink::WaitGame{1};
    learningPoints = points;
    if (auto* animator = object().get<ink::Animator>()) animator->setTrigger("Level Up");
}
