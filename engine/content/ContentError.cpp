#include "engine/content/ContentError.h"

namespace ink {
namespace {
std::string format(const std::string& file, const std::string& object, const std::string& field,
                   const std::string& message) {
    std::string s = file.empty() ? std::string("content") : file;
    if (!object.empty()) s += ": object '" + object + "'";
    if (!field.empty()) s += ": field '" + field + "'";
    return s + ": " + message;
}
}  // namespace

ContentError::ContentError(std::string file, std::string object, std::string field, std::string message)
    : std::runtime_error(format(file, object, field, message)),
      file_(std::move(file)),
      object_(std::move(object)),
      field_(std::move(field)),
      message_(std::move(message)) {}

}  // namespace ink
