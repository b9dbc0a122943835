#include "engine/content/ContentError.h"

namespace ink {
namespace {
// Each part of a line, so that one line stays readable whatever the file
// holds (a 50 MB string quoted in a message would be a 50 MB line).
constexpr std::size_t kPathLength = 300;
constexpr std::size_t kMessageLength = 1500;

std::string format(const std::string& file, const std::string& object, const std::string& field,
                   const std::string& message) {
    std::string s = file.empty() ? std::string("content") : file;
    if (!object.empty()) s += ": object '" + object + "'";
    if (!field.empty()) s += ": field '" + field + "'";
    return s + ": " + message;
}
}  // namespace

std::string clipText(std::string text, std::size_t max) {
    if (text.size() <= max) return text;
    const std::size_t whole = text.size();
    std::size_t cut = max;
    // Not inside a UTF-8 sequence: back to the byte that starts one.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    return text + "... (" + std::to_string(cut) + " of " + std::to_string(whole) + " bytes)";
}

ContentError::ContentError(std::string file, std::string object, std::string field, std::string message)
    : ContentError(Clipped{}, clipText(std::move(file), kPathLength), clipText(std::move(object), kPathLength),
                   clipText(std::move(field), kPathLength), clipText(std::move(message), kMessageLength)) {}

ContentError::ContentError(Clipped, std::string file, std::string object, std::string field, std::string message)
    : std::runtime_error(format(file, object, field, message)),
      file_(std::move(file)),
      object_(std::move(object)),
      field_(std::move(field)),
      message_(std::move(message)) {}

}  // namespace ink
