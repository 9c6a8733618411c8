#include "puzzle/cell_table.h"

#include <cmath>
#include <optional>

#include "platform/engine/objects/object.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/snap_rules.h"

namespace hexfill {
namespace {

// Tells from an object's local position alone that it lies farther than `reach` from a world point,
// without the walk up its parents that its world position costs. Objects that share a parent are
// measured against the point brought into that parent's space once. The test only ever answers
// "far" with a wide margin (rounding is a millionth of the coordinates, the slack a thousandth), and
// on an axis whose scale is zero or not finite it never does.
class FarTest {
  public:
    FarTest(engine::Vec3 world, float reach) : world_(world), reach_(reach) {}

    bool SurelyFar(const engine::Object& o) {
        const engine::Object* parent = o.parent();
        if (!read_ || parent != parent_) Read(parent);
        const engine::Vec3 l = o.localPosition();
        return (x_.usable && std::abs(l.x - x_.local) > x_.limit) ||
               (y_.usable && std::abs(l.y - y_.local) > y_.limit);
    }

  private:
    static constexpr float SLACK = 1e-3f;

    struct Axis {
        bool usable = false;
        float local = 0;  // the world point in the parent's units
        float limit = 0;  // the reach (and the slack) in the parent's units
    };

    Axis MakeAxis(float scale, float origin, float world) const {
        Axis a;
        if (!std::isfinite(scale) || scale == 0 || !std::isfinite(origin) || !std::isfinite(world)) return a;
        a.local = (world - origin) / scale;
        a.limit = (reach_ + SLACK * (std::abs(world) + std::abs(origin))) / std::abs(scale);
        a.usable = std::isfinite(a.local) && std::isfinite(a.limit);
        return a;
    }

    void Read(const engine::Object* parent) {
        read_ = true;
        parent_ = parent;
        const engine::Vec3 origin = parent ? parent->TransformPoint({0, 0, 0}) : engine::Vec3{0, 0, 0};
        const engine::Vec3 scale = parent ? parent->lossyScale() : engine::Vec3::One();
        x_ = MakeAxis(scale.x, origin.x, world_.x);
        y_ = MakeAxis(scale.y, origin.y, world_.y);
    }

    engine::Vec3 world_;
    float reach_;
    bool read_ = false;
    const engine::Object* parent_ = nullptr;
    Axis x_, y_;
};

}  // namespace

Tile* CellTable::At(GridCoord position) const {
    auto it = index_.find(position);
    return it == index_.end() ? nullptr : cells_[it->second].tile.get();
}

void CellTable::Add(GridCoord position, Tile& tile) {
    index_[position] = cells_.size();
    cells_.push_back({position, tile.handleAs<Tile>()});
}

bool CellTable::CheckMatch(Piece& piece, float reach) const {
    Tile* nearest = nullptr;
    if (Tile* anchor = piece.tileCenter()) {
        const engine::Vec3 at = anchor->object()->position();
        // Only a cell inside the reach matters: the nearest one beyond it snaps nothing. Cells surely
        // beyond twice that distance are passed over before their world position is taken, so the
        // cell found, and every tie, is the same as when all free cells are measured.
        FarTest far(at, 2 * reach);
        NearestPoint search(at, reach);
        size_t i = 0;
        for (const Cell& c : cells_) {
            const Tile* cell = c.tile.get();
            if (cell && !cell->hasCover && !far.SurelyFar(*cell->object()))
                search.Offer(i, cell->object()->position());
            ++i;
        }
        if (const std::optional<size_t> n = search.nearest()) nearest = cells_[*n].tile.get();
    }
    piece.ResetMatchColor();
    piece.matches.clear();
    if (!nearest) return false;
    for (const GridCoord& q : TileRegion::GetMatchPositions(piece, nearest->position)) {
        Tile* cell = At(q);
        if (!cell || cell->hasCover) return false;
        piece.matches.push_back(cell->handleAs<Tile>());
    }
    piece.HighlightMatchColor();
    return true;
}

}  // namespace hexfill
