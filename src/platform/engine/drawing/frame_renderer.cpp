/*
 * Walks the active canvases in drawing order and hands each graphic to a visitor, along with its
 * screen mapping, group alpha, raycast flag and clip. Building a frame and both pointer queries
 * share that walk, so what is hit follows the order of what is drawn: a later visit lies on top.
 * Each of them refreshes the layouts first, because the walk itself only reads positions and
 * rectangles. Draw then replays the collected list on the backend.
 */
#include "platform/engine/drawing/frame_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/rect_mask.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"

namespace engine {
namespace {

// Where an object stands in the order the loaded scenes are walked: persistent objects first, then
// the scene's roots in order, then children in order.
std::vector<int> TreeOrder(const Object* o) {
    std::vector<int> path;
    // Read before the loop, which leaves o null.
    const bool persistent = o->persistent();
    for (; o; o = o->parent()) path.push_back(o->siblingIndex());
    // Pushed last so that it leads after the reversal. Sibling index 2 under a root of index 0,
    // not persistent, gives {1, 0, 2}; compared element by element, a parent sorts before its
    // children.
    path.push_back(persistent ? 0 : 1);
    std::reverse(path.begin(), path.end());
    return path;
}

std::optional<Rect> Intersect(const std::optional<Rect>& a, Rect b) {
    // No rectangle means unclipped, which differs from an empty one, where nothing is left to
    // show.
    if (!a) return b;
    const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    // Disjoint spans would give a negative size: 0 to 10 against 20 to 30 leaves 10 - 20, held at
    // 0.
    return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool Overlaps(Rect a, Rect b) {
    // Touching edges count as overlapping, so a shape exactly on the border is kept.
    return a.xMax() >= b.x && a.x <= b.xMax() && a.yMax() >= b.y && a.y <= b.yMax();
}

float CanvasPixelsPerWorldUnit(const Canvas& c) {
    if (c.renderMode == RenderMode::ScreenSpaceCamera)
        if (const Camera* cam = c.worldCamera()) return cam->pixelsPerUnit();
    return c.scaleFactor();
}

}  // namespace

void FrameRenderer::AddCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void FrameRenderer::RemoveCanvas(Canvas* canvas) {
    std::erase(canvases_, canvas);
}

std::vector<Canvas*> FrameRenderer::RootCanvases() const {
    std::vector<std::pair<Canvas*, std::vector<int>>> found;
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        const Object* p = c->object()->parent();
        // The search starts at the parent, so a canvas cannot find itself.
        if (p && p->GetComponentInParent<Canvas>()) continue;  // drawn with its enclosing canvas
        // The path is worked out once per canvas here, not in every comparison of the sort.
        found.emplace_back(c, TreeOrder(c->object()));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first->sortOrder != b.first->sortOrder) return a.first->sortOrder < b.first->sortOrder;
        return a.second < b.second;
    });
    std::vector<Canvas*> roots;
    roots.reserve(found.size());
    for (const auto& f : found) roots.push_back(f.first);
    return roots;
}

// Roles are bits, so one type may hold several. The list is keyed by the address of the type_info;
// a second address for the same type would merely add an entry with the same role. Const walks
// write to it, so they must not run on two threads at once.
uint8_t FrameRenderer::RoleOf(const Component& c) const {
    const std::type_info& type = typeid(c);
    for (const auto& [t, role] : roles_)
        if (t == &type) return role;
    uint8_t role = ROLE_NONE;
    if (dynamic_cast<const CanvasGroup*>(&c)) role |= ROLE_GROUP;
    if (dynamic_cast<const RectMask*>(&c)) role |= ROLE_MASK;
    if (dynamic_cast<const Graphic*>(&c)) role |= ROLE_GRAPHIC;
    roles_.emplace_back(&type, role);
    return role;
}

void FrameRenderer::UpdateLayouts() const {
    for (Canvas* c : RootCanvases()) c->UpdateLayout();
}

