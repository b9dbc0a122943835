// Collects every descendant of an object, children after their own
// descendants (used when equipment is applied to a figure).
#pragma once

#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

class FindChildHelper {
public:
    // Collected descendants; each FindChild call appends to it, so one
    // helper serves one call.
    std::vector<ink::Ref<ink::Object>> chilList;  // spelling kept: the game's own name

    // For each child in order: its descendants (by the same rule), then the
    // child itself. The root is not included.
    std::vector<ink::Object*> FindChild(ink::Object* root);

private:
    void collect(ink::Object& parent);
};
