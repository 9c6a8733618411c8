/*
 * Answers how many levels a world has and how far it is unlocked from one of two sources, chosen
 * by fromWorldList: the progress record, or the framework's own constant and counter. Open follows
 * the same switch, so the scene it loads matches the source the buttons were drawn from. Worlds
 * and levels count from 1 here but from 0 in the record.
 */
#include "screens/level_selection.h"

#include "framework/c_utils.h"
#include "framework/const.h"
#include "framework/data_manager.h"
#include "framework/level_controller.h"
#include "framework/world_info.h"
#include "platform/engine/objects/statics.h"

namespace hexfill {
namespace {

// Build indexes of the scene table.
constexpr int PLAY_SCENE = 0;
constexpr int LEVEL_SCENE = 3;

engine::Resettable<bool> followsRecord{false};

const WorldData* RecordOf(int32_t world) {
    for (const WorldData& w : DataManager::Instance().worldDatas)
        if (w.worldId == world - 1) return &w;
    return nullptr;
}

}  // namespace

bool& LevelSelection::fromWorldList = followsRecord.value;

int32_t LevelSelection::LevelCount(int32_t world) {
    if (!fromWorldList) return Const::MAX_LEVEL;
    const WorldData* w = RecordOf(world);
    const WorldInfo* info = w ? w->info() : nullptr;
    // A world with no record or no info has 0 levels; UnlockLevel then gives 1, and its level
    // buttons are all locked.
    return info ? int32_t(info->gameLevels.size()) : 0;
}

int32_t LevelSelection::UnlockLevel(int32_t world) {
    if (!fromWorldList) return LevelController::GetUnlockLevel(world);
    const WorldData* w = RecordOf(world);
    const int32_t cleared = w ? w->numberOfLevelCleared : 0;
    // In a world of 60 levels, 12 cleared gives 13, 60 or more gives 61, and a negative count
    // gives 1.
    return cleared < 0 ? 1 : cleared >= LevelCount(world) ? LevelCount(world) + 1 : cleared + 1;
}

void LevelSelection::Open(int32_t world, int32_t level) {
    if (!fromWorldList) {
        CUtils::LoadScene(LEVEL_SCENE, true);
        return;
    }
    DataManager& record = DataManager::Instance();
    // World 2, level 5 is stored as 1 and 4, before the play scene is asked for.
    record.selectedWorldId = world - 1;
    record.selectedLevelIndex = level - 1;
    CUtils::LoadScene(PLAY_SCENE, true);
}

}  // namespace hexfill
