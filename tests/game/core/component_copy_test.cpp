// Copies of a template keep every configured field of every registered
// component, engine and game alike: a field that a copy loses shows up here
// by name, whichever class gains it next.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Data.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Template.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Component;
using ink::ComponentInfo;
using ink::Data;
using ink::Object;

// Tried in order for each field until one reads and moves the field off its
// default: plain values, the records the engine and the game read, then (in
// values()) lists of these and the resources of this test's content.
const char* const kValues[] = {
    "true",
    "false",
    "1",
    "2",
    "0.25",
    R"("Sample")",
    R"("Target")",
    "[0.25, 0.75]",
    "[0.25, 0.75, 0.5]",
    "[0.1, 0.2, 0.3, 0.4]",
    "[1, 2]",
    R"({"mode": "TwoColors", "min": [1, 0, 0, 1], "max": [0, 0, 1, 1]})",
    R"({"time": 0.5, "count": 3})",
    R"({"target": "Target", "operation": "Jumping"})",
    R"({"target": "Target", "weight": 2, "radius": 3})",
    R"({"ranked": 1, "count": 3})",
    R"({"name": "Sample"})",
    R"({"the_power_of_the_enemy": 2, "enemyTypes": [1]})",
    R"({"glyph": "Sample"})",
    R"([{"glyph": "Sample"}, {"glyph": "Sample"}])",
};

// A text that fails to parse marks the test as failed with its content and the parser's message,
// but the run goes on with whatever the parser left in the result.
Data parse(const std::string& json) {
    Data d;
    std::string error;
    EXPECT_TRUE(Data::parseJson(json, d, error)) << json << ": " << error;
    return d;
}

// Order matters here, because variedValue() takes the first value that works: the texts of kValues
// come first, then the content paths in sorted order, then a one-element list of each of those.
std::vector<Data> values() {
    std::vector<std::string> texts(std::begin(kValues), std::end(kValues));
    // Resources by path: "templates/Tiny.json" is "Tiny", whatever its kind.
    std::set<std::string> paths;
    const std::filesystem::path root(INK_TEST_CONTENT_DIR_COPY);
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::filesystem::path rel = std::filesystem::relative(e.path(), root);
        // Drops the first folder, which only tells the kind of resource, and then the extension:
        // "templates/Tiny.json" becomes "Tiny.json" and then "Tiny".
        std::string path = std::filesystem::relative(rel, *rel.begin()).generic_string();
        // Without a slash, rfind gives npos and adding 1 wraps to 0, so the search covers the
        // whole name. The file name needs a dot, since erase() throws std::out_of_range when
        // find() returns npos.
        path.erase(path.find('.', path.rfind('/') + 1));
        // The added quotes make the path a JSON string. The set merges equal paths that come from
        // different folders or differ only in their extension.
        paths.insert("\"" + path + "\"");
    }
    texts.insert(texts.end(), paths.begin(), paths.end());
    const std::size_t single = texts.size();
    // The count is taken before the loop, so the lists appended here are not wrapped again. "[1,
    // 2]" becomes "[[1, 2]]", once.
    for (std::size_t i = 0; i < single; ++i) texts.push_back("[" + texts[i] + "]");
    std::vector<Data> out;
    for (const std::string& t : texts) out.push_back(parse(t));
    return out;
}

// Both functions are needed: variedValue() creates a fresh component to compare with, and a copy
// relies on cloning. The pointers are borrowed from the registry.
std::vector<const ComponentInfo*> copyable() {
    std::vector<const ComponentInfo*> out;
    for (const auto& info : ink::ComponentRegistry::get().all())
        if (info->create && info->clone) out.push_back(info.get());
    return out;
}

