#include "engine/ads/HouseAds.h"

#include <cmath>
#include <string>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/platform/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"

namespace ink {

INK_COMPONENT(HouseAdPanel) { c.op("Close", &HouseAdPanel::Close); }

void HouseAdPanel::Close() {
    if (auto* house = dynamic_cast<HouseAds*>(ads())) house->close();
}

void HouseAds::initialize(const AdStart& start) {
    start_ = start;
    initialized_ = true;
}

bool HouseAds::isLoaded(AdKind) const {
    if (!initialized_ || showing_ || options_.panels.empty()) return false;
    Engine* engine = Engine::currentOrNull();
    if (!engine) return false;
    return shownAt_ < 0 || engine->clock().realtime() - shownAt_ >= options_.minSecondsBetween;
}

void HouseAds::show(AdKind kind) {
    if (!isLoaded(kind)) return;
    Engine& engine = Engine::current();
    // A panel that cannot be shown loses its turn, so one broken template
    // does not stop the others.
    current_ = next_;
    next_ = (next_ + 1) % options_.panels.size();
    const double before = shownAt_;
    shownAt_ = engine.clock().realtime();
    showing_ = true;
    place(engine);
    if (!showing_) {
        shownAt_ = before;  // nothing was shown: the cap stands as it was
        return;
    }
    ++shownCount_;
}

bool HouseAds::closable() const {
    Engine* engine = Engine::currentOrNull();
    return showing_ && engine && engine->clock().realtime() - shownAt_ >= options_.closableAfter;
}

void HouseAds::close() {
    if (!closable()) return;
    showing_ = false;
    if (Engine* engine = Engine::currentOrNull()) release(*engine);
}

int HouseAds::secondsToClose() const {
    Engine* engine = Engine::currentOrNull();
    if (!showing_ || !engine) return 0;
    const double left = options_.closableAfter - (engine->clock().realtime() - shownAt_);
    return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

void HouseAds::frame(Engine&) {
    if (!showing_) return;
    // The back key closes the panel as its button does, once it may.
    if (Input::keyDown(Key::Escape) && closable()) {
        close();
        return;
    }
    showCloseButton();
}

void HouseAds::showCloseButton() {
    Object* p = panel_.get();
    Object* button = p ? p->findChild("Btn Close") : nullptr;
    if (!button) return;
    const bool open = closable();
    if (auto* b = button->get<Button>()) b->interactable = open;
    // Until it works the button counts down the seconds, so it does not
    // look like a button that ignores the player.
    const int left = open ? 0 : secondsToClose();
    if (left == shownCountdown_) return;
    shownCountdown_ = left;
    if (Text* label = button->getInChildren<Text>(/*includeInactive=*/true))
        label->setWords([left] {
            const std::string close = strings::text("common.close");
            return left > 0 ? close + " (" + std::to_string(left) + ")" : close;
        });
}

void HouseAds::sceneLoaded(Engine& engine) {
    // The scene that held the panel is gone, and with it every pause.
    pauseHeld_ = false;
    panel_ = {};
    if (showing_) place(engine);
}

void HouseAds::place(Engine& engine) {
    const std::string& path = options_.panels[current_ % options_.panels.size()];
    const Template* shape = engine.library().load<Template>(path);
    if (!shape) {
        log::error("the house panel " + path + " cannot be shown");
        showing_ = false;
        return;
    }
    Object& made = engine.scene().instantiate(*shape);
    panel_ = made;
    shownCountdown_ = -1;
    showCloseButton();
    // The game stands still behind the panel, whatever asked for it.
    if (!pauseHeld_) engine.clock().holdPause();
    pauseHeld_ = true;
}

void HouseAds::release(Engine& engine) {
    if (Object* p = panel_.get()) engine.scene().destroy(*p);
    panel_ = {};
    if (pauseHeld_) engine.clock().releasePause();
    pauseHeld_ = false;
}

}  // namespace ink
