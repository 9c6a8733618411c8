#pragma once
// Small saved values of play, kept through CPrefs: the level maker's placements, move counts, level
// gifts and a hint counter. Keys are built from their parts at each call.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/objects/handle.h"
#include "rules/grid_coord.h"

namespace engine {
class Component;
}

namespace hexfill {

class CommonUtils {
  public:
    // The saved placement text of a level ("level_data_W_L"); empty when there is none.
    static std::string GetLevelData(int32_t world, int32_t level);
    static void SetLevelData(int32_t world, int32_t level, std::string_view data);

    static int32_t GetNumHint();  // "num_hint", 5 until set
    static void SetNumHint(int32_t num);

    static int32_t GetNumMoves(int32_t world, int32_t level);  // "num_move_W_L", 0 until set
    // Reads the count and writes it back one higher: two steps, main thread only.
    static void IncreaseNumMoves(int32_t world, int32_t level);

    static bool IsGiftReceived(int32_t world, int32_t level);  // "received_gift_W_L", false until set
    static void ReceiveGift(int32_t world, int32_t level);

    // True while the level maker's controller exists. The controller hands itself over when it is
    // created; the handle reads empty once it is destroyed.
    static bool IsMakingLevel();
    static void SetLevelMaker(engine::Handle<engine::Component> makerController);

    // The text form of grid coordinates, shared with the puzzle rules.
    static GridCoord ConvertToVector2(std::string_view text) { return hexfill::ConvertToVector2(text); }
    static std::string ConvertToString(GridCoord coord) { return hexfill::ConvertToString(coord); }
};

}  // namespace hexfill