// Walks from the class up through its bases, so inherited fields are checked for each derived
// class too. Its own fields come first, and the pointers refer to the field lists inside the
// infos.
std::vector<const ink::FieldInfo*> fieldsOf(const ComponentInfo& info) {
    std::vector<const ink::FieldInfo*> out;
    for (const ComponentInfo* i = &info; i; i = i->base())
        for (const ink::FieldInfo& f : i->fields) out.push_back(&f);
    return out;
}

// With no fields given, only the type is written, and the component keeps its defaults.
Data componentData(const ComponentInfo& info, const std::vector<std::pair<std::string, Data>>& fields = {}) {
    Data c = Data::object();
    c.set("type", Data::string(info.name));
    for (const auto& [name, value] : fields) c.set(name, value);
    return c;
}

// A child that carries one of every class, for references to point at.
Data targetData(const std::vector<const ComponentInfo*>& infos) {
    Data list = Data::array();
    for (const ComponentInfo* info : infos) list.push(componentData(*info));
    Data t = Data::object();
    // Must match the "Target" written in kValues, as that text is how the tried values refer to
    // this object.
    t.set("name", Data::string("Target"));
    t.set("components", std::move(list));
    return t;
}

Data objectData(const std::string& name, Data components) {
    Data o = Data::object();
    o.set("name", Data::string(name));
    o.set("components", std::move(components));
    return o;
}

// An inactive root, so that nothing in the template or its copy ever runs.
Data rootData(const std::string& name, Data children) {
    Data r = Data::object();
    r.set("name", Data::string(name));
    r.set("active", Data::boolean(false));
    r.set("children", std::move(children));
    return r;
}

// Compares the address of the info, so a component of a derived class is not taken for its base.
// Returns the first match, or nullptr when there is none.
Component* componentOf(Object& o, const ComponentInfo& info) {
    for (const auto& c : o.components())
        if (c->info() == &info) return c.get();
    return nullptr;
}

// Pairs every object and component of a tree with its copy, by position.
void pairTrees(const Object& source, Object& copy, ink::CloneMap& map) {
    // The map lets a reference inside the source count as equal to the matching reference inside
    // the copy, although the two point at different objects.
    map.add(&source, &copy);
    // Sizes are checked before indexing by position. A failed ASSERT leaves only this call, so the
    // caller has to look for fatal failures itself.
    ASSERT_EQ(source.components().size(), copy.components().size()) << source.path();
    for (std::size_t i = 0; i < source.components().size(); ++i)
        map.add(source.components()[i].get(), copy.components()[i].get());
    ASSERT_EQ(source.childCount(), copy.childCount()) << source.path();
    for (std::size_t i = 0; i < source.childCount(); ++i) pairTrees(*source.child(i), *copy.child(i), map);
}

class ComponentCopy : public ink::test::SceneFixture {
protected:
    ComponentCopy() : ink::test::SceneFixture(INK_TEST_CONTENT_DIR_COPY) {}

    // A value that does not fit a field may make loading throw. That becomes nullptr here, so
    // probing can move on to the next value; the message is kept only if the caller asks for it.
    std::unique_ptr<ink::Template> build(const Data& root, std::string* error = nullptr) {
        ink::LoadContext ctx(engine().library(), "copies.json");
        try {
            return ink::Template::fromData(root, "Copies", ctx);
        } catch (const std::exception& e) {
            if (error) *error = e.what();
            return nullptr;
        }
    }

    // The first value that content can give the field and that differs from
    // a fresh component's; nullptr when none does.
    const Data* variedValue(const ComponentInfo& info, const ink::FieldInfo& field, const Data& target) {
        const std::unique_ptr<Component> fresh = ink::ComponentRegistry::get().create(info);
        for (const Data& v : values_) {
            Data comps = Data::array();
            comps.push(componentData(info, {{field.name, v}}));
            Data children = Data::array();
            children.push(target);
            children.push(objectData("Probe", std::move(comps)));
            const auto t = build(rootData("Probe", std::move(children)));
            if (!t) continue;
            const Component* c = componentOf(*t->root().findPath("Probe"), info);
            // The map is empty because neither side is a copy of the other. A value that loads but
            // equals the default is passed over: for a flag that starts true, "true" changes
            // nothing and the search goes on. The returned pointer refers into values_.
            if (c && !field.equals(*c, *fresh, {})) return &v;
        }
        return nullptr;
    }

