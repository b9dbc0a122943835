#include "game/levels/PanelPause.h"

#include "engine/platform/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EffectsHelper.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/levels/MainMenu.h"
#include "game/sound/SoundManager.h"

INK_COMPONENT(PanelPause) {
    c.field("holderButtons", &PanelPause::holderButtons);
    c.field("joystick", &PanelPause::joystick);
    c.field("btnAttack", &PanelPause::btnAttack);
    c.field("panelSettings", &PanelPause::panelSettings);
    c.field("btnEndEndless", &PanelPause::btnEndEndless);
    c.op("Resume", &PanelPause::Resume);
    c.op("Restart", &PanelPause::Restart);
    c.op("LoadMenu", &PanelPause::LoadMenu);
    c.op("EndEndless", &PanelPause::EndEndless);
    c.op("OpenSettings", &PanelPause::OpenSettings);
}

namespace {
void setActive(const ink::Ref<ink::Object>& o, bool active) {
    if (ink::Object* obj = o.get()) obj->setActive(active);
}
}  // namespace

void PanelPause::onActivate() {
    mainPanel = object().get<ink::Image>();
    if (!joystick) joystick = ink::find("Joystick");
    if (!btnAttack) btnAttack = ink::find("Btn Attack");
    setActive(btnEndEndless, LevelState::isEndless());
    closeUpWindow();
    setActive(joystick, false);
    setActive(btnAttack, false);
    EffectsHelper::SetTransparent(mainPanel.get(), 0, kPanelAlpha, 0.039f);
    EffectsHelper::SetTransparent(holderButtons.get(), 0, 1, 0.05f);
    ink::Clock& clock = ink::clock();
    oldTime = clock.timeScale();
    oldFixedTime = clock.fixedDeltaTime();
    closing_ = false;
    openedFrame_ = clock.frameCount();
    const ink::Ref<PanelPause> self(this);
    delay_ = startRoutine(Delay([self] {
        PanelPause* panel = self.get();
        if (!panel || panel->holdsPause_) return;
        ink::clock().holdPause();
        panel->holdsPause_ = true;
        if (SoundManager* sound = SoundManager::instance.get()) sound->StopSoundEffect();
    }));
}

void PanelPause::onDeactivate() {
    // A panel that goes with its scene (or is switched off by other means)
    // must not leave the game stopped.
    letGo();
    setActive(panelSettings, false);
}

void PanelPause::onFrame() {
    // The Esc that opened the panel is not also the one that closes it.
    if (closing_ || ink::clock().frameCount() == openedFrame_) return;
    if (ink::Input::keyDown(ink::Key::Escape)) Resume();
}

// The window is laid out with a row for End Run. Where that row is hidden
// (every campaign map) the window closes up under the last button instead
// of showing an empty band there.
void PanelPause::closeUpWindow() {
    if (closedUp_) return;
    ink::Object* end = btnEndEndless.get();
    ink::Image* holder = holderButtons.get();
    if (!end || !holder || end->activeSelf()) return;
    closedUp_ = true;
    ink::Object& window = holder->object();
    auto* windowRect = window.get<ink::RectTransform>();
    auto* endRect = end->get<ink::RectTransform>();
    const std::size_t index = end->parent() == &window ? end->siblingIndex() : 0;
    if (!windowRect || !endRect || index == 0) return;
    auto* above = window.child(index - 1)->get<ink::RectTransform>();
    if (!above) return;
    const float row = above->anchoredPosition.y - endRect->anchoredPosition.y;
    windowRect->sizeDelta.y -= row;
    for (std::size_t i = 0; i < window.childCount(); ++i)
        if (auto* r = window.child(i)->get<ink::RectTransform>()) r->anchoredPosition.y -= row / 2;
}

void PanelPause::letGo() {
    if (!holdsPause_) return;
    ink::clock().releasePause();
    holdsPause_ = false;
}

ink::Routine PanelPause::Delay(Operation op) {
    co_await ink::WaitGame{kDelay};
    if (op) op();
}

void PanelPause::Resume() {
    if (closing_) return;
    closing_ = true;
    // A resume inside the fade-in: the stop it would have made is called off.
    stopRoutine(delay_);
    letGo();
    if (SoundManager* sound = SoundManager::instance.get()) sound->SoundSlowmo(1);
    setActive(joystick, true);
    setActive(btnAttack, true);
    setActive(panelSettings, false);
    EffectsHelper::SetTransparent(mainPanel.get(), kPanelAlpha, 0, 0.05f);
    EffectsHelper::SetTransparent(holderButtons.get(), 1, 0, 0.05f);
    const ink::Ref<ink::Object> panel(&object());
    delay_ = startRoutine(Delay([panel] {
        if (ink::Object* p = panel.get()) p->setActive(false);
    }));
}

void PanelPause::Restart() {
    // The level's own pace comes back before the load: a restart from inside
    // slow motion must not give the new level a slowed pace as its normal.
    letGo();
    ink::Engine& engine = ink::Engine::current();
    engine.loadScene(engine.scene().buildIndex());
}

void PanelPause::LoadMenu() {
    ink::Engine::current().loadScene("Menu");
    MainMenu::startState = "Maps";
}

void PanelPause::EndEndless() {
    Resume();
    EventSystem::TriggerEvent(EventKey::PlayerDestroy);
}

void PanelPause::OpenSettings() { setActive(panelSettings, true); }
