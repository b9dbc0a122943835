/*
 * Shows one weapon's level as words and its experience as a filled bar, read a single time in
 * onFirstRun. The weapon has to be assigned before that; without one, label and bar stay as
 * configured.
 */
#include "game/items/ProgressBarWeapon.h"

#include <algorithm>
#include <string>

#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/items/Item.h"

INK_COMPONENT(ProgressBarWeapon) {
    c.field("txtLevel", &ProgressBarWeapon::txtLevel);
    c.field("fillBar", &ProgressBarWeapon::fillBar);
}

void ProgressBarWeapon::onFirstRun() {
    if (!weapon) return;
    ink::Text* label = txtLevel.get();
    ink::Image* bar = fillBar.get();
    if (weapon->evolutionLvl > 2) {
        if (label) label->setWords([] { return ink::strings::shown("MAX LEVEL"); });
        if (bar) bar->fillAmount = 1;
        return;
    }
    if (label)
        label->setWords([level = weapon->currentLvl] { return ink::strings::shown("Level:") + std::to_string(level); });
    // The same product AddExp uses as its threshold: level 3 with a step of 10 needs 30, so 12
    // experience fills 0.4 of the bar.
    const int needed = weapon->currentLvl * weapon->expToNextLevel;
    // An item with no experience step would divide by zero; it shows empty.
    if (bar) bar->fillAmount = needed > 0 ? std::clamp(weapon->exp / static_cast<float>(needed), 0.0f, 1.0f) : 0;
}
