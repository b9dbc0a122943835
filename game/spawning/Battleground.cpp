#include "game/spawning/Battleground.h"

#include "engine/scene/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"

ink::Ref<Battleground> Battleground::instance;
bool Battleground::IsLocked = false;
int Battleground::Child = 0;
float Battleground::globalPower = 1;

INK_STATIC_RESET(Battleground) {
    Battleground::instance.reset();
    Battleground::IsLocked = false;
    Battleground::Child = 0;
    Battleground::globalPower = 1;
}

INK_COMPONENT(Battleground) { c.field("p_GlobalPower", &Battleground::p_GlobalPower); }

void Battleground::onCreate() {
    globalPower = p_GlobalPower;
    if (!instance) {
        instance = this;
        return;
    }
    if (instance.get() != this) ink::destroy(object());
}

void Battleground::onFirstRun() { Child = static_cast<int>(object().childCount()); }

void Battleground::BGLock(float MaxEnemyOneTime) { IsLocked = static_cast<float>(Child) >= MaxEnemyOneTime; }

int Battleground::liveCount() {
    Battleground* bg = instance.get();
    return bg ? static_cast<int>(bg->object().childCount()) : 0;
}
