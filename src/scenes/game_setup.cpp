#include "scenes/game_setup.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "framework/game_information.h"
#include "platform/engine/application.h"
#include "platform/engine/engine_host.h"
#include "platform/engine/resources.h"
#include "platform/engine/settings.h"
#include "platform/i18n/localization.h"
#include "platform/outside/outside_services.h"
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

std::filesystem::path FirstCatalogueLevel() {
    const std::vector<GameInformation::CatalogueEntry> worlds = GameInformation::ReadCatalogueFile();
    if (worlds.empty() || worlds.front().levelFiles.empty())
        throw std::runtime_error("the catalogue " +
                                 engine::Resources::PathOf(GameInformation::CATALOGUE_FILE) +
                                 " lists no level");
    return engine::Resources::PathOf(worlds.front().levelFiles.front());
}

}  // namespace

void PrepareGame(const GameOptions& options) {
    if (options.showcase) return;
    const std::filesystem::path file =
        options.levelFile.empty() ? FirstCatalogueLevel() : std::filesystem::path(options.levelFile);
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
    SetPlaySceneLevel({std::move(level), TitleOf(file)});
}

void OpenPlayerServices(engine::DeviceServices& device) {
    const std::filesystem::path dir = engine::ResolveDataDirectory(device.DataDirectory());
    if (!engine::KeyValueStore::HasCurrent())
        engine::KeyValueStore::SetCurrent(
            engine::KeyValueStore::Open((dir / engine::STORE_FILE_NAME).string()));
    // The analytics and remote values; the services component starts them at its first frame.
    if (!engine::OutsideServices::HasCurrent()) {
        engine::OutsideServices::Options outside;
        outside.dataDirectory = dir.string();
        outside.endpoints = engine::OutsideEndpoints::FromSettings(engine::Settings::Game());
        engine::OutsideServices::SetCurrent(std::make_unique<engine::OutsideServices>(std::move(outside)));
    }
    engine::Localization::SetInstance(
        engine::Localization::Load(engine::Resources::AssetsDirectory(), device.PreferredLanguages()));
}

void StartGame(engine::EngineHost& host, const GameOptions& options) {
    OpenPlayerServices(engine::Application::device());
    RegisterScenes();
    host.LoadFirstScene(options.showcase ? SHOWCASE_SCENE : PLAY_SCENE);
}

}  // namespace hexfill::scenes
