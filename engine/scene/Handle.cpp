#include "engine/scene/Handle.h"

#include "engine/scene/FreeSlots.h"

namespace ink::detail {

void HandleTable::acquire(Handled* target, std::uint32_t& index, std::uint32_t& generation) {
    index = takeFreeSlot(slots_, freeHead_);
    HandleSlot& s = slots_[index];
    s.target = target;
    generation = s.generation;
    ++live_;
}

void HandleTable::release(std::uint32_t index) {
    HandleSlot& s = slots_[index];
    s.target = nullptr;
    // Generation 0 is never handed out, so a default Ref can never match.
    if (++s.generation == 0) s.generation = 1;
    giveBackSlot(slots_, freeHead_, index);
    --live_;
}

}  // namespace ink::detail
