// Object templates: a prototype tree of objects and components loaded from
// "templates/<path>.json", copied into scenes. The prototype never runs;
// changes made to it at run time show in the copies made afterwards.
//
// File format (scenes use the same object form, in a list "objects"):
//   { "name": "SplashHit_1",            (default: the file's name)
//     "tag": "", "layer": 0, "active": true,
//     "position": [x, y(, z)], "rotation": [x, y, z] or z, "scale": [x, y(, z)],
//     "components": [ { "type": "PoolObjects", "initCount": 8 } ],
//     "children": [ { ...object... } ] }
// An object may instead copy another template and change it:
//   { "template": "Enemies/Enemy1", "name": "Boss", "position": [3, 0],
//     "components": [ { "type": "Stats", "healtPoint": 500 } ],   (same type: fields change;
//                                                                  a new type: added)
//     "edit": { "Bones/Hip": { "scale": [2, 2] } } }              (descendants by path)
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/content/Resource.h"

namespace ink {

class Data;
class LoadContext;
class Object;

class Template : public Resource {
public:
    Object& root() { return *root_; }
    const Object& root() const { return *root_; }

    // Builds a template from parsed data (the loader's work; tests use it).
    static std::unique_ptr<Template> fromData(const Data& data, const std::string& name, LoadContext& ctx);

private:
    friend Template& requireTemplate(std::string_view path, LoadContext& ctx);
    std::unique_ptr<Object> root_;
    bool checked_ = false;
};

// The template at `path`, loaded and its components checked (once per
// template), for a component that will copy it later in play; a fault in it
// fails ctx's current field, quoting the template's own error.
Template& requireTemplate(std::string_view path, LoadContext& ctx);

}  // namespace ink
