// A loaded scene: its root objects, the lists of components that run each
// step, and the deferred work of the frame (first runs, destruction).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/SceneOrder.h"

namespace ink {

class Engine;
class Template;

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return engine_; }

    // A new empty active object, a root or under `parent`.
    Object& createObject(std::string name, Object* parent = nullptr);
    // Copies of a template or of a live object, named "<name>(Clone)" and
    // keeping the source's own active flag. Creation and activation of the
    // copy's components run before these return.
    // Placed at a world position and rotation, optionally under a parent:
    Object& instantiate(const Object& source, Vec3 position, Vec3 euler, Object* parent = nullptr);
    // Under a parent with the source's local placement (or at the world
    // placement the source had, with keepWorld):
    Object& instantiate(const Object& source, Object* parent = nullptr, bool keepWorld = false);
    Object& instantiate(const Template& source, Vec3 position, Vec3 euler, Object* parent = nullptr);
    Object& instantiate(const Template& source, Object* parent = nullptr, bool keepWorld = false);

    // Makes `count` copies of `source` now (while a scene loads, say), kept
    // out of the scene, for later instantiate calls to take instead of
    // copying in the middle of play. A warm copy is the source as it was
    // when warmed: whoever changes the source afterwards drops them first.
    // Each copy is named already and its components' onWarm has run.
    void keepWarm(const Object& source, int count);
    void keepWarm(const Template& source, int count);
    void dropWarm(const Object& source);
    int warmCopies(const Object& source) const;
    // Takes a copy of `source` out of the scene at the end of the frame, as
    // destroy would (deactivated, its components told they are destroyed),
    // and keeps it among the warm copies of `source` instead of freeing it,
    // so that the next instantiate of `source` takes it. Only for copies
    // that play leaves as they were made (a marker shown and hidden again
    // and again), since the next instantiate gets it as it is. Refs to the
    // copy read as empty once it is out, as for a destroyed one (its parts
    // keep theirs, so none of them may refer to the copy itself). With a
    // delay, after that many seconds of game time, as destroy's.
    void recycle(Object& copy, const Object& source, float delay = 0);

    // Destruction at the end of the frame, or after `delay` seconds of game
    // time. The object reads as existing until then.
    void destroy(Object& object, float delay = 0);
    void destroy(Component& component) { component.object().removeComponent(component); }

    // The first active object with this name (or "Root/Child" path).
    Object* find(std::string_view name) const;
    Object* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<Object*>& out) const;
    template <class T>
    T* findFirst(bool includeInactive = false) const {
        for (const auto& r : roots_)
            if (T* t = r->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void findAll(std::vector<T*>& out, bool includeInactive = false) const {
        for (const auto& r : roots_) r->getAllInChildren<T>(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    std::size_t objectCount() const;
    // Ranks of the objects in scene order, for lists kept in that order.
    SceneOrder& order() { return order_; }

    // Frame loop passes, called by the engine.
    void runFirstRuns();
    void physicsStep();
    void frame();
    void lateFrame();
    void flushDestroys();

    // Puts built objects into the scene and runs their creation and
    // activation in order (the loader and instantiate use it).
    void adoptRoots(std::vector<std::unique_ptr<Object>> roots);
    Object& adopt(std::unique_ptr<Object> object, Object* parent);

    // Deactivates everything that runs, then destroys every object. The
    // engine calls it while this is still its scene, so that deactivation
    // callbacks which look the scene up find it.
    void teardown();

private:
    friend class Object;
    friend class Component;

    void activateTree(Object& o);
    void deactivateTree(Object& o);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c, bool stopRoutines);
    void queueRemoval(Component& c);
    void destroyNow(Object& o);
    void callDestroyed(Object& o);
    void runPhase(int phase, void (Component::*hook)());
    void compactLists();
    static void assignScene(Object& o, Scene* s);
    Object* firstActive(const std::function<bool(const Object&)>& match) const;
    // Links a detached tree into the scene without running any callback.
    Object& link(std::unique_ptr<Object> object, Object* parent);

    struct Delayed {
        Ref<Object> object;
        double due;
        // Set: kept among this source's warm copies instead of destroyed.
        const Object* recycleAs = nullptr;
    };

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<Object>> roots_;
    // Copies made ahead of time, by source; never part of the scene until
    // taken, so no find or walk sees them.
    std::unordered_map<const Object*, std::vector<std::unique_ptr<Object>>> warm_;
    std::unique_ptr<Object> copyOf(const Object& source);
    std::vector<Component*> lists_[3];
    bool listDirty_[3] = {false, false, false};
    std::vector<Ref<Component>> firstRuns_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Component>> removalQueue_;
    // The queues are swapped with these while they are worked through, so
    // that both keep their room from frame to frame.
    std::vector<Ref<Object>> destroyWork_;
    std::vector<Ref<Component>> removalWork_;
    std::vector<Delayed> delayed_;
    struct Recycled {
        Ref<Object> copy;
        const Object* source;
    };
    std::vector<Recycled> recycleQueue_;
    void recycleNow(Object& copy, const Object& source);
    bool tearingDown_ = false;
    SceneOrder order_{*this};
};

}  // namespace ink
