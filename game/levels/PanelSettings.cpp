#include "game/levels/PanelSettings.h"

#include "engine/content/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

INK_COMPONENT(PanelSettings) {
    c.field("panelChangeColorBlood", &PanelSettings::panelChangeColorBlood);
    c.op("Close", &PanelSettings::Close);
    c.op("OpenPanelChangeColorBlood", &PanelSettings::OpenPanelChangeColorBlood);
}

void PanelSettings::Close() { object().setActive(false); }

void PanelSettings::OpenPanelChangeColorBlood() {
    // Beside the settings rather than inside them: closing the settings
    // must not take a panel that is still choosing with it.
    if (panelChangeColorBlood) ink::scene().instantiate(*panelChangeColorBlood, object().parent());
}
