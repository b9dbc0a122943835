// A fault in a content file. It names the file, the object and the field, and
// is reported before play starts; the loader never lets it escape as a crash.
#pragma once

#include <stdexcept>
#include <string>

namespace ink {

// `text` cut to at most about `max` bytes, on a UTF-8 boundary, saying that it
// was cut; error lines quote content, which may be of any length.
std::string clipText(std::string text, std::size_t max);

// Every part is cut to a bounded length, so that an error stays one short line.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string object, std::string field, std::string message);
    const std::string& file() const { return file_; }
    const std::string& object() const { return object_; }
    const std::string& field() const { return field_; }
    const std::string& message() const { return message_; }

private:
    struct Clipped {};
    ContentError(Clipped, std::string file, std::string object, std::string field, std::string message);
    std::string file_, object_, field_, message_;
};

}  // namespace ink
