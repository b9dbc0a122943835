// The one reading and writing of the save's text records: the campaign's map
// flags ("True;False;...") and the items' records ("True;3;120;1"). Both are
// fields between semicolons, empty fields left out, flags written "True" and
// "False". Each record keeps the reading it always had: the map flags and
// numbers of "GameData" allow blanks around a field and a plus sign; the
// items' fields are read exactly as written, so " True" or "+3" there is a
// damaged record.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace SaveRecord {

enum class Blanks {
    Allowed,  // the map flags and "GameData": " True " reads as true
    Refused,  // the items' records: a field is read as written
};

// The fields of a record, empty ones left out.
std::vector<std::string_view> fields(std::string_view record, char separator = ';');
// "True" or "False".
const char* flag(bool value);
// "True" or "False" in any letter case.
std::optional<bool> readFlag(std::string_view field, Blanks blanks);
// A whole number within int. Allowed: blanks around and a sign, "+" too;
// Refused: digits with an optional "-" only.
std::optional<int> readInt(std::string_view field, Blanks blanks);
// A whole number, or a decimal one read down to whole (an item's
// experience is stored as a decimal); refused: blanks, and anything past
// two thousand million.
std::optional<int> readWhole(std::string_view field);

}  // namespace SaveRecord
