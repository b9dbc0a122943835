/*
 * Loads a template file into a prototype tree and hands it to code that will copy it. loadTemplate
 * parses the file and goes through fromData; requireTemplate fetches the result and runs the
 * component checks that loading alone leaves out.
 */
#include "engine/content/Template.h"

#include "engine/content/ContentError.h"
#include "engine/content/Data.h"
#include "engine/content/Library.h"
#include "engine/content/LoadContext.h"
#include "engine/content/SceneBuilder.h"
#include "engine/scene/Object.h"

namespace ink {

std::unique_ptr<Template> Template::fromData(const Data& data, const std::string& name, LoadContext& ctx) {
    auto t = std::make_unique<Template>();
    ctx.templateFile = true;
    t->root_ = buildObject(data, ctx, "");
    // An unnamed copy of another template keeps that template's root name; any other unnamed root
    // trades the default "Object" for the file's name.
    if (!data.find("name") && !data.find("template")) t->root_->setName(name);
    ctx.roots = {t->root_.get()};
    ctx.runLater();
    return t;
}

Template& requireTemplate(std::string_view path, LoadContext& ctx) {
    Template* t = nullptr;
    try {
        t = ctx.library.require<Template>(path);
        if (!t->checked_) {
            // Marked first: a template whose check leads back to itself
            // stops there.
            t->checked_ = true;
            // A separate context, since checkTree clears the object and field it is given, and ctx
            // must still hold the caller's for the fail below.
            LoadContext own(ctx.library, ctx.library.fileFor(typeid(Template), path));
            own.templateFile = true;
            try {
                checkTree(t->root(), own, "");
            } catch (...) {
                t->checked_ = false;  // asked again, it fails again
                throw;
            }
        }
    } catch (const ContentError& e) {
        ctx.fail("template '" + std::string(path) + "' cannot be used (" + e.what() + ")");
    }
    return *t;
}

namespace {
std::unique_ptr<Resource> loadTemplate(const std::string& file, Library& library) {
    const Data data = readJson(file);
    LoadContext ctx(library, file);
    // "templates/Enemies/Enemy1.json" gives "Enemy1"; with no slash, npos + 1 is 0 and nothing is
    // cut in front.
    std::string name = file.substr(file.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    return Template::fromData(data, name, ctx);
}
const bool kTemplateLoader = Library::registerLoader<Template>({"templates", ".json", &loadTemplate});
}  // namespace

}  // namespace ink
