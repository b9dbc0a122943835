/*
 * Builds object trees from parsed data in three stages: construct each object with its components
 * and children, resolve the references queued on the way, then run the component checks.
 * buildObject does the first stage recursively, starting from a fresh object or a clone of a
 * template's root, and applies placement, components, children and edits in that order. The stages
 * share one LoadContext, whose object and field are set ahead of each read so that a fault names
 * its place. buildSceneRoots runs all three for a scene.
 */
#include "engine/content/SceneBuilder.h"

#include <algorithm>

#include "engine/content/ContentError.h"
#include "engine/content/Data.h"
#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Template.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace ink {
namespace {

const char* const kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                   "scale", "components", "children", "template", "edit"};
// An edit changes a descendant that already exists, so "children", "template" and a nested "edit"
// are refused here.
const char* const kEditKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components"};

template <std::size_t N>
void checkKeys(const Data& d, const char* const (&allowed)[N], LoadContext& ctx) {
    for (const auto& [key, value] : d.members()) {
        (void)value;
        // Named apart: clang 14 cannot capture a structured binding.
        const std::string& name = key;
        if (std::none_of(std::begin(allowed), std::end(allowed), [&](const char* k) { return name == k; })) {
            ctx.field = key;
            ctx.fail("unknown key");
        }
    }
}

// Touches only what the data names, so a template copy keeps its own tag, layer or position where
// the key is left out.
void applyPlacement(const Data& d, Object& o, LoadContext& ctx) {
    if (const Data* v = d.find("tag")) {
        ctx.field = "tag";
        std::string tag;
        readValue(*v, tag, ctx);
        o.setTag(tag);
    }
    if (const Data* v = d.find("layer")) {
        ctx.field = "layer";
        int layer = 0;
        readValue(*v, layer, ctx);
        if (layer < 0 || layer > 31) ctx.fail("layers go from 0 to 31");
        o.setLayer(layer);
    }
    if (const Data* v = d.find("active")) {
        ctx.field = "active";
        bool active = true;
        readValue(*v, active, ctx);
        o.setActive(active);
    }
    if (const Data* v = d.find("position")) {
        ctx.field = "position";
        Vec3 p;
        readValue(*v, p, ctx);
        o.transform().setLocalPosition(p);
    }
    if (const Data* v = d.find("rotation")) {
        ctx.field = "rotation";
        Vec3 r;
        // A plain number is a turn about z: 90 becomes {0, 0, 90}.
        if (v->isNumber())
            r = {0, 0, static_cast<float>(v->asNumber())};
        else
            readValue(*v, r, ctx);
        o.transform().setLocalEuler(r);
    }
    if (const Data* v = d.find("scale")) {
        ctx.field = "scale";
        Vec3 s{1, 1, 1};
        // Two numbers leave z at 1, so [2, 3] becomes {2, 3, 1}; a z of 0 would flatten the
        // object.
        if (v->isArray() && v->size() == 2) {
            Vec2 s2;
            readValue(*v, s2, ctx);
            s = {s2.x, s2.y, 1};
        } else {
            readValue(*v, s, ctx);
        }
        o.transform().setLocalScale(s);
    }
    ctx.field.clear();
}

// Without mergeSameType each entry makes a new component, so two entries of one type give two
// components. With it, an entry changes the first component of exactly that type, including one
// added by an earlier entry of the same list, and makes a new one only if there is none. A
// component of a derived type does not match.
void applyComponents(const Data& list, Object& o, LoadContext& ctx, bool mergeSameType) {
    ctx.field = "components";
    if (!list.isArray()) failType(list, "a list of components", ctx);
    for (const Data& cd : list.items()) {
        ctx.field = "components";
        if (!cd.isObject()) failType(cd, "a component object", ctx);
        const Data* type = cd.find("type");
        if (!type || !type->isString()) ctx.fail("a component needs a \"type\"");
        const ComponentInfo* info = ComponentRegistry::get().find(type->asString());
        if (!info) ctx.fail("unknown component '" + type->asString() + "'");
        Component* target = nullptr;
        if (mergeSameType)
            for (const auto& c : o.components())
                if (c->info() == info) {
                    target = c.get();
                    break;
                }
        if (!target) {
            auto made = ComponentRegistry::get().create(*info);
            if (!made) ctx.fail("component '" + info->name + "' cannot be made from content");
            target = made.get();
            // The object takes ownership before the fields are read; `target` still points at the
            // same component, so new and merged components share the loop below.
            o.attach(std::move(made));
        }
        for (const auto& [key, value] : cd.members()) {
            if (key == "type") continue;
            // Gives messages a name such as "Stats.healtPoint".
            ctx.field = info->name + "." + key;
            const FieldInfo* f = info->field(key);
            if (!f) ctx.fail("unknown field");
            f->read(*target, value, ctx);
        }
    }
    ctx.field.clear();
}

}  // namespace

