/*
 * Looks up objects by path while a file loads, and queues work that has to wait until its objects
 * exist. Each queued fixup carries the object and field current when it was added, so a fault
 * raised later still names the right place.
 */
#include "engine/content/LoadContext.h"

#include "engine/content/ContentError.h"
#include "engine/scene/Object.h"

namespace ink {

Object* LoadContext::resolve(std::string_view path) const {
    if (templateFile) return roots.empty() ? nullptr : roots.front()->findPath(path);
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // In a scene "Player/Bones/Hip" picks the root "Player" and looks for "Bones/Hip" below it. Of
    // two roots with the same name the first wins.
    for (Object* r : roots)
        if (r->name() == first) return slash == std::string_view::npos ? r : r->findPath(path.substr(slash + 1));
    return nullptr;
}

void LoadContext::later(std::function<void()> fix) {
    fixups_.push_back([this, fix = std::move(fix), obj = object, fld = field] {
        object = obj;
        field = fld;
        fix();
    });
}

void LoadContext::runLater() {
    // Fixups may add more (a reference found inside a nested template).
    for (std::size_t i = 0; i < fixups_.size(); ++i) {
        // Moved out before the call, because a fixup that calls later() can make the vector
        // reallocate and would destroy the function while it runs. The index loop is needed for
        // the same reason.
        auto f = std::move(fixups_[i]);
        f();
    }
    fixups_.clear();
}

void LoadContext::fail(const std::string& message) const { fail(field, message); }

void LoadContext::fail(const std::string& fieldName, const std::string& message) const {
    throw ContentError(file, object, fieldName, message);
}

}  // namespace ink
