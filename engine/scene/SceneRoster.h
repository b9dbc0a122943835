// The running components of one class, kept in scene order without a walk
// of the scene: members join on activation and leave on deactivation (see
// ComponentBuilder::whileActive), and the list is put in order by
// (scene, key, scene order) only when membership, a rank or a key changed.
// Steady frames cost one pass over the members to see that the keys still
// hold.
//
//   INK_COMPONENT(Lamp) { c.whileActive(&lampRoster::join, &lampRoster::leave); }
//   lamps.members(scene, out);
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace ink {

class Scene;

class SceneRosterBase {
public:
    // The member's own number to order by first (a sorting order, a depth);
    // nullptr orders by scene order alone.
    using Key = int (*)(const Component&);
    // Room for a busy fight's members from the start, so joining in play
    // does not grow the list.
    explicit SceneRosterBase(Key key) : key_(key) { entries_.reserve(512); }

    void join(Component& c);
    // A leave may come without its join (see Component.h): a miss is fine.
    void leave(Component& c);
    std::size_t size() const { return entries_.size(); }
    // Times the members' keys and ranks were looked up again; a steady
    // frame adds none.
    std::uint64_t rekeys() const { return rekeys_; }

protected:
    // The members in order; those of one scene stand together.
    template <class T>
    void collect(const Scene& scene, std::vector<T*>& out) {
        refresh();
        for (const Entry& e : entries_)
            if (e.scene == &scene) out.push_back(static_cast<T*>(e.component));
    }

private:
    struct Entry {
        Component* component;
        const Scene* scene;
        int key;
        std::uint64_t rank;
        // Place among its object's components: two members on one object
        // go in the object's order.
        std::uint32_t slot;
    };
    void refresh();
    void rekey();

    Key key_;
    std::vector<Entry> entries_;
    bool dirty_ = false;
    std::uint64_t epoch_ = 0;
    std::uint64_t rekeys_ = 0;
};

template <class T>
class SceneRoster : public SceneRosterBase {
public:
    using SceneRosterBase::SceneRosterBase;
    // Appends the running members in `scene`, in order.
    void members(const Scene& scene, std::vector<T*>& out) { collect(scene, out); }
};

}  // namespace ink
