// The fixed labels that translate themselves by their English text (item
// names, the blood-colour caption, the menu's notice), beside the string
// tables that every keyed label reads. "The device's language" here is the
// language the game uses: the device's until the player picks one in the
// settings, so the whole game follows that choice.
#pragma once

#include <span>

#include "engine/scene/Component.h"

namespace ink {
class Text;
}

class Language {
public:
    struct Row {
        const char* english;
        const char* russian;
    };
    // The English texts and their Russian ones, in this order.
    static std::span<const Row> rows();

    // Only when the language in use is Russian: a label that reads exactly
    // one of the English texts gets that row's Russian text; any other text
    // stays as it is.
    static void SetLanguage(ink::Text& label);
};

// Applies Language.SetLanguage to its own label when first run.
class LanguageFitter : public ink::Component {
public:
    void onFirstRun() override;
};
