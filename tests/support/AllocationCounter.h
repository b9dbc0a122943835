// Counts heap allocations, every form of operator new and (outside the
// sanitizer builds) the C allocator, while counting is on,
// for tests that pin "this frame allocates nothing". Linking this replaces
// the program's global operator new, so only allocation tests include it.
#pragma once

namespace ink::test {

class AllocationCounter {
public:
    AllocationCounter();   // starts counting from zero
    ~AllocationCounter();  // stops counting
    long count() const;
};

}  // namespace ink::test
