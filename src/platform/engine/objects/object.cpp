/*
 * Implements the object tree: ownership, sibling order, active state and a transform made of
 * offsets and scales, without rotation. An object is owned by its parent's child list or its
 * scene's root list; moves go through DetachFromOwner and then Append or Insert, which keep index_
 * equal to the place in that list. Activity is cached and pushed down the tree when it changes,
 * while anchored positions, world values and sizes are worked out from the parents at each read.
 */
#include "platform/engine/objects/object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/scene.h"

namespace engine {

Object::~Object() = default;

Object* Object::Create(std::string name, Object* parent) {
    Engine& e = Engine::Current();
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<Object> o(new Object(std::move(name)));
    Object* raw = o.get();
    if (parent) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        // A new object has activeSelf_ set, so its state in the hierarchy is simply the parent's.
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        raw->destroyRequested_ = parent->destroyRequested_;  // made under a destroyed object: it goes too
        Append(parent->children_, std::move(o));
    } else {
        Scene& s = e.activeScene();
        raw->scene_ = &s;
        Append(s.roots_, std::move(o));
    }
    return raw;
}

void Object::Destroy(Object* object) {
    if (object) Engine::Current().QueueDestroy(object);
}

void Object::Destroy(Component* component) {
    if (component) Engine::Current().QueueDestroy(component);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    // The whole tree moves, because a child cannot live in another scene than the parent that owns
    // it.
    Object* root = object;
    while (root->parent_) root = root->parent_;
    Scene& persistent = Engine::Current().persistentScene();
    if (root->scene_ == &persistent) return;
    std::unique_ptr<Object> owned = root->DetachFromOwner();
    owned->SetSceneRecursive(&persistent);
    Append(persistent.roots_, std::move(owned));
}

bool Object::persistent() const {
    return scene_ && scene_->persistent();
}

// A root is found through scene_, so that must be set before this is called on an object without a
// parent.
Object::ObjectList& Object::SiblingList() {
    return parent_ ? parent_->children_ : scene_->roots_;
}

void Object::Append(ObjectList& list, std::unique_ptr<Object> o) {
    o->index_ = list.size();
    list.push_back(std::move(o));
}

void Object::Insert(ObjectList& list, size_t index, std::unique_ptr<Object> o) {
    list.insert(list.begin() + std::ptrdiff_t(index), std::move(o));
    // Everything from the insertion point on has shifted up by one, the new object included.
    for (size_t i = index; i < list.size(); ++i) list[i]->index_ = i;
}

// Hands ownership to the caller but leaves parent_, scene_ and index_ as they were. The caller
// must set the first two as needed and put the object in a list again; dropping the result deletes
// the object.
std::unique_ptr<Object> Object::DetachFromOwner() {
    ObjectList& list = SiblingList();
    const size_t at = index_;
    if (at >= list.size() || list[at].get() != this)
        throw std::logic_error("object " + name + " is not in its owner's list");
    std::unique_ptr<Object> owned = std::move(list[at]);
    // Teardown takes the last child first, which costs nothing here; a child taken from the middle
    // moves the ones after it down.
    list.erase(list.begin() + std::ptrdiff_t(at));
    for (size_t i = at; i < list.size(); ++i) list[i]->index_ = i;
    return owned;
}

void Object::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->SetSceneRecursive(s);
}

bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A cycle would cut the subtree off from its scene, with its objects owning each other.
    if (newParent == this || (newParent && newParent->IsChildOf(this)))
        throw std::logic_error("cannot make " + name + " a child of itself or of its own child");
    // These depend on the chain of parents, so they are read before the object leaves it.
    const bool wasActive = activeInHierarchy();
    const Vec3 worldPos = position();
    const Vec3 worldScale = lossyScale();
    std::unique_ptr<Object> owned = DetachFromOwner();
    if (newParent) {
        parent_ = newParent;
        SetSceneRecursive(newParent->scene_);
        Append(newParent->children_, std::move(owned));
    } else {
        // An object that loses its parent becomes a root of the scene it is already in, which may
        // be the persistent one.
        Scene* s = scene_;
        parent_ = nullptr;
        Append(s->roots_, std::move(owned));
    }
    RefreshActiveInHierarchy();
    if (destroyRequested_) Engine::Current().OnMovedWhileDestroyed(this);
    if (worldPositionStays) {
        // World scale 2 under a parent of world scale 4 gives local scale 0.5. On an axis where
        // the parent's scale is 0 no local value can restore the world scale, so the world value
        // itself is stored.
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        SetPosition(worldPos);
    }
    // The engine hears only of a net change, and only after the links, flags and position are
    // final.
    const bool nowActive = activeInHierarchy();
    if (wasActive && !nowActive) Engine::Current().OnDeactivated(this);
    if (!wasActive && nowActive) Engine::Current().OnActivated(this);
}