void FrameRenderer::ForEachGraphic(const std::function<void(const Visit&)>& visit) const {
    const float screenH = float(Application::device().ScreenSize().y);
    for (Canvas* canvas : RootCanvases()) {
        const float ppu = CanvasPixelsPerWorldUnit(*canvas);
        // A canvas projects without rotation: a scale and an offset, read off the canvas once
        // rather than asked of it for every object.
        const Vec2 origin = canvas->WorldToScreen({0, 0, 0});
        // If the world origin lands at x 400 and one unit along x lands at 500, perUnit.x is 100.
        const Vec2 perUnit{canvas->WorldToScreen({1, 0, 0}).x - origin.x,
                           canvas->WorldToScreen({0, 1, 0}).y - origin.y};
        // What an object passes down to its children. Each object fills its own copy, so siblings
        // do not affect one another.
        struct Frame {
            Vec3 worldPos;
            Vec3 worldScale;
            float alpha;
            bool raycastable;
            std::optional<Rect> clip;
        };
        auto walk = [&](auto& self, const Object* o, const Frame& parent) -> void {
            // Leaving here skips the whole subtree.
            if (!o->activeSelf()) return;
            Frame f;
            f.worldScale = parent.worldScale * o->localScale();
            // The offset is scaled by the parent's scale, not the object's own: a parent at 10
            // with scale 2 puts a child at local 5 on 20.
            f.worldPos = parent.worldPos + parent.worldScale * o->localPosition();
            f.alpha = parent.alpha;
            f.raycastable = parent.raycastable;
            f.clip = parent.clip;
            // Groups, masks and graphics take separate passes, so a group or mask affects the
            // graphics beside it whatever the order of the components.
            for (const auto& c : o->components()) {
                if (!(RoleOf(*c) & ROLE_GROUP)) continue;
                const auto* g = static_cast<const CanvasGroup*>(c.get());
                if (!g->enabled()) continue;
                // With 0.5 from above and 0.4 here the result is 0.2, or 0.4 when parent groups
                // are ignored. Ignoring them resets only the alpha; a raycast block from above
                // still holds.
                f.alpha = g->ignoreParentGroups ? g->alpha : f.alpha * g->alpha;
                f.raycastable = f.raycastable && g->blocksRaycasts;
            }
            const Vec2 ll{origin.x + f.worldPos.x * perUnit.x, origin.y + f.worldPos.y * perUnit.y};
            // World positions project with y up, while ScreenMap has y down: at height 1080, y 300
            // becomes 780.
            const ScreenMap map{{ll.x, screenH - ll.y}, {f.worldScale.x * ppu, f.worldScale.y * ppu}};
            for (const auto& c : o->components())
                if (RoleOf(*c) & ROLE_MASK)
                    if (static_cast<const RectMask*>(c.get())->enabled())
                        f.clip = Intersect(f.clip, map.ApplyRect(o->localRect()));
            for (const auto& c : o->components()) {
                if (!(RoleOf(*c) & ROLE_GRAPHIC)) continue;
                const auto* g = static_cast<const Graphic*>(c.get());
                if (g->enabled()) visit({g, canvas, map, f.alpha, f.raycastable, f.clip});
            }
            // Children follow the object's own graphics and so cover them.
            for (const auto& ch : o->children()) self(self, ch.get(), f);
        };
        const Object* root = canvas->object();
        Frame top{{0, 0, 0}, Vec3::One(), 1, true, std::nullopt};
        // A root canvas may sit under a plain object, whose transform has to be the starting
        // point; the walk adds the canvas object's own.
        if (const Object* p = root->parent()) {
            top.worldPos = p->TransformPoint({0, 0, 0});
            top.worldScale = p->lossyScale();
        }
        walk(walk, root, top);
    }
}

void FrameRenderer::Build(DrawList& out) {
    UpdateLayouts();
    // Comes before any graphic builds, since a changed revision means that textures made from
    // older looks are out of date.
    hexTextures_.BeginFrame(looks_.revision());
    const Vec2i screen = Application::device().ScreenSize();
    const Rect bounds{0, 0, float(screen.x), float(screen.y)};
    ForEachGraphic([&](const Visit& v) {
        // Skip what lies wholly off the screen: a long scroll list costs nothing off view.
        const Rect r = v.map.ApplyRect(v.graphic->object()->localRect());
        if (!Overlaps(r, bounds) || (v.clip && !Overlaps(r, *v.clip))) return;
        out.SetClip(v.clip);
        v.graphic->Build(v.map, v.groupAlpha, out);
    });
}

