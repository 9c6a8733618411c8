#pragma once
// Objects: a name, an active flag, a transform (local position and scale under a parent), a
// rectangle for layout, children and components. Parents own their children; a scene owns its root
// objects; objects marked to survive scene loads sit under the persistent root.
//
// Positions: localPosition is relative to the parent's origin (its pivot), scaled by the parent's
// world scale. World units are the main camera's. An object laid out with anchors takes its local
// position and size from its parent's rectangle each time they are read.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/values/math.h"

namespace engine {

class Scene;

// The rectangle of an object, in its own local units (reference pixels inside a canvas).
struct RectLayout {
    bool anchored = false;  // false: the rect sits at the object's origin with size sizeDelta
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{0, 0};
    Vec2 anchoredPosition{0, 0};
};

class Object {
  public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Makes an object under `parent`, or as a root of the scene being played when parent is null.
    static Object* Create(std::string name, Object* parent = nullptr);
    // Destroys the object (with its children and components) at the end of the frame.
    static void Destroy(Object* object);
    static void Destroy(Component* component);
    // Keeps a root object (or the root of the given object) alive across scene loads.
    static void DontDestroyOnLoad(Object* object);

    std::string name;

    Handle<Object> handle() const { return {const_cast<Object*>(this), token_}; }
    const std::shared_ptr<LifeToken>& token() const { return token_; }
    bool destroyRequested() const { return destroyRequested_; }
    Scene* scene() const { return scene_; }
    bool persistent() const;

    // Hierarchy.
    Object* parent() const { return parent_; }
    // Moves the object under another parent (null: a scene root). With worldPositionStays the
    // object keeps its world position and scale.
    void SetParent(Object* newParent, bool worldPositionStays = true);
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    Object* child(size_t i) const { return children_[i].get(); }
    Object* FindChild(const std::string& path) const;  // "a/b/c" by names
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Object* ancestor) const;

    // Activity.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Transform.
    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 p);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    void SetLocalScale(float s) { localScale_ = {s, s, s}; }
    Vec3 position() const;  // world
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;  // world scale
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    // Rectangle layout.
    RectLayout& layout() { return layout_; }
    const RectLayout& layout() const { return layout_; }
    void SetSize(Vec2 size) { layout_.sizeDelta = size; }
    void SetPivot(Vec2 pivot) { layout_.pivot = pivot; }
    void SetAnchors(Vec2 min, Vec2 max);
    // Stretches between the anchors with these offsets of the lower left and upper right corners.
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    Vec2 rectSize() const;
    Rect localRect() const;  // relative to the object's origin, in its own units
    void SetAnchoredPosition(Vec2 p) { layout_.anchoredPosition = p; }
    Vec2 anchoredPosition() const { return layout_.anchoredPosition; }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        return FindInSubtree<T>(includeInactive);
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        CollectInSubtree(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    friend class Component;
    friend class Scene;
    Object(std::string n) : name(std::move(n)) {}
    void Attach(std::unique_ptr<Component> c);
    // Below an object known to be active, a child is active when it is active itself: the walks
    // ask that instead of climbing to the root at every object.
    template <class T>
    T* FindInSubtree(bool includeInactive) const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_)
            if (includeInactive || ch->activeSelf_)
                if (auto* t = ch->FindInSubtree<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void CollectInSubtree(std::vector<T*>& out, bool includeInactive) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (const auto& ch : children_)
            if (includeInactive || ch->activeSelf_) ch->CollectInSubtree(out, includeInactive);
    }
    using ObjectList = std::vector<std::unique_ptr<Object>>;
    Vec2 ParentAnchorReference() const;
    ObjectList& SiblingList();
    // Every object knows its place in its owner's list, so taking it out never searches: a board of
    // many cells is built and torn down in time that grows with the cells, not with their square.
    static void Append(ObjectList& list, std::unique_ptr<Object> o);
    static void Insert(ObjectList& list, size_t index, std::unique_ptr<Object> o);
    std::unique_ptr<Object> DetachFromOwner();
    void SetSceneRecursive(Scene* s);
    void RefreshActiveInHierarchy();

    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
    Object* parent_ = nullptr;
    Scene* scene_ = nullptr;
    size_t index_ = 0;  // in SiblingList()
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    // Whether this object and all its parents are active. Asked for every component of every
    // frame, so it is kept up to date when an object is (de)activated or moved, not worked out.
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    Vec3 localPosition_;
    Vec3 localScale_ = Vec3::One();
    RectLayout layout_;
};

// A named factory that builds an object tree and returns its root component. Copying a template
// into a scene calls it.
template <class T>
class Template {
  public:
    using Factory = std::function<T*(Object* parent)>;
    Template() = default;
    Template(std::string name, Factory factory) : name_(std::move(name)), factory_(std::move(factory)) {}
    T* Instantiate(Object* parent = nullptr) const { return factory_ ? factory_(parent) : nullptr; }
    explicit operator bool() const { return bool(factory_); }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    Factory factory_;
};

}  // namespace engine
