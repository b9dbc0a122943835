#include "game/levels/UI.h"

#include "engine/content/Template.h"
#include "engine/platform/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/levels/PanelGameOver.h"
#include "game/levels/SpellButton.h"
#include "game/levels/StartGameTracker.h"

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
    c.op("Coldown", &UI::coldownOperation);
    // The developer key raises LevelCompleted as well, so it opens the panel through this same
    // subscription.
    listen(c, EventKey::LevelCompleted, &UI::ShowPanelLevelCompleted);
    listen(c, EventKey::StartGame, &UI::HideColorBloodButton);
    listen(c, EventKey::GameOver, &UI::GameOver);
}

void UI::onCreate() {
    if (ink::Object* p = panelLevelCompleted.get()) p->setActive(false);
    if (ink::Object* p = panelGameOver.get()) p->setActive(false);
    instance = this;
    ink::session().part<LevelState::Scene>().overlay = this;
    ink::Object* hud = object().findChild("HUD");
    hud_ = hud;
    bossHealthbar = hud ? hud->findChild("Healthbar Boss") : nullptr;
}

namespace {
ink::Ref<SpellButton> spellButtonNamed(const char* name) {
    ink::Object* o = ink::find(name);
    return o ? o->get<SpellButton>() : nullptr;
}
}  // namespace

void UI::onFirstRun() {
    Btn_Weapon_Spell = spellButtonNamed("Btn_Weapon_Spell");
    Btn_Spell1 = spellButtonNamed("Btn_Spell1");
    Btn_Spell2 = spellButtonNamed("Btn_Spell2");
    btnColorBlood = ink::find("btn Change Color Blood");
}

void UI::Coldown(const std::string& StateNamne) {
    const ink::Ref<SpellButton>* button = StateNamne == "Weapon_Spell" ? &Btn_Weapon_Spell.value()
                                          : StateNamne == "Spell2"     ? &Btn_Spell1.value()
                                          : StateNamne == "Spell3"     ? &Btn_Spell2.value()
                                                                       : nullptr;
    if (!button) return;
    ++spellsCast;
    if (SpellButton* b = button->get()) b->ColDown();
}

void UI::onFrame() {
    const bool pauseOpen = panelPause && panelPause->activeInHierarchy();
    // A close-up (a finishing move, a weapon's evolution) hides the HUD and
    // the pause button with it, so Esc has nothing to press; the pause asked
    // for then opens as soon as the close-up gives the controls back.
    if (ink::Object* hud = hud_.get()) {
        if (!hud->activeSelf() && !pauseOpen && ink::Input::keyDown(ink::Key::Escape)) pauseAsked_ = true;
        if (pauseAsked_ && hud->activeSelf()) {
            pauseAsked_ = false;
            if (!pauseOpen) OnPause();
        }
    }
    // The blood colour is chosen before the fight. A panel that holds the
    // map (points to spend) covers the button's corner and takes every press
    // anyway: the button waits until the panel has gone.
    if (ink::Object* b = btnColorBlood.get()) {
        const bool wait = LevelState::held() && !fightStarted_;
        if (wait && b->activeSelf()) {
            b->setActive(false);
            bloodWaits_ = true;
        } else if (!wait && bloodWaits_) {
            bloodWaits_ = false;
            if (!fightStarted_) b->setActive(true);
        }
    }

    // A shortcut for developers only: in a player's build a keyboard would
    // let anyone skip levels and collect their rewards.
    if (!ink::Engine::current().config().dev) return;
    if (ink::Input::keyDown(ink::Key::E) && LevelState::isActive() && LevelState::end(LevelOutcome::Completed))
        EventSystem::TriggerEvent(EventKey::LevelCompleted);
}

void UI::OnPause() {
    if (LevelState::ending() != LevelOutcome::Running) return;
    if (ink::Object* p = panelPause.get()) p->setActive(true);
}

void UI::showResult(ink::Object* panel, const char* name) {
    if (!panel || panel->activeSelf()) return;
    clearStartScreen();
    panel->setActive(true);
    resultPanels.value().emplace_back(name);
}

// A level can end before the player ever touched the screen (the enemies
// come all the same); its result must not stand under the invitation to
// start the fight, nor beside the blood-colour choice made before it.
void UI::clearStartScreen() {
    HideColorBloodButton();
    if (ink::Object* hud = hud_.get())
        if (ink::Object* tracker = hud->findChild("Start Tracker"); tracker && tracker->get<StartGameTracker>())
            tracker->setActive(false);
}

// A level ends one way only: a completion after the player fell, or a game
// over after the level was won, shows nothing.
void UI::ShowPanelLevelCompleted() {
    if (!LevelState::end(LevelOutcome::Completed)) return;
    showResult(panelLevelCompleted.get(), "LevelCompleted");
}

void UI::ShowPanelChangeColorBlood() {
    // Each call makes a new copy under this object, unlike the panels that are only switched on.
    if (panelChangeColorBlood) ink::scene().instantiate(*panelChangeColorBlood, &object());
}

void UI::ShowPanelEndlessLevelOver() {
    if (ink::Object* p = panelEndlessLevelOver.get()) {
        ink::scene().instantiate(*p, &object());
        resultPanels.value().emplace_back("EndlessOver");
    }
}

void UI::ShowBossHealthbar() {
    if (UI* ui = instance.get())
        if (ink::Object* bar = ui->bossHealthbar.get()) bar->setActive(true);
}

void UI::GameOver(const std::string& message) {
    const bool timeOver = message == "TIME OVER";
    if (!LevelState::end(timeOver ? LevelOutcome::TimeOver : LevelOutcome::GameOver)) return;
    if (LevelState::isEndless()) {
        showResult(panelEndlessLevelOver.get(), "EndlessOver");
        return;
    }
    ink::Object* p = panelGameOver.get();
    PanelGameOver* panel = p ? p->get<PanelGameOver>() : nullptr;
    if (!panel) return;
    const bool shown = p->activeSelf();
    clearStartScreen();
    panel->Show(message);
    if (!shown) resultPanels.value().emplace_back(timeOver ? "TimeOver" : "GameOver");
}

void UI::HideColorBloodButton() {
    fightStarted_ = true;
    if (ink::Object* b = btnColorBlood.get()) b->setActive(false);
}
