/*
 * Steps the player's choices and keeps the button labels in line with them. Activation loads the
 * stored comfort choices and shows them; each comfort button then changes its value through
 * Comfort and calls showComfort to rewrite the labels. The panels it opens are created under its
 * own parent, so they stay visible when the settings are switched off.
 */
#include "game/levels/PanelSettings.h"

#include <algorithm>
#include <string>

#include "engine/content/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/core/Comfort.h"
#include "game/levels/ControlsLayoutMode.h"
#include "game/levels/HandedLayout.h"

INK_COMPONENT(PanelSettings) {
    c.field("panelChangeColorBlood", &PanelSettings::panelChangeColorBlood);
    c.op("Close", &PanelSettings::Close);
    c.op("OpenPanelChangeColorBlood", &PanelSettings::OpenPanelChangeColorBlood);
    c.op("NextLanguage", &PanelSettings::NextLanguage);
    c.op("NextGore", &PanelSettings::NextGore);
    c.op("NextShake", &PanelSettings::NextShake);
    c.op("SwitchHand", &PanelSettings::SwitchHand);
    c.field("panelControlsLayout", &PanelSettings::panelControlsLayout);
    c.op("MoveControls", &PanelSettings::MoveControls);
}

namespace {
// The string-table key of a button's current choice.
void showChoice(ink::Object& panel, const char* path, const std::string& key) {
    ink::Object* o = panel.findPath(path);
    ink::Text* t = o ? o->get<ink::Text>() : nullptr;
    if (!t) return;
    t->key = key;
    t->relabel();
}
}  // namespace

void PanelSettings::onActivate() {
    // Loaded before showComfort, which reads the Comfort values to build its keys.
    Comfort::Load();
    showComfort();
    // The controls are laid out over a map's HUD; the menu has none, so
    // the button is offered in a map only.
    if (ink::Object* move = object().findPath("Window/Btn Move Controls"))
        move->setActive(ink::scene().findFirst<HandedLayout>(/*includeInactive=*/true) != nullptr);
}

void PanelSettings::showComfort() {
    showChoice(object(), "Window/Gore", "settings.gore." + std::string(Comfort::Name(Comfort::gore)));
    showChoice(object(), "Window/Shake", "settings.shake." + std::string(Comfort::Name(Comfort::shake)));
    showChoice(object(), "Window/Hand", Comfort::leftHanded ? "settings.hand.left" : "settings.hand.right");
}

void PanelSettings::NextGore() {
    // Steps 0, 1, 2 and back to 0. The 3 has to equal the number of Gore values, as it does for
    // Shake below.
    Comfort::SetGore(static_cast<Comfort::Gore>((static_cast<int>(Comfort::gore) + 1) % 3));
    showComfort();
}

void PanelSettings::NextShake() {
    Comfort::SetShake(static_cast<Comfort::Shake>((static_cast<int>(Comfort::shake) + 1) % 3));
    showComfort();
}

void PanelSettings::SwitchHand() {
    Comfort::SetLeftHanded(!Comfort::leftHanded);
    showComfort();
}

void PanelSettings::MoveControls() {
    if (!panelControlsLayout) return;
    ink::Object& mode = ink::scene().instantiate(*panelControlsLayout, object().parent());
    // The layout mode is told which object to return to before the settings hide themselves.
    if (auto* m = mode.get<ControlsLayoutMode>()) m->returnTo = &object();
    object().setActive(false);
}

// The panel is switched off, not destroyed, so opening it again runs onActivate and refreshes the
// labels.
void PanelSettings::Close() { object().setActive(false); }

void PanelSettings::OpenPanelChangeColorBlood() {
    // Beside the settings rather than inside them: closing the settings
    // must not take a panel that is still choosing with it.
    if (panelChangeColorBlood) ink::scene().instantiate(*panelChangeColorBlood, object().parent());
}

void PanelSettings::NextLanguage() {
    const auto& all = ink::strings::languages();
    const auto at = std::find(all.begin(), all.end(), ink::strings::language());
    // With three languages, index 2 leads to (2 + 1) % 3 = 0. A current language that is not in
    // the list also leads to the first.
    const std::size_t next = at == all.end() ? 0 : (static_cast<std::size_t>(at - all.begin()) + 1) % all.size();
    ink::strings::setLanguage(all[next], /*remember=*/true);
}
