/*
 * Walks the tree below an object recursively into a list of references, then returns plain
 * pointers to those that still resolve.
 */
#include "game/core/FindChildHelper.h"

std::vector<ink::Object*> FindChildHelper::FindChild(ink::Object* root) {
    if (root) collect(*root);
    std::vector<ink::Object*> out;
    out.reserve(chilList.size());
    for (const auto& ref : chilList)
        if (ink::Object* o = ref.get()) out.push_back(o);
    return out;
}

void FindChildHelper::collect(ink::Object& parent) {
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        ink::Object& child = *parent.child(i);
        // Recursing before the append gives the order: A with children A1 and A2, followed by B,
        // yields A1, A2, A, B.
        collect(child);
        chilList.emplace_back(child);
    }
}
