/*
 * Translates a label in place by looking its current text up in a fixed table of English and
 * Russian pairs. LanguageFitter does this once, for the Text on its own object, if there is one.
 */
#include "game/levels/Language.h"

#include <array>
#include <string_view>

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"

INK_COMPONENT(LanguageFitter) {}

namespace {
constexpr std::array<Language::Row, 11> kRows{{
    {"Staff", "Палка"},
    {"Stave", "Посох"},
    {"Elixir", "Эликсир"},
    {"More Games", "Больше Игр"},
    {"Cudgel", "Дубина"},
    {"New levels are in development. We are working on a project, soon we will add new weapons, abilities, maps, "
     "enemies and bosses.",
     "Новые уровни находятся в разработке. Мы работаем над проектом, скоро добавим новое оружие, способности, карты, "
     "врагов и боссов."},
    {"Blood Color", "Цвет Крови"},
    {"Shovel", "Лопата"},
    {"Shadow Thorns", "Теневые Шипы"},
    {"Sword", "Меч"},
    {"Shadow Attack", "Теневой Удар"},
}};
}  // namespace

std::span<const Language::Row> Language::rows() { return kRows; }

// The whole text must match, case included: "Sword" becomes "Меч", while "sword" stays. A second
// call changes nothing, since no Russian text in the table equals an English one.
void Language::SetLanguage(ink::Text& label) {
    if (ink::strings::language() != ink::strings::kRussian) return;
    for (const Row& row : kRows)
        if (label.text == std::string_view(row.english)) {
            label.text = row.russian;
            return;
        }
}

void LanguageFitter::onFirstRun() {
    if (ink::Text* label = object().get<ink::Text>()) Language::SetLanguage(*label);
}
