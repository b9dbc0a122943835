#include "game/player/RunWatch.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/player/InputJoystick.h"
#include "game/player/Player.h"

INK_COMPONENT(RunWatch) {}

RunWatch* RunWatch::attach(ink::Scene& scene) {
    ink::Object* p = scene.findWithTag("Player");
    if (!p || !p->get<Player>()) return nullptr;
    if (RunWatch* w = p->get<RunWatch>()) return w;
    return &p->add<RunWatch>();
}

void RunWatch::onFirstRun() {
    player_ = object().get<Player>();
    if (const Player* p = player_.get()) minHealth_ = p->currentHealthPoints;
}

// The move asked for is along the ground, so only x counts: a fighter that
// jumps in place against an obstacle is still stuck. Moving means getting
// 0.1 m further in the asked direction than the stretch has been: a fighter
// pressed against a wall rocks back and forth by more than that each time
// its step is undone, without getting anywhere.
void RunWatch::onFrame() {
    const Player* p = player_.get();
    if (!p) return;
    minHealth_ = std::min(minHealth_, p->currentHealthPoints);

    const float ask = InputJoystick::getHorizontal();
    const int dir = ask > 0 ? 1 : ask < 0 ? -1 : 0;
    const float x = transform().position().x;
    if (dir == 0) {
        direction_ = 0;
        return;
    }
    if (dir != direction_ || dir * (x - furthest_) >= kStuckDistance) {
        direction_ = dir;
        furthest_ = x;
        stretch_ = 0;
        return;
    }
    stretch_ += ink::clock().deltaTime();
    longest_ = std::max(longest_, stretch_);
}
