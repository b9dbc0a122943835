// Scene objects: a name, a tag, a layer, an active flag, a place in the
// tree (parent and ordered children), a transform and components. A scene
// owns its root objects, an object owns its children and its components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Transform.h"

namespace ink {

class Scene;

class Object final : public Handled {
public:
    explicit Object(std::string name = "Object");
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    // 0..31; physics and drawing filter by it.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    // The object's own flag, whatever its parents say.
    bool activeSelf() const { return activeSelf_; }
    // Active and every parent active: only then do its components run.
    // Kept up to date as flags and parents change, since it is asked on
    // every step of every component and routine.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Object* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    // Index among the parent's children (or the scene's roots).
    std::size_t siblingIndex() const;
    // Direct child by exact name, or nullptr.
    Object* findChild(std::string_view name) const;
    // Descendant by a path of child names, "Bones/Hip"; "" is this object.
    Object* findPath(std::string_view path) const;
    // Makes this a child of `parent` (nullptr: a root of its scene). With
    // keepWorld the world placement stays as it was.
    void setParent(Object* parent, bool keepWorld = true);
    // Counts every change of any object's parent (children linked in
    // included), so that what is worked out from the hierarchy can tell
    // whether it still holds.
    static std::uint64_t hierarchyChanges() { return hierarchyChanges_; }
    bool isChildOf(const Object& ancestor) const;
    // Room for `count` children, for an object that takes children in the
    // middle of play (a holder of bodies, a limb that carries effects).
    void reserveChildren(std::size_t count) { children_.reserve(count); }
    // "Root/Child/Grandchild", for messages.
    std::string path() const;

    // Adds a component. On an active object in a scene its creation and
    // activation run at once; its first run comes before its next step.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->phases_ = Component::phasesOf<T>();
        c->typeId_ = componentTypeId<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    void attach(std::unique_ptr<Component> component);
    // Room for `count` components, for an object that is given one in the
    // middle of play.
    void reserveComponents(std::size_t count) { components_.reserve(count); }
    // Removal is deferred to the end of the frame, so it is safe from inside
    // the component's own callbacks.
    void removeComponent(Component& component);

    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (c->removing_)
                continue;
            else if (T* t = Component::cast<T>(c.get()))
                return t;
        return nullptr;
    }
    template <class T>
    void getAll(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (c->removing_)
                continue;
            else if (T* t = Component::cast<T>(c.get()))
                out.push_back(t);
    }
    // This object first, then its descendants depth first in child order.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = get<T>()) return t;
        for (const auto& ch : children_)
            if (includeInactive || ch->activeSelf_)
                if (T* t = ch->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        getAll<T>(out);
        for (const auto& ch : children_)
            if (includeInactive || ch->activeSelf_) ch->getAllInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // A detached copy of this object and its subtree, outside any scene.
    // References inside the tree point into the copy; components whose
    // class cannot be copied are left out with an error.
    std::unique_ptr<Object> clone() const;
    // Appends a child to a detached tree (content building).
    void addChild(std::unique_ptr<Object> child);

    // The scene this object lives in; nullptr for a template's prototype.
    Scene* scene() const { return scene_; }
    // Destroy has been asked for; the object goes at the end of the frame.
    bool destroying() const { return destroying_; }

private:
    friend class Scene;
    friend class Component;
    friend class SceneOrder;

    // Runs activation or deactivation if the object's effective state
    // changed from `was`.
    void activationChanged(bool was);
    // Recomputes activeInHierarchy from the flag and the parent, and on
    // down through the descendants whose value changes with it.
    void refreshActive();

    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    Transform transform_{*this};
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    static inline std::uint64_t hierarchyChanges_ = 0;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // Where the object stands in scene order; see SceneOrder.
    std::uint64_t orderRank_ = 0;
};

}  // namespace ink
