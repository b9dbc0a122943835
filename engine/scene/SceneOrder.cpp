#include "engine/scene/SceneOrder.h"

#include <algorithm>
#include <limits>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace ink {
namespace {
// Between neighbours after a walk: room for about a million objects put in
// at one place before the next walk.
constexpr std::uint64_t kWalkGap = std::uint64_t{1} << 40;
// Between the objects of a tree put into a gap, so that what comes after
// them later still finds most of the gap.
constexpr std::uint64_t kInsertGap = std::uint64_t{1} << 20;

std::uint64_t g_epoch = 0;
std::uint64_t g_walks = 0;

const Object* lastDescendant(const Object& o) {
    const Object* x = &o;
    while (x->childCount() > 0) x = x->child(x->childCount() - 1);
    return x;
}
}  // namespace

const std::vector<std::unique_ptr<Object>>& SceneOrder::siblingsOf(const Object& o) const {
    return o.parent_ ? o.parent_->children_ : scene_.roots();
}

std::uint64_t SceneOrder::epoch() { return g_epoch; }
std::uint64_t SceneOrder::walks() { return g_walks; }

void SceneOrder::changed() {
    ranked_ = false;
    ++g_epoch;
}

void SceneOrder::placedLast(Object& o) {
    ++g_epoch;
    if (!ranked_) return;
    // The object before it in scene order, and the one after its subtree.
    const auto& siblings = siblingsOf(o);
    const std::size_t n = siblings.size();
    if (n == 0 || siblings[n - 1].get() != &o) {
        ranked_ = false;
        return;
    }
    std::uint64_t lo = 0;
    if (n >= 2)
        lo = lastDescendant(*siblings[n - 2])->orderRank_;
    else if (o.parent())
        lo = o.parent()->orderRank_;
    std::uint64_t hi = 0;  // none: it is last in the scene
    for (const Object* up = o.parent(); up && hi == 0; up = up->parent()) {
        const auto& list = siblingsOf(*up);
        const auto it = std::find_if(list.begin(), list.end(), [up](const auto& p) { return p.get() == up; });
        if (it != list.end() && it + 1 != list.end()) hi = (*(it + 1))->orderRank_;
    }
    if (!rankBetween(o, lo, hi)) ranked_ = false;
}

bool SceneOrder::rankBetween(Object& o, std::uint64_t lo, std::uint64_t hi) {
    tree_.clear();
    stack_.clear();
    stack_.push_back(&o);
    while (!stack_.empty()) {
        Object* x = stack_.back();
        stack_.pop_back();
        tree_.push_back(x);
        for (std::size_t i = x->childCount(); i-- > 0;) stack_.push_back(x->child(i));
    }
    const std::uint64_t count = tree_.size();
    std::uint64_t step = kWalkGap;
    if (hi != 0) {
        if (hi <= lo) return false;
        step = std::min(kInsertGap, (hi - lo) / (count + 1));
        if (step == 0) return false;
    } else if (lo > std::numeric_limits<std::uint64_t>::max() - step * (count + 1)) {
        return false;
    }
    std::uint64_t r = lo;
    for (Object* x : tree_) x->orderRank_ = r += step;
    return true;
}

void SceneOrder::rankAll() {
    ++g_walks;
    ++g_epoch;
    std::uint64_t r = 0;
    stack_.clear();
    const auto& roots = scene_.roots();
    for (std::size_t i = roots.size(); i-- > 0;) stack_.push_back(roots[i].get());
    while (!stack_.empty()) {
        Object* x = stack_.back();
        stack_.pop_back();
        x->orderRank_ = r += kWalkGap;
        for (std::size_t i = x->childCount(); i-- > 0;) stack_.push_back(x->child(i));
    }
    ranked_ = true;
}

std::uint64_t SceneOrder::rank(const Object& o) {
    if (!ranked_) rankAll();
    return o.orderRank_;
}

}  // namespace ink