// parentPath is empty for a root. On success ctx.object is put back to what the caller had and
// ctx.field is left empty, so a caller must set the field again before reporting a fault of its
// own.
std::unique_ptr<Object> buildObject(const Data& d, LoadContext& ctx, const std::string& parentPath) {
    const std::string outerObject = ctx.object;
    if (!d.isObject()) {
        ctx.object = parentPath;
        failType(d, "an object", ctx);
    }
    std::string name;
    // The name is read first because every later message needs it for the object's path. A fault
    // in the name itself is therefore reported against the parent.
    if (const Data* n = d.find("name")) {
        if (!n->isString()) {
            ctx.object = parentPath;
            ctx.field = "name";
            failType(*n, "a string", ctx);
        }
        name = n->asString();
    }
    std::unique_ptr<Object> o;
    const Data* templ = d.find("template");
    if (templ) {
        ctx.object = parentPath.empty() ? name : parentPath + "/" + name;
        ctx.field = "template";
        if (!templ->isString()) failType(*templ, "a template path", ctx);
        Template* t = nullptr;
        try {
            // The template's fault is caught and raised again from here, so the message names the
            // object that asked for the template and quotes the template's own error inside it.
            t = ctx.library.require<Template>(templ->asString());
        } catch (const ContentError& e) {
            ctx.fail("template '" + templ->asString() + "' cannot be loaded (" + e.what() + ")");
        }
        // The template is cached and shared, so the changes below go to a clone and leave the
        // prototype as it was.
        o = t->root().clone();
        if (name.empty()) name = t->root().name();
    } else {
        o = std::make_unique<Object>(name.empty() ? std::string("Object") : name);
    }
    o->setName(name.empty() ? o->name() : name);
    const std::string path = parentPath.empty() ? o->name() : parentPath + "/" + o->name();
    ctx.object = path;
    checkKeys(d, kObjectKeys, ctx);
    applyPlacement(d, *o, ctx);
    // Only a template copy merges by type; a fresh object has no components of its own to change.
    if (const Data* comps = d.find("components")) applyComponents(*comps, *o, ctx, templ != nullptr);
    if (const Data* kids = d.find("children")) {
        ctx.field = "children";
        if (!kids->isArray()) failType(*kids, "a list of objects", ctx);
        // Added to the children a template copy already has, not put in their place.
        for (const Data& k : kids->items()) o->addChild(buildObject(k, ctx, path));
        ctx.object = path;
    }
    // Edits come last, so their paths can reach children added just above as well as those from
    // the template.
    if (const Data* edits = d.find("edit")) {
        ctx.field = "edit";
        if (!edits->isObject()) failType(*edits, "an object of paths", ctx);
        for (const auto& [sub, ed] : edits->members()) {
            Object* target = o->findPath(sub);
            // Set before the target is tested, so the message names the path that was not found.
            // An empty path is refused because the object's own keys already change it.
            ctx.object = path + "/" + sub;
            ctx.field.clear();
            if (!target || sub.empty()) ctx.fail("no such object to edit");
            if (!ed.isObject()) failType(ed, "an object", ctx);
            checkKeys(ed, kEditKeys, ctx);
            if (const Data* n = ed.find("name")) {
                ctx.field = "name";
                if (!n->isString()) failType(*n, "a string", ctx);
                // The rename takes effect at once, so an edit read after this one has to use the
                // new name.
                target->setName(n->asString());
            }
            applyPlacement(ed, *target, ctx);
            if (const Data* comps = ed.find("components")) applyComponents(*comps, *target, ctx, true);
        }
    }
    ctx.object = outerObject;
    ctx.field.clear();
    return o;
}

void checkTree(Object& root, LoadContext& ctx, const std::string& rootPath) {
    struct At {
        Object* object;
        std::string path;
    };
    // Without recursion: a tree may be deep.
    std::vector<At> stack{{&root, rootPath}};
    while (!stack.empty()) {
        At at = std::move(stack.back());
        stack.pop_back();
        for (const auto& c : at.object->components()) {
            // The chain runs from the component's own type up to its base; walking it backwards
            // runs the base's checks first, so a derived check can rely on what they established.
            std::vector<const ComponentInfo*> chain;
            for (const ComponentInfo* i = c->info(); i; i = i->base()) chain.push_back(i);
            for (auto i = chain.rbegin(); i != chain.rend(); ++i)
                for (const auto& check : (*i)->checks) {
                    ctx.object = at.path;
                    ctx.field = c->info()->name;
                    check(*c, ctx);
                }
        }
        // Pushed last to first, so the first child is popped first. With children A and B, B is
        // pushed before A, and A's whole subtree is checked before B.
        for (std::size_t i = at.object->childCount(); i-- > 0;) {
            Object* child = at.object->child(i);
            stack.push_back({child, at.path.empty() ? child->name() : at.path + "/" + child->name()});
        }
    }
    ctx.object.clear();
    ctx.field.clear();
}

std::vector<std::unique_ptr<Object>> buildSceneRoots(const Data& data, Library& library, const std::string& file) {
    std::vector<std::unique_ptr<Object>> roots;
    LoadContext ctx(library, file);
    if (!data.isObject()) throw ContentError(file, "", "", "expected an object with \"objects\"");
    for (const auto& [key, value] : data.members()) {
        (void)value;
        if (key != "objects") throw ContentError(file, "", key, "unknown key");
    }
    const Data* objects = data.find("objects");
    if (!objects || !objects->isArray()) throw ContentError(file, "", "objects", "expected a list of objects");
    for (const Data& od : objects->items()) {
        roots.push_back(buildObject(od, ctx, ""));
        // ctx.roots holds plain pointers to objects owned by `roots`; they stay valid as that
        // vector grows, since only the unique_ptrs move.
        ctx.roots.push_back(roots.back().get());
    }
    // Waits until every root is built, so a reference can point to an object listed further down.
    // The checks come afterwards and therefore see resolved references.
    ctx.runLater();
    if (library.loadChecks())
        for (const auto& r : roots) checkTree(*r, ctx, r->name());
    return roots;
}

}  // namespace ink
