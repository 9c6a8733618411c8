#include "scenes/game_setup.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "platform/engine/application.h"
#include "platform/engine/engine_host.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/i18n/localization.h"
#include "platform/store/data_folder_lock.h"
#include "platform/store/key_value_store.h"
#include "rules/level_file.h"
#include "scenes/play_scene.h"
#include "scenes/showcase_scene.h"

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

std::filesystem::path FirstCatalogueLevel() {
    const nlohmann::json catalogue = engine::Resources::LoadJson("catalogue.json");
    const auto& worlds = catalogue.at("worlds");
    if (worlds.empty() || worlds.front().at("levels").empty())
        throw std::runtime_error("the catalogue " + engine::Resources::PathOf("catalogue.json") +
                                 " lists no level");
    return engine::Resources::PathOf(worlds.front().at("levels").front().get<std::string>());
}

// The hold on the data folder lasts as long as the store in it: the whole run, across every reset of
// the game's statics, until ClosePlayerData.
std::unique_ptr<engine::DataFolderLock>& FolderLock() {
    static std::unique_ptr<engine::DataFolderLock> lock;
    return lock;
}

}  // namespace

void PrepareGame(const GameOptions& options) {
    if (options.showcase) return;
    const std::filesystem::path file =
        options.levelFile.empty() ? FirstCatalogueLevel() : std::filesystem::path(options.levelFile);
    SetPlaySceneLevel({ReadLevelFile(file), TitleOf(file)});
}

PlayerDataStart OpenPlayerData(const std::string& platformDataDir) {
    const std::filesystem::path dir = engine::ResolveDataDirectory(platformDataDir);
    engine::DataFolderLock::Attempt attempt = engine::DataFolderLock::Acquire(dir.string());
    if (attempt.heldElsewhere)
        return {true, "Another copy of hexfill is already running with the data folder " + dir.string() +
                          ". Close it, then start the game again."};
    if (!attempt.lock) engine::Log::Warning("No guard against a second copy of the game: " + attempt.problem);
    FolderLock() = std::move(attempt.lock);
    try {
        engine::KeyValueStore::SetCurrent(
            engine::KeyValueStore::Open((dir / engine::STORE_FILE_NAME).string()));
    } catch (const engine::StoreError& e) {
        engine::Log::Error(std::string(e.what()) + "; this run plays without saving");
        engine::KeyValueStore::SetCurrent(engine::KeyValueStore::OpenInMemory(e.reason()));
    }
    return {};
}

void ClosePlayerData() {
    engine::KeyValueStore::ResetCurrent();
    FolderLock().reset();
}

void OpenPlayerServices(engine::DeviceServices& device) {
    if (!engine::KeyValueStore::HasCurrent()) {
        const PlayerDataStart start = OpenPlayerData(device.DataDirectory());
        if (start.refused) throw std::runtime_error(start.message);
    }
    engine::Localization::SetInstance(
        engine::Localization::Load(engine::Resources::AssetsDirectory(), device.PreferredLanguages()));
}

void StartGame(engine::EngineHost& host, const GameOptions& options) {
    OpenPlayerServices(engine::Application::device());
    RegisterPlayScene();
    RegisterShowcaseScene();
    host.LoadFirstScene(options.showcase ? SHOWCASE_SCENE : PLAY_SCENE);
}

}  // namespace hexfill::scenes
