// Where each object stands in its scene's reading order: depth first,
// roots in order, children in order. Whatever is drawn or picked "in scene
// order" compares ranks instead of walking the scene each frame.
//
// Ranks are numbered with wide gaps. A tree placed as the last child of an
// object (or as the last root), which is what a copy, a new object and a
// reparent do, is ranked into the gap where it now stands, without touching
// any other object; removal leaves the order of the rest as it was. Only a
// change the gaps cannot take, or an unranked scene, costs one walk of the
// whole scene, and that walk waits until a rank is asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ink {

class Object;
class Scene;

class SceneOrder {
public:
    // The walks' room is taken once: a death moving a tree, or a ranking of
    // the whole scene, then works without the heap.
    explicit SceneOrder(Scene& scene) : scene_(scene) {
        stack_.reserve(1024);
        tree_.reserve(256);
    }
    SceneOrder(const SceneOrder&) = delete;
    SceneOrder& operator=(const SceneOrder&) = delete;

    // Objects may stand elsewhere among each other (moved among their
    // siblings, say): every rank is worked out again when next asked for.
    void changed();
    // `o` and its subtree were just put last among its parent's children
    // (or the scene's roots).
    void placedLast(Object& o);

    // Smaller is earlier in scene order. Unique among the scene's objects.
    std::uint64_t rank(const Object& o);

    // Bumped whenever a rank anywhere may have changed: a roster that
    // remembers ranks looks them up again when this moved.
    static std::uint64_t epoch();
    // Whole-scene walks made so far, over every scene.
    static std::uint64_t walks();

private:
    void rankAll();
    // Ranks `o`'s subtree evenly between `lo` and `hi` (both excluded);
    // false if the gap is too narrow.
    bool rankBetween(Object& o, std::uint64_t lo, std::uint64_t hi);
    const std::vector<std::unique_ptr<Object>>& siblingsOf(const Object& o) const;

    Scene& scene_;
    bool ranked_ = false;
    // Scratch for walks, kept so that steady play allocates nothing.
    std::vector<Object*> stack_;
    std::vector<Object*> tree_;
};

}  // namespace ink
