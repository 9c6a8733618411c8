/*
 * Gives a run sole hold of the maker's data folder and points the current key-value store and the
 * levels folder into it. OpenMakerData comes first, then ChooseMakerLevel, which writes to the
 * current store, then StartMaker; CloseMakerData ends the run.
 */
#include "scenes/maker_setup.h"

#include <filesystem>
#include <memory>

#include "maker/make_level_controller.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/log.h"
#include "platform/store/data_folder_lock.h"
#include "platform/store/key_value_store.h"
#include "scenes/scene_table.h"

namespace hexfill::scenes {
namespace {

// Kept for the whole run: the folder stays claimed as long as the lock lives.
struct MakerData {
    std::unique_ptr<engine::DataFolderLock> lock;
    std::string folder;
};

MakerData& Data() {
    static MakerData data;
    return data;
}

}  // namespace

MakerStart OpenMakerData(const std::string& platformDataDir) {
    const std::filesystem::path dir =
        std::filesystem::path(engine::ResolveDataDirectory(platformDataDir)) / "maker";
    engine::DataFolderLock::Attempt attempt = engine::DataFolderLock::Acquire(dir.string());
    // Returns before anything is changed, so a refused start leaves the store and the levels
    // folder as they were.
    if (attempt.heldElsewhere)
        return {true, "Another level maker is already running with the data folder " + dir.string() + "."};
    // Failing to get a lock for another reason does not stop the run; it goes on with a null lock.
    if (!attempt.lock) engine::Log::Warning("No guard against a second level maker: " + attempt.problem);
    Data().lock = std::move(attempt.lock);
    Data().folder = dir.string() + "/";
    MakeLevelController::SetLevelsFolder((dir / "levels").string());
    try {
        engine::KeyValueStore::SetCurrent(
            engine::KeyValueStore::Open((dir / engine::STORE_FILE_NAME).string()));
    } catch (const engine::StoreError& e) {
        engine::Log::Error(std::string(e.what()) + "; the maker keeps nothing this run");
        engine::KeyValueStore::SetCurrent(engine::KeyValueStore::OpenInMemory(e.reason()));
    }
    return {};
}

void CloseMakerData() {
    // The store is let go first, while the folder is still locked.
    engine::KeyValueStore::ResetCurrent();
    Data().lock.reset();
}

std::string MakerDataFolder() {
    return Data().folder;
}

void ChooseMakerLevel(std::optional<int32_t> world, std::optional<int32_t> level) {
    engine::KeyValueStore& store = engine::KeyValueStore::Current();
    // A part that is not given keeps its stored value.
    if (world) store.SetInt(MakeLevelController::WORLD_KEY, *world);
    if (level) store.SetInt(MakeLevelController::LEVEL_KEY, *level);
}

void StartMaker(engine::EngineHost& host) {
    RegisterScenes();
    host.LoadFirstScene(MAKER_SCENE);
}

}  // namespace hexfill::scenes
