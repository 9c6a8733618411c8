#pragma once
// One frame as the engine describes it: batches of triangles and text boxes, in drawing order, in
// screen pixels with the origin at the top left. The renderer hands it to the backend; tests read it.
#include <array>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "platform/engine/objects/backend.h"

namespace engine {

// From here on, draw only inside this rectangle (none: everywhere).
struct ClipChange {
    std::optional<Rect> clip;
};

struct TriangleBatch {
    TextureId texture = 0;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

class DrawList {
  public:
    using Command = std::variant<TriangleBatch, TextDraw, ClipChange>;

    // Empties the list and keeps its batches' storage for the next frame, so drawing a frame like
    // the last one allocates nothing.
    void Clear();
    const std::vector<Command>& commands() const { return commands_; }

    // The batch to append triangles with this texture to (a new one when the last differs).
    TriangleBatch& Batch(TextureId texture);
    void AddText(TextDraw text) { commands_.emplace_back(std::move(text)); }
    // Changes the clip for what follows, when it differs from the one in force.
    void SetClip(std::optional<Rect> clip);

    // Appends a convex polygon (screen pixels, any winding) with a one-pixel soft edge, so that
    // shapes drawn as geometry are anti-aliased.
    void AddConvex(std::span<const Vec2> points, Color color, bool antiAlias = true);
    // A ring between two convex outlines with the same number of points (outer and inner).
    void AddRing(std::span<const Vec2> outer, std::span<const Vec2> inner, Color color);
    // A rectangle, textured with the part `uv` of the texture (texture coordinates) when one is given.
    void AddQuad(Rect screen, Color color, TextureId texture = 0, Rect uv = {0, 0, 1, 1});

    size_t triangleCount() const;

  private:
    std::vector<Command> commands_;
    std::optional<Rect> clip_;
    std::vector<TriangleBatch> spare_;  // emptied batches, newest frame's first batch last
    // The soft edges' corner offsets for an outline, into `out`.
    void Offsets(std::span<const Vec2> pts, std::vector<Vec2>& out);
    struct OffsetMemo {
        std::vector<Vec2> edges;    // the outline's edges, corner to next corner
        std::vector<Vec2> offsets;  // its corners' offsets
    };
    std::vector<Vec2> offsets_, innerOffsets_, normals_;  // scratch for the soft edges
    std::array<OffsetMemo, 4> memo_;
    size_t nextMemo_ = 0;
};

}  // namespace engine
