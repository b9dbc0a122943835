#include "engine/scene/SceneRoster.h"

#include <algorithm>
#include <functional>

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace ink {

void SceneRosterBase::join(Component& c) {
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.component == &c; });
    if (it != entries_.end()) return;
    entries_.push_back({&c, nullptr, 0, 0, 0});
    dirty_ = true;
}

void SceneRosterBase::leave(Component& c) {
    // Erased in place: the rest stays in order.
    std::erase_if(entries_, [&](const Entry& e) { return e.component == &c; });
}

void SceneRosterBase::refresh() {
    if (!dirty_ && epoch_ == SceneOrder::epoch()) {
        if (!key_) return;
        // Keys are public fields that may change at any time.
        const bool same = std::all_of(entries_.begin(), entries_.end(),
                                      [this](const Entry& e) { return key_(*e.component) == e.key; });
        if (same) return;
    }
    rekey();
    const auto before = [](const Entry& a, const Entry& b) {
        if (a.scene != b.scene) return std::less<const Scene*>{}(a.scene, b.scene);
        if (a.key != b.key) return a.key < b.key;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.slot < b.slot;
    };
    if (!std::is_sorted(entries_.begin(), entries_.end(), before)) std::sort(entries_.begin(), entries_.end(), before);
    dirty_ = false;
}

void SceneRosterBase::rekey() {
    ++rekeys_;
    std::uint64_t start = 0;
    // A rank asked for may walk a scene, which moves the epoch and may
    // change the ranks read before it: then read them all once more.
    do {
        start = SceneOrder::epoch();
        for (Entry& e : entries_) {
            Object& o = e.component->object();
            Scene* scene = o.scene();
            e.scene = scene;
            e.key = key_ ? key_(*e.component) : 0;
            e.rank = scene ? scene->order().rank(o) : 0;
            const auto& list = o.components();
            const auto at =
                std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == e.component; });
            e.slot = static_cast<std::uint32_t>(at - list.begin());
        }
    } while (SceneOrder::epoch() != start);
    epoch_ = start;
}

}  // namespace ink
