// Weak references to objects and components. A Ref is an index and a
// generation into one table; it reads as empty once its target is destroyed,
// so "if it still exists" is a test of the Ref, never a dangling pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace ink {

class Handled;

namespace detail {
struct HandleSlot {
    Handled* target = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t nextFree = 0;
};
class HandleTable {
public:
    // Inline: every Ref read goes through it, many thousands a frame.
    static HandleTable& get() {
        static HandleTable table;
        return table;
    }
    void acquire(Handled* target, std::uint32_t& index, std::uint32_t& generation);
    void release(std::uint32_t index);
    Handled* resolve(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots_.size()) return nullptr;
        const HandleSlot& s = slots_[index];
        return s.generation == generation ? s.target : nullptr;
    }
    std::size_t liveCount() const { return live_; }

private:
    std::vector<HandleSlot> slots_;
    std::uint32_t freeHead_ = UINT32_MAX;
    std::size_t live_ = 0;
};
}  // namespace detail

// Base of everything a Ref can point at. A copy is a new thing with its own
// identity, never an alias of the original.
class Handled {
public:
    Handled() { detail::HandleTable::get().acquire(this, handleIndex_, handleGeneration_); }
    Handled(const Handled&) : Handled() {}
    Handled& operator=(const Handled&) { return *this; }
    virtual ~Handled() { detail::HandleTable::get().release(handleIndex_); }

    std::uint32_t handleIndex() const { return handleIndex_; }
    std::uint32_t handleGeneration() const { return handleGeneration_; }
    // A new identity for the same thing: every Ref to it so far reads as
    // empty, as if it had been destroyed (a copy kept for reuse).
    void renewHandle() {
        detail::HandleTable& table = detail::HandleTable::get();
        table.release(handleIndex_);
        table.acquire(this, handleIndex_, handleGeneration_);
    }

private:
    std::uint32_t handleIndex_ = 0;
    std::uint32_t handleGeneration_ = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT: converting from a pointer is the point
        if (target) {
            index_ = target->handleIndex();
            generation_ = target->handleGeneration();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        Handled* h = detail::HandleTable::get().resolve(index_, generation_);
        return h ? static_cast<T*>(h) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { *this = Ref(); }
    // True when the Ref was never set, as opposed to set and now gone.
    bool isNull() const { return index_ == UINT32_MAX; }

private:
    std::uint32_t index_ = UINT32_MAX;
    std::uint32_t generation_ = 0;
};

}  // namespace ink
