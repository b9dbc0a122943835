// What a field reader knows while a file loads: which file, object and field
// it is reading (for error messages), how to find objects by path, and the
// references still to be resolved once every object exists.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

class Library;
class Object;

class LoadContext {
public:
    LoadContext(Library& library, std::string file) : library(library), file(std::move(file)) {}

    Library& library;
    std::string file;
    std::string object;  // path of the object being read
    std::string field;   // name of the field being read

    // Paths in a scene start at a root object's name ("Player/Bones/Hip");
    // in a template they start below the template's root ("Bones/Hip", and
    // "" for the root itself).
    std::vector<Object*> roots;
    bool templateFile = false;
    Object* resolve(std::string_view path) const;

    // Runs `fix` once every object of the file exists, with this object and
    // field named in any error it raises.
    void later(std::function<void()> fix);
    void runLater();

    [[noreturn]] void fail(const std::string& message) const;
    // The same for `field` of the current object, for loaders that check
    // a value by hand.
    [[noreturn]] void fail(const std::string& fieldName, const std::string& message) const;

private:
    std::vector<std::function<void()>> fixups_;
};

}  // namespace ink
