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
    if (!data.find("name") && !data.find("template")) t->root_->setName(name);
    ctx.roots = {t->root_.get()};
    ctx.runLater();
    return t;
}

namespace {
std::unique_ptr<Resource> loadTemplate(const std::string& file, Library& library) {
    const Data data = readJson(file);
    LoadContext ctx(library, file);
    std::string name = file.substr(file.rfind('/') + 1);
    name = name.substr(0, name.rfind('.'));
    return Template::fromData(data, name, ctx);
}
const bool kTemplateLoader = Library::registerLoader<Template>({"templates", ".json", &loadTemplate});
}  // namespace

}  // namespace ink
