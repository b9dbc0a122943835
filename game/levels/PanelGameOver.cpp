/*
 * Shows why the level was lost and handles the two ways out, each of which requests a scene load
 * and raises the shared Advertising::countSession, whose new value decides whether an
 * advertisement is shown.
 */
#include "game/levels/PanelGameOver.h"

#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/levels/Advertising.h"
#include "game/levels/MainMenu.h"

INK_COMPONENT(PanelGameOver) {
    c.field("txtGameOverMessage", &PanelGameOver::txtGameOverMessage);
    c.op("Show", &PanelGameOver::Show);
    c.op("Restart", &PanelGameOver::Restart);
    c.op("LoadMaps", &PanelGameOver::LoadMaps);
}

void PanelGameOver::Show(const std::string& message) {
    object().setActive(true);
    if (ink::Text* t = txtGameOverMessage.get()) t->text = ink::strings::shown(message);
}

void PanelGameOver::Restart() {
    // The load waits for the end of the frame, so the count below still
    // belongs to this scene's exit.
    ink::Engine& engine = ink::Engine::current();
    engine.loadScene(engine.scene().buildIndex());
    Advertising::countSession += 1;
    // Tested after the increment: a restart needs a count of 3, the way to the map list only 2.
    if (Advertising::countSession > 2) Advertising::ShowAds();
}

void PanelGameOver::LoadMaps() {
    ink::Engine::current().loadScene("Menu");
    // Still in time for the menu's start, as the load waits for the end of the frame.
    MainMenu::startState = "Maps";
    Advertising::countSession += 1;
    if (Advertising::countSession > 1) Advertising::ShowAds();
}
