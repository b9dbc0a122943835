#include "game/levels/PanelSettings.h"

#include <algorithm>

#include "engine/content/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Strings.h"

INK_COMPONENT(PanelSettings) {
    c.field("panelChangeColorBlood", &PanelSettings::panelChangeColorBlood);
    c.op("Close", &PanelSettings::Close);
    c.op("OpenPanelChangeColorBlood", &PanelSettings::OpenPanelChangeColorBlood);
    c.op("NextLanguage", &PanelSettings::NextLanguage);
}

void PanelSettings::Close() { object().setActive(false); }

void PanelSettings::OpenPanelChangeColorBlood() {
    // Beside the settings rather than inside them: closing the settings
    // must not take a panel that is still choosing with it.
    if (panelChangeColorBlood) ink::scene().instantiate(*panelChangeColorBlood, object().parent());
}

void PanelSettings::NextLanguage() {
    const auto& all = ink::strings::languages();
    const auto at = std::find(all.begin(), all.end(), ink::strings::language());
    const std::size_t next = at == all.end() ? 0 : (static_cast<std::size_t>(at - all.begin()) + 1) % all.size();
    ink::strings::setLanguage(all[next], /*remember=*/true);
}
