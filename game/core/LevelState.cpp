/*
 * Lets other code query and steer the running level without holding its controller. Flags, outcome
 * and tallies go through program(), while the controller and overlay are fetched from the
 * session's Scene part on each call. With no controller, the map queries answer false or 0.
 */
#include "game/core/LevelState.h"

namespace {
LevelController* controller() { return ink::session().part<LevelState::Scene>().controller.get(); }
}  // namespace

ink::Component* LevelState::overlay() { return ink::session().part<LevelState::Scene>().overlay.get(); }
bool LevelState::hasMap() { return controller() != nullptr; }
bool LevelState::isActive() { return program().lvlActive; }
void LevelState::stop() { program().lvlActive = false; }
bool LevelState::end(LevelOutcome outcome) {
    Program& p = program();
    // The first outcome recorded stays: after one ending, a different one still clears lvlActive
    // but returns false, while repeating the same one returns true.
    if (p.ending == LevelOutcome::Running) p.ending = outcome;
    p.lvlActive = false;
    return p.ending == outcome;
}
LevelOutcome LevelState::ending() { return program().ending; }
void LevelState::hold(bool held) { program().held = held; }
bool LevelState::held() { return program().held; }
bool LevelState::isEndless() {
    const LevelController* m = controller();
    return m && m->endlessMap();
}
int LevelState::location() { return program().Location; }
int LevelState::mapNumber() {
    const LevelController* m = controller();
    return m ? m->numberInLocation() : 0;
}
bool LevelState::isFinished() { return program().isFinished; }
int LevelState::bonusExp() { return program().bonus_exp; }
float LevelState::normalTimeScale() { return program().normalTimeScale; }
float LevelState::normalFixedDeltaTime() { return program().normalFixedDeltaTime; }
void LevelState::addCoins(int amount) { program().coinsOnMap += amount; }
void LevelState::addFearters(int amount) { program().fearterOnMap += amount; }
void LevelState::addExp(int amount) { program().expOnMap += amount; }
void LevelState::showAdvert() {
    // With no controller the request is dropped silently.
    if (LevelController* m = controller()) m->showAdvertisement();
}
