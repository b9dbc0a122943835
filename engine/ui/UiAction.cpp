/*
 * Reads actions from content, checks them at load and runs them by operation name. Reading only
 * queues the check, because targets resolve later; running looks the target up afresh each time
 * and logs an error if nothing can answer.
 */
#include "engine/ui/UiAction.h"

#include "engine/content/Record.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace ink {

void readValue(const Data& d, UiAction& out, LoadContext& ctx) {
    static const auto record = Record<UiAction>("an action")
                                   .field("target", &UiAction::target)
                                   .field("operation", &UiAction::operation)
                                   .field("argument", &UiAction::argument);
    record.read(d, out, ctx);
    if (!d.find("operation")) ctx.fail("an action needs an operation name");
    // Checked once the target is found (after the object tree is built): a
    // button bound to a name nothing there answers to would only say so when
    // a player pressed it.
    UiAction* action = &out;
    // Holds the addresses of `out` and `ctx`, so neither may move or go away before the queued
    // checks run.
    ctx.later([action, &ctx] {
        Object* target = action->target.get();
        if (!target) return;
        for (const auto& c : target->components())
            for (const ComponentInfo* info = c->info(); info; info = info->base())
                if (info->op(action->operation)) return;
        ctx.fail("no operation '" + action->operation + "' on '" + target->path() + "'");
    });
}

// Only the target refers to an object; the two strings mean the same in a copy.
void remapValue(UiAction& action, const CloneMap& map) { remapValue(action.target, map); }

void runAction(const UiAction& action, const OpArg& arg) {
    Object* target = action.target.get();
    if (!target) {
        log::error("interface action '" + action.operation + "' has no target");
        return;
    }
    for (const auto& c : target->components()) {
        const ComponentInfo* info = c->info();
        // A component that is inactive or disabled is passed over, and a later one with the
        // operation may answer instead.
        if (info && info->op(action.operation) && c->isActiveAndEnabled()) {
            if (action.argument.empty())
                c->invoke(action.operation, arg);
            else
                c->invoke(action.operation, OpArg::ofString(action.argument));
            return;
        }
    }
    log::error("no operation '" + action.operation + "' on " + target->path());
}

void runActions(const std::vector<UiAction>& actions, const OpArg& arg) {
    // Runs in list order; an action that fails to find its target or operation logs and the next
    // still runs.
    for (const UiAction& a : actions) runAction(a, arg);
}

}  // namespace ink
