// Callbacks of the event bus: a receiver and one of its operations, and the
// list of them that one event calls.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "engine/scene/Handle.h"

// A receiver together with one of its operations.
// Two callbacks are equal when they name the same receiver and the same
// operation, so a listener can unsubscribe with a freshly built value.
// Operations may take their argument by value or by const reference.
// The receiver is held as a weak reference: a callback whose receiver was
// destroyed calls nothing, and never matches a newcomer that took over the
// receiver's handle slot.
template <class... Args>
class Callback {
public:
    Callback() = default;

    template <class R, class C, class... Params>
    requires(sizeof...(Params) == sizeof...(Args)) && (std::is_same_v<std::remove_cvref_t<Params>, Args> && ...) &&
        std::is_base_of_v<C, R>&& std::is_base_of_v<ink::Handled, C> Callback(R* receiver, void (C::*op)(Params...))
        : receiver_(static_cast<C*>(receiver)),
    invoke_(&callMember<C, Params...>) {
        static_assert(sizeof(op) <= sizeof(op_));
        std::memcpy(op_, &op, sizeof(op));
    }

    // Calls the operation; false, calling nothing, once the receiver is gone.
    bool operator()(const Args&... args) const {
        ink::Handled* receiver = receiver_.get();
        if (!receiver) return false;
        invoke_(receiver, op_, args...);
        return true;
    }
    // Set to a receiver and operation, whether or not the receiver still lives.
    explicit operator bool() const { return invoke_ != nullptr; }

    bool operator==(const Callback& o) const {
        return receiver_ == o.receiver_ && invoke_ == o.invoke_ && std::memcmp(op_, o.op_, sizeof(op_)) == 0;
    }

private:
    // Room for a pointer to a member function (two words in the common ABIs).
    using Bytes = unsigned char[2 * sizeof(void*)];
    using Invoker = void (*)(ink::Handled*, const Bytes&, const Args&...);

    template <class C, class... Params>
    static void callMember(ink::Handled* receiver, const Bytes& op, const Args&... args) {
        void (C::*m)(Params...);
        std::memcpy(&m, op, sizeof(m));
        (static_cast<C*>(receiver)->*m)(args...);
    }

    ink::Ref<ink::Handled> receiver_;
    Invoker invoke_ = nullptr;
    alignas(void*) Bytes op_{};
};

// The callbacks of one event, called in the order they were added.
// Callbacks may subscribe and unsubscribe while a raise is running: those
// added then are first called by the next raise, those removed then are not
// called again. Removal during a raise only empties the slot, and the list
// closes up once no raise is running, so raising never copies the list and
// never touches the heap. A callback whose receiver is gone is dropped the
// same way when a raise comes to it.
template <class... Args>
class CallbackList {
public:
    void add(const Callback<Args...>& cb) { items_.push_back(cb); }
    void reserve(std::size_t n) { items_.reserve(n); }

    // Removes every registration of the receiver and operation.
    void remove(const Callback<Args...>& cb) {
        bool found = false;
        for (auto& item : items_)
            if (item == cb) {
                item = Callback<Args...>{};
                found = true;
            }
        if (!found) return;
        if (raising_ == 0)
            compact();
        else
            dirty_ = true;
    }

    void invoke(const Args&... args) {
        const std::size_t n = items_.size();
        ++raising_;
        for (std::size_t i = 0; i < n; ++i) {
            // A copy: the call may grow the list and move its storage.
            const Callback<Args...> cb = items_[i];
            if (cb && !cb(args...)) {
                // Not called, so the list has not moved under the index.
                items_[i] = Callback<Args...>{};
                dirty_ = true;
            }
        }
        if (--raising_ == 0 && dirty_) compact();
    }

private:
    void compact() {
        std::erase_if(items_, [](const auto& c) { return !c; });
        dirty_ = false;
    }

    std::vector<Callback<Args...>> items_;
    int raising_ = 0;
    bool dirty_ = false;
};
