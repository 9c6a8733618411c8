#include "scenes/game_setup.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "framework/game_information.h"
#include "framework/reading_settings.h"
#include "platform/engine/device/settings.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/log.h"
#include "platform/outside/outside_services.h"
#include "platform/store/data_folder_lock.h"
#include "platform/store/key_value_store.h"
#include "rules/layout_error.h"
#include "rules/level_file.h"
#include "rules/level_limits.h"
#include "scenes/play_scene.h"
#include "scenes/scene_table.h"

namespace hexfill::scenes {
namespace {

// "level_03" reads "Level 3"; any other name is shown as it is.
std::string TitleOf(const std::filesystem::path& file) {
    const std::string stem = file.stem().string();
    const std::string prefix = "level_";
    if (stem.rfind(prefix, 0) == 0) {
        try {
            return "Level " + std::to_string(std::stoi(stem.substr(prefix.size())));
        } catch (const std::exception&) {
        }
    }
    return stem;
}

// Where a level file stands in the catalogue: the world and the level index, when it is one of its
// levels.
struct CataloguePlace {
    int32_t worldId = 0;
    int32_t levelIndex = 0;
};
std::optional<CataloguePlace> PlaceInCatalogue(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(file, error);
    if (error) return std::nullopt;
    for (const GameInformation::CatalogueEntry& world : GameInformation::ReadCatalogueFile())
        for (size_t i = 0; i < world.levelFiles.size(); ++i) {
            const std::filesystem::path listed =
                std::filesystem::weakly_canonical(engine::Resources::PathOf(world.levelFiles[i]), error);
            if (!error && listed == wanted) return CataloguePlace{world.worldId, int32_t(i)};
        }
    return std::nullopt;
}

// The hold on the data folder lasts as long as the store in it: the whole run, across every reset of
// the game's statics, until ClosePlayerData.
std::unique_ptr<engine::DataFolderLock>& FolderLock() {
    static std::unique_ptr<engine::DataFolderLock> lock;
    return lock;
}

}  // namespace

void PrepareGame(const GameOptions& options) {
    // Without a level file the play scene opens what the player's progress selects; the catalogue
    // and its levels are read and checked when the game first needs them.
    if (options.showcase || options.levelFile.empty()) {
        ClearPlaySceneLevel();
        return;
    }
    const std::filesystem::path file(options.levelFile);
    GameLevel level = ReadLevelFile(file);
    // The whole level is read here, before anything is built: a faulty entry or a level beyond the
    // limits must never leave a half-built board behind.
    try {
        ReadLevelLayout(level);
    } catch (const LayoutFormatError& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    } catch (const LevelLimitError& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    // A level of the catalogue plays as that level, so its clear counts; any other file is played on
    // its own.
    PlaySceneLevel chosen{std::move(level), TitleOf(file), std::nullopt, std::nullopt};
    if (const std::optional<CataloguePlace> place = PlaceInCatalogue(file)) {
        chosen.worldId = place->worldId;
        chosen.levelIndex = place->levelIndex;
    }
    SetPlaySceneLevel(std::move(chosen));
}

PlayerDataStart OpenPlayerData(const std::string& platformDataDir) {
    const std::filesystem::path dir = engine::ResolveDataDirectory(platformDataDir);
    engine::DataFolderLock::Attempt attempt = engine::DataFolderLock::Acquire(dir.string());
    if (attempt.heldElsewhere)
        return {true, "Another copy of hexfill is already running with the data folder " + dir.string() +
                          ". Close it, then start the game again."};
    if (!attempt.lock) engine::Log::Warning("No guard against a second copy of the game: " + attempt.problem);
    FolderLock() = std::move(attempt.lock);
    const std::string file = (dir / engine::STORE_FILE_NAME).string();
    try {
        engine::KeyValueStore::SetCurrent(engine::KeyValueStore::Open(file));
    } catch (const engine::StoreError& e) {
        // The player's progress is still theirs to play: read, never written.
        engine::Log::Error(std::string(e.what()) + "; this run plays without saving: " + e.reason());
        engine::KeyValueStore::SetCurrent(engine::KeyValueStore::OpenInMemory(e.reason(), file));
    }
    return {};
}

void ClosePlayerData() {
    // The services first: their workers finish and keep what is still unsent in the data folder.
    engine::OutsideServices::ResetCurrent();
    engine::KeyValueStore::ResetCurrent();
    FolderLock().reset();
}

void OpenPlayerServices(engine::DeviceServices& device) {
    if (!engine::KeyValueStore::HasCurrent()) {
        const PlayerDataStart start = OpenPlayerData(device.DataDirectory());
        if (start.refused) throw std::runtime_error(start.message);
    }
    // The analytics and remote values; the services component starts them at its first frame.
    if (!engine::OutsideServices::HasCurrent()) {
        const std::filesystem::path dir = engine::ResolveDataDirectory(device.DataDirectory());
        engine::OutsideServices::Options outside;
        outside.dataDirectory = dir.string();
        outside.endpoints = engine::OutsideEndpoints::FromSettings(engine::Settings::Game());
        engine::OutsideServices::SetCurrent(std::make_unique<engine::OutsideServices>(std::move(outside)));
    }
    // The language and text size the player chose, else the device's language.
    ReadingSettings::Apply(device.PreferredLanguages());
}

void StartGame(engine::EngineHost& host, const GameOptions& options) {
    OpenPlayerServices(engine::Application::device());
    RegisterScenes();
    host.LoadFirstScene(options.showcase ? SHOWCASE_SCENE : PLAY_SCENE);
}

}  // namespace hexfill::scenes