    // Stays unchanged for the life of the fixture, since variedValue() hands out pointers to its
    // elements.
    const std::vector<Data> values_ = values();
};

// Finds a non-default value for each comparable field, puts all of them into one template with a
// child per class, instantiates it, and compares source and copy field by field. Using non-default
// values is what makes a forgotten field visible: a default would look the same whether it was
// copied or not.
TEST_F(ComponentCopy, ACopyOfATemplateKeepsEveryConfiguredFieldOfEveryComponent) {
    const std::vector<const ComponentInfo*> infos = copyable();
    // Both sides of the engine and the game take part.
    const auto registered = [&](const char* name) {
        return std::any_of(infos.begin(), infos.end(), [&](const ComponentInfo* i) { return i->name == name; });
    };
    ASSERT_TRUE(registered("Body") && registered("Animator") && registered("AudioSource"));
    ASSERT_TRUE(registered("ColdWeapon") && registered("Player") && registered("NewSpawnerController"));

    const Data target = targetData(infos);
    Data children = Data::array();
    children.push(target);
    std::vector<std::string> incomparable, unvaried;
    std::size_t fieldCount = 0;
    for (const ComponentInfo* info : infos) {
        std::vector<std::pair<std::string, Data>> set;
        for (const ink::FieldInfo* f : fieldsOf(*info)) {
            ++fieldCount;
            const std::string name = info->name + "." + f->name;
            // Without a comparison the field can be neither varied nor checked, so it is reported
            // by name and skipped again in the final loop.
            if (!f->equals) {
                incomparable.push_back(name);
                continue;
            }
            if (const Data* v = variedValue(*info, *f, target))
                set.emplace_back(f->name, *v);
            else
                unvaried.push_back(name);
        }
        Data comps = Data::array();
        comps.push(componentData(*info, set));
        // The child is named after its class, which is how the final loop finds the component in
        // both trees.
        children.push(objectData(info->name, std::move(comps)));
    }
    const auto join = [](const std::vector<std::string>& names) {
        std::string s;
        for (const std::string& n : names) s += " " + n;
        return s;
    };
    // These are EXPECTs, so both lists of names are printed and the copy is still checked for the
    // remaining fields.
    EXPECT_TRUE(incomparable.empty()) << "give these fields' types an operator==:" << join(incomparable);
    EXPECT_TRUE(unvaried.empty()) << "no value in kValues or the test content changes:" << join(unvaried);
    // A lower bound that keeps the test from passing with few or no fields to look at.
    EXPECT_GT(fieldCount, 200u);

    std::string error;
    const auto everything = build(rootData("Everything", std::move(children)), &error);
    ASSERT_TRUE(everything) << error;
    Object& copy = scene().instantiate(*everything);
    ASSERT_EQ(copy.name(), "Everything(Clone)");
    ink::CloneMap map;
    // Stops here if the trees differ in shape, as the comparisons below need a complete map.
    ASSERT_NO_FATAL_FAILURE(pairTrees(everything->root(), copy, map));

    for (const ComponentInfo* info : infos) {
        Component* source = componentOf(*everything->root().findPath(info->name), *info);
        Component* made = componentOf(*copy.findPath(info->name), *info);
        ASSERT_TRUE(source && made) << info->name;
        for (const ink::FieldInfo* f : fieldsOf(*info)) {
            if (!f->equals) continue;
            // The copy goes first and the source second, together with the map that pairs source
            // with copy.
            EXPECT_TRUE(f->equals(*made, *source, map)) << info->name << "." << f->name << " is lost in a copy";
        }
    }
}

}  // namespace
