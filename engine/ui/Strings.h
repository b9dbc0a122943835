// The texts a player reads, in the player's language. A label names a key
// (a Text's "key"); what it shows is that key's entry in the string table of
// the language in use, content/text/<language>.json (content/text/README.md
// says how to add one). Code that fills a label itself looks its words up
// with strings::text.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Resource.h"

namespace ink {

// One language's table: key -> text, as its file gives them.
class StringTable : public Resource {
public:
    std::map<std::string, std::string, std::less<>> entries;
    const std::string* find(std::string_view key) const;
};

namespace strings {

inline constexpr const char* kEnglish = "en";
inline constexpr const char* kRussian = "ru";
// The store's key for the player's choice ("en" or "ru"). Without it the
// device's language decides, English where the game has no table for it.
inline constexpr const char* kStoreKey = "language";

// The languages the game ships a table for, in the order a switch steps.
const std::vector<std::string>& languages();

// The language in use: the player's stored choice, else the device's.
const std::string& language();
// Uses `code` from now on and relabels every keyed label of the scene,
// shown or not; a code the game has no table for is refused (false).
// `remember` stores it as the player's choice and flushes, so it stays
// after a restart.
bool setLanguage(std::string_view code, bool remember);

// The entry of `key` in the language in use. A key the table lacks shows as
// itself, with one error per key and language: a fault the player can see
// and report, never an empty label.
std::string text(std::string_view key);

// The text of the language in use for words the game writes in English
// (the game logic's own messages: "TIME OVER", "Defeat"): the entry whose
// English text is exactly `english`, or `english` as it stands where no
// entry has it. The words stay English inside the game; only the label
// shows them translated.
std::string shown(std::string_view english);

}  // namespace strings
}  // namespace ink
