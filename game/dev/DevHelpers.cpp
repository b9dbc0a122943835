#include "game/dev/DevHelpers.h"

#include <string>

#include "engine/log/Log.h"
#include "engine/platform/Input.h"
#include "engine/random/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/store/StoreModule.h"

INK_COMPONENT(Test) {}

INK_COMPONENT(WsyakayaHuynya) { c.op("Huyak", &WsyakayaHuynya::Huyak); }

namespace {
bool dev(const ink::Component& c) { return c.scene()->engine().config().dev; }
}  // namespace

void Test::onFrame() {
    if (!dev(*this)) return;
    transform().translate({ink::clock().deltaTime(), 0, 0});
}

void WsyakayaHuynya::Huyak() {
    if (!dev(*this)) return;
    ink::settings().remove("level");
}

void WsyakayaHuynya::onFrame() {
    if (!dev(*this) || !ink::Input::keyDown(ink::Key::N)) return;
    // The range is 0..0 on purpose: the line only has to show up. The draw
    // still comes from the seeded source, so a run stays repeatable.
    ink::log::info(std::to_string(ink::random().range(0, 0)));
}
