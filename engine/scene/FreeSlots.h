// Tables of slots that are reused rather than erased: a freed slot joins a
// list threaded through its own `nextFree`, so indices stay valid for the
// life of the table and taking a slot only touches the heap when it grows.
#pragma once

#include <cstdint>
#include <vector>

namespace ink {

inline constexpr std::uint32_t kNoFreeSlot = UINT32_MAX;

// The index of a free slot (a freed one first, else a new default one).
template <class Slot>
std::uint32_t takeFreeSlot(std::vector<Slot>& slots, std::uint32_t& freeHead) {
    if (freeHead != kNoFreeSlot) {
        const std::uint32_t index = freeHead;
        freeHead = slots[index].nextFree;
        return index;
    }
    slots.push_back({});
    return static_cast<std::uint32_t>(slots.size() - 1);
}

template <class Slot>
void giveBackSlot(std::vector<Slot>& slots, std::uint32_t& freeHead, std::uint32_t index) {
    slots[index].nextFree = freeHead;
    freeHead = index;
}

}  // namespace ink
