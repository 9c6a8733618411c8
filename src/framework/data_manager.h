#pragma once
// The player's progress record: the world and level to open next, the levels cleared in each world,
// the hint stock and the reward-box counter. One record per process, read from the store on its
// first use and changed in place through Instance(). It is kept as plain JSON under "Data", written
// to the store directly (not through CPrefs), and only when asked: Save, ResetToDefault.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/world_data.h"

namespace hexfill {

// A "Data" text that is not valid JSON or not the record's shape.
class ProgressFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class DataManager {
  public:
    int32_t selectedWorldId = 0;     // worldId of the world the play scene opens next
    int32_t selectedLevelIndex = 0;  // 0-based index of the level it opens in that world
    std::vector<WorldData> worldDatas;
    int32_t numberOfHint = 0;
    int32_t numberOfGameForRewardBox = 0;

    // First clears that open the reward box; the counter stays below it between showings.
    static constexpr int32_t GAMES_PER_REWARD_BOX = 4;

    // The record; on the first use, Init runs (which reads the catalogue, so it needs the engine and
    // the store).
    static DataManager& Instance();
    // Load, then one entry for every catalogue world that has none, appended in catalogue order,
    // then the record fitted to the catalogue (FitToCatalogue). The changes made here are not
    // written until the next save. When Load's save fails, the
    // record is completed all the same and the store's error is raised afterwards.
    static void Init();
    // Reads "Data", or makes and saves a new record when there is none. A text that cannot be read
    // as a record is reported in the error log, kept under a backup key of its own, and replaced by a
    // new record, so a damaged save never stops the game at every start.
    static void Load();
    // Writes the record (when there is one) under "Data", after keeping a damaged earlier text under
    // its backup key if that is still to be done.
    static void Save();
    // A new record becomes the record and is saved.
    static void ResetToDefault();
    // Whether the record has been made yet in this process.
    static bool HasInstance();

    // The stored form: one object with the five members in the order above, every value an integer.
    std::string ToJson() const;
    // Reads the stored form. Missing members keep their new-record values and unknown members are
    // ignored; anything else that is not the record's shape throws ProgressFormatError.
    static DataManager FromJson(std::string_view text);

    // The key under which a damaged "Data" text is kept: the first of "Data_corrupt_backup",
    // "Data_corrupt_backup_1", "Data_corrupt_backup_2", ... that the store does not hold yet.
    static std::string FreeBackupKey();

  private:
    static void AddMissingWorlds(DataManager& record);
    // A record saved with another catalogue (worlds that had more or fewer levels) may count more
    // cleared levels than a world now holds, or select a level beyond its end: each cleared count
    // is clamped to 0..the world's level count, and the selected level index to the selected
    // world's levels. Entries of worlds no longer in the catalogue stay as they are.
    static void FitToCatalogue(DataManager& record);
    // A record changed by hand or by an older game may hold a negative hint stock or a box counter
    // beyond the box: the stock is taken to 0 at least, the counter to 0..GAMES_PER_REWARD_BOX - 1
    // (a counter at or past the box still opens it on the next first clear).
    static void FitToRanges(DataManager& record);
};

}  // namespace hexfill
