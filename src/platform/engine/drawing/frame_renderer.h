#pragma once
// Turns the loaded canvases into a frame: canvases by sort order, then each tree in order, children
// after their parent; and finds the topmost raycast target under a screen point in the same order.
#include <cstdint>
#include <functional>
#include <optional>
#include <typeinfo>
#include <vector>

#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/drawing/graphic.h"
#include "platform/engine/drawing/hex_look_registry.h"
#include "platform/engine/drawing/hex_texture_cache.h"
#include "platform/engine/objects/backend.h"

namespace engine {

class Canvas;
class Object;

class FrameRenderer {
  public:
    // Every graphic in drawing order, with its screen mapping and the alpha of its groups.
    struct Visit {
        const Graphic* graphic;
        const Canvas* canvas;
        ScreenMap map;
        float groupAlpha;
        bool raycastable;          // no enclosing group lets the pointer through
        std::optional<Rect> clip;  // the enclosing masks' rectangle, screen pixels, origin top left
    };
    void ForEachGraphic(const std::function<void(const Visit&)>& visit) const;

    void UpdateLayouts() const;
    // Builds the frame into `out`; hexagons use (and may make) the textures of their looks.
    void Build(DrawList& out);
    void Draw(RenderBackend& backend, std::optional<Color> clearOverride, bool present);
    // The topmost raycast target under the screen point, or null.
    Object* Raycast(Vec2 screen) const;
    // A raycast target near a screen point: its distance (screen pixels) and the point of it that
    // is nearest, nudged a little inside so that a raycast there finds it when nothing covers it.
    struct Near {
        Object* object;
        float distance;
        Vec2 point;  // screen pixels, origin lower left, as Raycast takes them
    };
    // Every raycast target whose shape comes within `radius` screen pixels of the point, nearest
    // first (the later drawn first among equals). Targets that cover the point count at distance 0.
    std::vector<Near> RaycastWithin(Vec2 screen, float radius) const;

    const DrawList& lastFrame() const { return list_; }

    // The hexagon looks images draw by id; the game registers them at set-up.
    HexLookRegistry& looks() { return looks_; }
    const HexLookRegistry& looks() const { return looks_; }
    // Hexagons are drawn as one textured quad each (their look rasterised once per size and
    // colour) while this is on and a render backend is attached, else as their triangles.
    bool hexagonTextures() const { return hexagonTextures_; }
    void SetHexagonTextures(bool on) { hexagonTextures_ = on; }
    HexTextureCache& hexTextures() { return hexTextures_; }

    // Canvases announce themselves when they first wake and leave when they are destroyed.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

  private:
    // The active outermost canvases by sort order, then in tree order.
    std::vector<Canvas*> RootCanvases() const;

    // What the walk makes of a component: a group, a mask, a graphic, or nothing to it. Worked out
    // once per concrete type, since a failed dynamic_cast compares type names and the walk meets
    // every component of every drawn object in every frame.
    enum Role : uint8_t { ROLE_NONE = 0, ROLE_GROUP = 1, ROLE_MASK = 2, ROLE_GRAPHIC = 4 };
    uint8_t RoleOf(const Component& c) const;

    DrawList list_;
    HexLookRegistry looks_;
    HexTextureCache hexTextures_;
    bool hexagonTextures_ = true;
    std::vector<Canvas*> canvases_;
    mutable std::vector<std::pair<const std::type_info*, uint8_t>> roles_;
};

}  // namespace engine
