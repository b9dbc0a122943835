#include "game/levels/UI.h"

#include "engine/content/Template.h"
#include "engine/platform/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/levels/PanelGameOver.h"

INK_STATIC(ink::Ref<UI>, UI::instance);

INK_COMPONENT(UI) {
    c.field("panelPause", &UI::panelPause);
    c.field("panelLevelCompleted", &UI::panelLevelCompleted);
    c.field("panelGameOver", &UI::panelGameOver);
    c.field("panelChangeColorBlood", &UI::panelChangeColorBlood);
    c.field("panelEndlessLevelOver", &UI::panelEndlessLevelOver);
    c.op("OnPause", &UI::OnPause);
    c.op("ShowPanelLevelCompleted", &UI::ShowPanelLevelCompleted);
    c.op("ShowPanelChangeColorBlood", &UI::ShowPanelChangeColorBlood);
    c.op("ShowPanelEndlessLevelOver", &UI::ShowPanelEndlessLevelOver);
    listen(c, EventKey::LevelCompleted, &UI::ShowPanelLevelCompleted);
    listen(c, EventKey::StartGame, &UI::HideColorBloodButton);
    listen(c, EventKey::GameOver, &UI::GameOver);
}

void UI::onCreate() {
    if (ink::Object* p = panelLevelCompleted.get()) p->setActive(false);
    if (ink::Object* p = panelGameOver.get()) p->setActive(false);
    instance = this;
    ink::Object* hud = object().findChild("HUD");
    bossHealthbar = hud ? hud->findChild("Healthbar Boss") : nullptr;
}

void UI::onFirstRun() { btnColorBlood = ink::find("btn Change Color Blood"); }

void UI::onFrame() {
    // A shortcut for developers only: in a player's build a keyboard would
    // let anyone skip levels and collect their rewards.
    if (!ink::Engine::current().config().dev) return;
    if (ink::Input::keyDown(ink::Key::E)) EventSystem::TriggerEvent(EventKey::LevelCompleted);
}

void UI::OnPause() {
    if (ink::Object* p = panelPause.get()) p->setActive(true);
}

void UI::ShowPanelLevelCompleted() {
    if (ink::Object* p = panelLevelCompleted.get()) p->setActive(true);
}

void UI::ShowPanelChangeColorBlood() {
    if (panelChangeColorBlood) ink::scene().instantiate(*panelChangeColorBlood, &object());
}

void UI::ShowPanelEndlessLevelOver() {
    if (ink::Object* p = panelEndlessLevelOver.get()) ink::scene().instantiate(*p, &object());
}

void UI::ShowBossHealthbar() {
    if (UI* ui = instance.get())
        if (ink::Object* bar = ui->bossHealthbar.get()) bar->setActive(true);
}

void UI::GameOver(const std::string& message) {
    if (LevelState::isEndless()) {
        if (ink::Object* p = panelEndlessLevelOver.get()) p->setActive(true);
        return;
    }
    ink::Object* p = panelGameOver.get();
    if (PanelGameOver* panel = p ? p->get<PanelGameOver>() : nullptr) panel->Show(message);
}

void UI::HideColorBloodButton() {
    if (ink::Object* b = btnColorBlood.get()) b->setActive(false);
}
