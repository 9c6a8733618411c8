#pragma once
// One row of the world list: the world's name, how many of its levels are cleared, a bar that fills
// with them, and a badge in the world's colour. The row hears its own control and hands itself to
// whoever listens; its badge does the same through a callback of its own.
#include <string>
#include <vector>

#include "framework/world_data.h"
#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/values/math.h"

namespace engine {
class CanvasGroup;
class Image;
class Object;
class Text;
}  // namespace engine

namespace hexfill {

class WorldRowController : public engine::Component {
  public:
    engine::Handle<engine::CanvasGroup> canvasGroup;  // the row's transparency
    engine::Handle<engine::Text> txtWorldName;
    engine::Handle<engine::Text> txtStar;  // "7/20"
    // Optional parts of the look: the bar's fill (full at `progressWidth`) and the badge with the
    // world's number, both tinted from `badgeColors` by the world's id.
    engine::Handle<engine::Object> progressFill;
    float progressWidth = 0;
    bool fillsFromRight = false;  // for a reader from the right, the bar fills the way they read
    engine::Handle<engine::Image> badge;
    engine::Handle<engine::Text> txtBadge;
    std::vector<engine::Color> badgeColors;

    // The row's world, as the progress record held it when the row was filled; not saved.
    WorldData worldData;
    engine::Callback<WorldRowController*> onClick;
    engine::Callback<WorldRowController*> onBadgeClick;

    void SetData(const WorldData& data);
    // For the row's control.
    void OnClick();
    // For the badge's control.
    void OnBadgeClick();

    // The world's level count, 0 when the catalogue has no such world.
    int LevelCount() const;
};

}  // namespace hexfill
