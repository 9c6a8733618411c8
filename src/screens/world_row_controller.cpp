/*
 * Fills one row of the list from a world's saved progress and passes its touches on. SetData
 * copies the data first, since LevelCount and the later callbacks' listeners read the row's own
 * copy. Each visual part is optional and skipped when its handle is empty.
 */
#include "screens/world_row_controller.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/world_info.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"

namespace hexfill {

int WorldRowController::LevelCount() const {
    const WorldInfo* info = worldData.info();
    return info ? int(info->gameLevels.size()) : 0;
}

void WorldRowController::SetData(const WorldData& data) {
    worldData = data;
    const WorldInfo* info = worldData.info();
    const int levels = LevelCount();
    if (engine::Text* name = txtWorldName.get()) name->text = info ? info->worldName() : "";
    if (engine::Text* star = txtStar.get())
        star->text = std::to_string(worldData.numberOfLevelCleared) + "/" + std::to_string(levels);

    if (engine::Object* fill = progressFill.get()) {
        const float share =
            levels > 0 ? std::clamp(float(worldData.numberOfLevelCleared) / float(levels), 0.f, 1.f) : 0.f;
        // A rounded fill narrower than it is high would lose its round ends: it starts as a dot.
        const float height = fill->rectSize().y;
        // With nothing cleared, or no levels known, the fill is hidden, because the minimum width
        // below would otherwise still draw a dot.
        fill->SetActive(share > 0);
        fill->SetSize({std::max(height, progressWidth * share), height});
        // The fill keeps one end on the bar's edge while it grows. For a width of 400, a height of
        // 40 and 7 of 20 cleared, it is 140 wide and centred at -130, so it spans -200 to -60;
        // from the right, the signs swap.
        const float start = fillsFromRight ? 1.f : -1.f;
        fill->SetLocalPosition(
            {start * (progressWidth / 2 - fill->rectSize().x / 2), fill->localPosition().y, 0});
    }
    if (engine::Text* number = txtBadge.get()) number->text = std::to_string(worldData.worldId + 1);
    if (!badgeColors.empty()) {
        // The unsigned conversion keeps the index in range even for a negative id. With five
        // colours, id 7 takes index 2.
        const engine::Color colour = badgeColors[size_t(uint32_t(worldData.worldId)) % badgeColors.size()];
        if (engine::Image* b = badge.get()) b->color = colour;
        if (engine::Object* fill = progressFill.get())
            if (auto* image = fill->GetComponent<engine::Image>()) image->color = colour;
    }
}

void WorldRowController::OnClick() {
    onClick(this);
}

void WorldRowController::OnBadgeClick() {
    onBadgeClick(this);
}

}  // namespace hexfill
