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
    long count() const;    // on every thread
    // On the thread that made the counter only: what a frame allocates
    // apart from the store's writer committing on its own thread.
    long countOnThisThread() const;

private:
    long threadStart_;
};

}  // namespace ink::test
