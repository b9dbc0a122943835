// The Box2D fixtures one collider made, in the order of its shape's parts:
// one for a box or a circle, one per segment of an edge. A few are held in
// place, so that attaching a fresh copy (the parts of a spawned figure)
// allocates nothing mid-fight; a longer edge moves them all to the heap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

class b2Fixture;

namespace ink {

class FixtureList {
public:
    static constexpr std::size_t kInline = 4;

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    b2Fixture* operator[](std::size_t i) const { return data()[i]; }
    b2Fixture* const* begin() const { return data(); }
    b2Fixture* const* end() const { return data() + size_; }

    void push_back(b2Fixture* f) {
        if (spilled_.empty() && size_ < kInline) {
            inline_[size_++] = f;
            return;
        }
        if (spilled_.empty()) spilled_.assign(inline_, inline_ + size_);
        spilled_.push_back(f);
        ++size_;
    }
    // Keeps the order, which pairs each fixture with its segment.
    void erase(b2Fixture* f) {
        b2Fixture** first = mutableData();
        b2Fixture** last = std::remove(first, first + size_, f);
        size_ = static_cast<std::size_t>(last - first);
        if (!spilled_.empty()) spilled_.resize(size_);
    }
    // The heap room, once taken, stays for the next attach.
    void clear() {
        size_ = 0;
        spilled_.clear();
    }

private:
    b2Fixture* const* data() const { return spilled_.empty() ? inline_ : spilled_.data(); }
    b2Fixture** mutableData() { return spilled_.empty() ? inline_ : spilled_.data(); }

    b2Fixture* inline_[kInline] = {};
    std::vector<b2Fixture*> spilled_;
    std::size_t size_ = 0;
};

}  // namespace ink
