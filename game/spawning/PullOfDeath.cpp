#include "game/spawning/PullOfDeath.h"

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"
#include "game/spawning/Battleground.h"

ink::Ref<ink::Object> PullOfDeath::parent;
int PullOfDeath::bodys = 0;
int PullOfDeath::DeathForAllTime = 0;

INK_STATIC_RESET(PullOfDeath) {
    PullOfDeath::parent.reset();
    PullOfDeath::bodys = 0;
    PullOfDeath::DeathForAllTime = 0;
}

INK_COMPONENT(PullOfDeath) {}

void PullOfDeath::onCreate() { parent = &object(); }

void PullOfDeath::onFirstRun() {
    DeathForAllTime = 0;
    bodys = static_cast<int>(object().childCount());
}

void PullOfDeath::GetBody(ink::Object* enemi) {
    if (!enemi) return;
    enemi->setParent(&object());
    Battleground::Child -= 1;
    bodys += 1;
    DeathForAllTime += 1;
}
