// What an interface control does when used, as content can say it: call an
// operation by name on a target object, as a clip event would.
//   "onClick": [ { "target": "Player", "operation": "Jumping" } ]
// An action may carry its own text argument, which then replaces what the
// control passes (a menu button naming the screen it opens):
//   "onClick": [ { "target": "Menu", "operation": "ChangeState", "argument": "Maps" } ]
// Code adds plain callbacks beside these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/scene/Handle.h"

namespace ink {

class Object;
struct OpArg;

struct UiAction {
    Ref<Object> target;
    std::string operation;
    // Empty: the control's own argument goes to the operation.
    std::string argument;
    bool operator==(const UiAction&) const = default;
};

void readValue(const Data& d, UiAction& out, LoadContext& ctx);
void remapValue(UiAction& action, const CloneMap& map);

// Calls the operation on the first component of the target that has it;
// logs when the target is gone or nothing there has such an operation.
void runAction(const UiAction& action, const OpArg& arg);
void runActions(const std::vector<UiAction>& actions, const OpArg& arg);

}  // namespace ink