// Matches one name per level and backtracks: for "a/b" with two children named "a", the second is
// tried when the first has no "b".
Object* Object::FindChild(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const auto& c : children_) {
        if (c->name != head) continue;
        if (slash == std::string::npos) return c.get();
        if (Object* found = c->FindChild(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

int Object::siblingIndex() const {
    return int(index_);
}

// The index counts places after the object has been taken out: in [a, b, c], moving a to 1 leaves
// [b, c] and then gives [b, a, c]. Values out of range are clamped to the ends.
void Object::SetSiblingIndex(int index) {
    ObjectList& list = SiblingList();
    std::unique_ptr<Object> owned = DetachFromOwner();
    index = std::clamp(index, 0, int(list.size()));
    Insert(list, size_t(index), std::move(owned));
}

void Object::SetAsLastSibling() {
    // The size is one past the last place once the object is out, and the clamp brings it back to
    // the end.
    SetSiblingIndex(int(SiblingList().size()));
}
void Object::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Relies on the parent's cached flag being right already, so changes must run from the top down.
void Object::RefreshActiveInHierarchy() {
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active == activeInHierarchy_) return;  // the subtree below already agrees
    activeInHierarchy_ = active;
    for (auto& c : children_) c->RefreshActiveInHierarchy();
}

void Object::SetActive(bool active) {
    if (active == activeSelf_) return;
    const bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    // Under an inactive parent only activeSelf_ changes; the object stays inactive in the
    // hierarchy, so there is nothing to report.
    if (!parentActive) return;
    if (active)
        Engine::Current().OnActivated(this);
    else
        Engine::Current().OnDeactivated(this);
}

// ---- transform ----

Vec2 Object::ParentAnchorReference() const {
    // The point in the parent's units from which anchoredPosition is measured. For a parent 200
    // wide with pivot 0.5 the rect runs from -100 to 100; anchors 0 and 1 span all of it, and this
    // object's own pivot of 0.25 picks -50.
    if (!layout_.anchored || !parent_) return {0, 0};
    const Rect pr = parent_->localRect();
    const Vec2 amin{pr.x + pr.width * layout_.anchorMin.x, pr.y + pr.height * layout_.anchorMin.y};
    const Vec2 amax{pr.x + pr.width * layout_.anchorMax.x, pr.y + pr.height * layout_.anchorMax.y};
    return {Lerp(amin.x, amax.x, layout_.pivot.x), Lerp(amin.y, amax.y, layout_.pivot.y)};
}

Vec3 Object::localPosition() const {
    if (!layout_.anchored) return localPosition_;
    const Vec2 p = ParentAnchorReference() + layout_.anchoredPosition;
    // Anchors govern x and y only; depth comes from the stored position.
    return {p.x, p.y, localPosition_.z};
}

void Object::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    if (layout_.anchored) layout_.anchoredPosition = p.xy() - ParentAnchorReference();
}

Vec3 Object::lossyScale() const {
    Vec3 s = localScale_;
    for (const Object* p = parent_; p; p = p->parent_) s = s * p->localScale_;
    return s;
}

Vec3 Object::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    // Goes outward one parent at a time, scaling before offsetting: local x 3 in an object at 10
    // with scale 2 becomes 16.
    for (const Object* o = this; o; o = o->parent_) p = o->localPosition() + o->localScale_ * p;
    return p;
}

// With no rotation, the origin and the total scale are enough to undo TransformPoint: (16 - 10) /
// 2 gives 3 again. An axis of scale 0 yields 0.
Vec3 Object::InverseTransformPoint(Vec3 world) const {
    const Vec3 origin = TransformPoint({0, 0, 0});
    const Vec3 s = lossyScale();
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.f; };
    const Vec3 d = world - origin;
    return {safeDiv(d.x, s.x), safeDiv(d.y, s.y), safeDiv(d.z, s.z)};
}

Vec3 Object::position() const {
    return parent_ ? parent_->TransformPoint(localPosition()) : localPosition();
}

void Object::SetPosition(Vec3 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

// ---- rectangle ----

void Object::SetAnchors(Vec2 min, Vec2 max) {
    // Read under the old anchors and written back under the new ones, so the origin stays put. The
    // size may still change, since sizeDelta is now added to a different span.
    const Vec3 keep = localPosition();
    layout_.anchored = true;
    layout_.anchorMin = min;
    layout_.anchorMax = max;
    SetLocalPosition(keep);
}

void Object::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    layout_.anchored = true;
    layout_.sizeDelta = offsetMax - offsetMin;
    // Offsets 10 and -10 give sizeDelta -20 and, with pivot 0.5, an anchored position of 10 - 10 =
    // 0; offsetMin then returns 10 again.
    layout_.anchoredPosition = offsetMin + layout_.sizeDelta * layout_.pivot;
}

Vec2 Object::offsetMin() const {
    return layout_.anchoredPosition - layout_.sizeDelta * layout_.pivot;
}

Vec2 Object::offsetMax() const {
    return layout_.anchoredPosition + layout_.sizeDelta * (Vec2{1, 1} - layout_.pivot);
}

Vec2 Object::rectSize() const {
    if (!layout_.anchored || !parent_) return layout_.sizeDelta;
    const Vec2 ps = parent_->rectSize();
    // Anchors 0 and 1 in a parent 200 wide with sizeDelta -20 give 180. Equal anchors leave
    // sizeDelta alone as the size.
    return {ps.x * (layout_.anchorMax.x - layout_.anchorMin.x) + layout_.sizeDelta.x,
            ps.y * (layout_.anchorMax.y - layout_.anchorMin.y) + layout_.sizeDelta.y};
}

Rect Object::localRect() const {
    const Vec2 size = rectSize();
    return {-size.x * layout_.pivot.x, -size.y * layout_.pivot.y, size.x, size.y};
}

// ---- components ----

void Object::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    // Told last, when the component already knows its object and GetComponent can find it.
    Engine::Current().OnComponentAdded(raw);
}

}  // namespace engine
