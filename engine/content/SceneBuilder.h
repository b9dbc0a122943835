// Turns parsed descriptions into object trees: the one place where a scene
// file's "objects" and a template file become objects and components. The
// object form is described in Template.h. A fault is a ContentError naming
// the file, the object path and the field.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ink {

class Data;
class Library;
class LoadContext;
class Object;

// Builds one detached object tree from its description. References are left
// for ctx.runLater().
std::unique_ptr<Object> buildObject(const Data& data, LoadContext& ctx, const std::string& parentPath);

// Runs the load-time checks of every component in the tree (ComponentBuilder::
// check), bases' first; a fault names the object's path under `rootPath`.
void checkTree(Object& root, LoadContext& ctx, const std::string& rootPath);

// The root objects of a scene file ({"objects": [...]}), with every
// reference between them resolved. `file` names the scene in errors.
std::vector<std::unique_ptr<Object>> buildSceneRoots(const Data& data, Library& library, const std::string& file);

}  // namespace ink
