/*
 * Holds the one waiting list that all walks share, so a visit must not start another walk.
 */
#include "engine/ui/DrawOrder.h"

namespace ink::draw_order {

std::vector<std::pair<Object*, int>>& pending() {
    static std::vector<std::pair<Object*, int>> waiting = [] {
        std::vector<std::pair<Object*, int>> v;
        v.reserve(32);
        return v;
    }();
    return waiting;
}

}  // namespace ink::draw_order
