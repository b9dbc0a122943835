#include "game/spawning/Battleground.h"

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/enemies/Enemy.h"

INK_COMPONENT(Battleground) { c.field("p_GlobalPower", &Battleground::p_GlobalPower); }

void Battleground::onCreate() {
    globalPower = p_GlobalPower;
    if (!instance) {
        instance = this;
        // Spawners hang their enemies here in the middle of a fight.
        object().reserveChildren(object().childCount() + kRoomForEnemies);
        return;
    }
    if (instance.get() != this) ink::destroy(object());
}

void Battleground::onFirstRun() {
    // A second battleground is on its way out and must not reset the count.
    if (instance.get() != this) return;
    // Overwrites whatever count an earlier scene left in the static. Children without an Enemy are
    // logged but still counted.
    Child = static_cast<int>(object().childCount());
    for (std::size_t i = 0; i < object().childCount(); ++i)
        if (!object().child(i)->get<Enemy>()) ink::log::info("На батлграунде какая то хуйня, а должен быть враг");
}

// With a cap of 5, a Child of 4 leaves it open and 5 locks it; later changes to Child show only
// after another call.
void Battleground::BGLock(float MaxEnemyOneTime) { IsLocked = static_cast<float>(Child) >= MaxEnemyOneTime; }

int Battleground::liveCount() {
    Battleground* bg = instance.get();
    return bg ? static_cast<int>(bg->object().childCount()) : 0;
}