void FrameRenderer::Draw(RenderBackend& backend, std::optional<Color> clearOverride, bool present) {
    // Build appends, so the previous frame must go first. The list is kept afterwards for
    // lastFrame.
    list_.Clear();
    Build(list_);
    std::optional<Color> clear = clearOverride;
    if (!clear) {
        if (const Camera* cam = Camera::main())
            clear = cam->ClearColor();
        else
            clear = Color::Black();
    }
    backend.BeginFrame(clear);
    // Order matters: a clip change applies to the draws after it.
    for (const auto& cmd : list_.commands()) {
        if (const auto* b = std::get_if<TriangleBatch>(&cmd))
            backend.DrawTriangles(b->vertices, b->indices, b->texture);
        else if (const auto* t = std::get_if<TextDraw>(&cmd))
            backend.DrawText(*t);
        else
            backend.SetClip(std::get<ClipChange>(cmd).clip);
    }
    // Lifts whatever clip the last command left.
    backend.SetClip(std::nullopt);
    backend.EndFrame(present);
}

Object* FrameRenderer::Raycast(Vec2 screen) const {
    UpdateLayouts();
    Object* top = nullptr;
    const float screenH = float(Application::device().ScreenSize().y);
    ForEachGraphic([&](const Visit& v) {
        // A destroyed object is still drawn until the end of its frame, but it takes no pointer.
        if (!v.raycastable || !v.graphic->raycastTarget || v.graphic->object()->destroyRequested()) return;
        // Back from screen pixels (origin top left) to the object's local units.
        const Vec2 s{screen.x, screenH - screen.y};
        // A zero scale cannot be divided by, and such an object has no area to hit.
        if (v.map.scale.x == 0 || v.map.scale.y == 0 || (v.clip && !v.clip->Contains(s))) return;
        // Inverts ScreenMap::Apply: with origin (100, 500) and scale 2, the pixel (120, 460) gives
        // local (10, 20).
        const Vec2 local{(s.x - v.map.origin.x) / v.map.scale.x, (v.map.origin.y - s.y) / v.map.scale.y};
        // Later hits overwrite earlier ones, which leaves the topmost.
        if (v.graphic->HitsLocalPoint(local)) top = v.graphic->object();
    });
    return top;
}

std::vector<FrameRenderer::Near> FrameRenderer::RaycastWithin(Vec2 screen, float radius) const {
    UpdateLayouts();
    std::vector<Near> found;
    const float screenH = float(Application::device().ScreenSize().y);
    const Vec2 s{screen.x, screenH - screen.y};
    ForEachGraphic([&](const Visit& v) {
        if (!v.raycastable || !v.graphic->raycastTarget || v.graphic->object()->destroyRequested()) return;
        if (v.map.scale.x == 0 || v.map.scale.y == 0) return;
        const Vec2 local{(s.x - v.map.origin.x) / v.map.scale.x, (v.map.origin.y - s.y) / v.map.scale.y};
        const Vec2 nearest = v.graphic->NearestLocalPoint(local);
        // Mapped back to the screen so that the distance is in pixels, whatever the object's
        // scale.
        Vec2 at = v.map.Apply(nearest);
        const float dx = at.x - s.x, dy = at.y - s.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance > radius) return;
        // A pixel towards the shape's centre, so that the point is inside it, not on its rim.
        const Rect r = v.map.ApplyRect(v.graphic->object()->localRect());
        const Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        const float toCentre = std::hypot(centre.x - at.x, centre.y - at.y);
        // Moves one pixel, or just to the centre when that is closer: 4 pixels away it goes a
        // quarter of the way.
        if (toCentre > 0) at = at + (centre - at) * (std::min(1.f, toCentre) / toCentre);
        if (v.clip && !v.clip->Contains(at)) return;  // the part that comes near is masked away
        found.push_back({v.graphic->object(), distance, {at.x, screenH - at.y}});
    });
    // Later drawn lies on top: among equals it comes first.
    std::reverse(found.begin(), found.end());
    // Must be stable, or the reversed order among equal distances would be lost.
    std::stable_sort(found.begin(), found.end(),
                     [](const Near& a, const Near& b) { return a.distance < b.distance; });
    return found;
}

}  // namespace engine
