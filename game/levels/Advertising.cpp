#include "game/levels/Advertising.h"

#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"

INK_STATIC(int, Advertising::countSession, 0);

namespace {
INK_STATIC(int, gShown, 0);
}

INK_COMPONENT(Advertising) {}

void Advertising::ShowAds() {
    // No advertising service is linked into this build: the request is
    // counted and the spacing starts again, as after a shown one.
    ++gShown;
    countSession = 0;
}

int Advertising::shownCount() { return gShown; }
