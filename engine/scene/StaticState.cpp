/*
 * Collects reset callbacks and replays them on demand.
 */
#include "engine/scene/StaticState.h"

#include <vector>

namespace ink {
namespace {
std::vector<void (*)()>& resets() {
    // Built on first call, so registrations during static initialisation find it ready.
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

bool registerStaticReset(void (*reset)()) {
    resets().push_back(reset);
    return true;
}

void resetStaticState() {
    for (auto* r : resets()) r();
}

}  // namespace ink
