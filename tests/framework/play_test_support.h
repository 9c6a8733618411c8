#pragma once
// What the tests of progress, catalogue and sound share: a real preference store in a temporary
// folder, made current for the game's static helpers, and the headless engine. A "restart" ends the
// run as the app does (the engine goes, every static is reset, the store file is closed) and starts
// a fresh one on the same file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/game_information.h"
#include "framework/world_info.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/headless/headless_runner.h"
#include "platform/i18n/localization.h"
#include "platform/store/key_value_store.h"

namespace hexfill::test {

namespace fs = std::filesystem;

class StoreAndEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::Clear();
        engine::Log::SetEchoToStderr(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir_ = fs::temp_directory_path() / ("hexfill-play-" + name + "-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        OpenStore();
        runner_ = std::make_unique<engine::HeadlessRunner>();
        runner_->audio().RecordPlays();
    }

    void TearDown() override {
        runner_.reset();
        engine::KeyValueStore::ResetCurrent();
        engine::Localization::ResetInstance();
        engine::Resources::SetAssetsDirectory("");
        fs::remove_all(dir_);
        engine::Log::SetEchoToStderr(true);
    }

    void OpenStore() { engine::KeyValueStore::SetCurrent(engine::KeyValueStore::Open(StorePath().string())); }

    // Ends the run and starts another on the same store file.
    void Restart() {
        runner_.reset();
        engine::KeyValueStore::ResetCurrent();
        OpenStore();
        runner_ = std::make_unique<engine::HeadlessRunner>();
        runner_->audio().RecordPlays();
    }

    fs::path StorePath() const { return dir_ / std::string(engine::STORE_FILE_NAME); }
    const fs::path& dir() const { return dir_; }
    engine::KeyValueStore& store() { return engine::KeyValueStore::Current(); }
    engine::HeadlessRunner& runner() { return *runner_; }

    // A catalogue placed by code, as a scene would place one.
    static GameInformation* PlaceCatalogue(std::vector<WorldInfo> worlds) {
        engine::Object* o = engine::Object::Create("Catalogue");
        return o->AddComponent<GameInformation>(std::move(worlds));
    }
    static WorldInfo World(int32_t id, std::string term = "World/Beginner", int levels = 1) {
        WorldInfo w;
        w.worldId = id;
        w.worldNameTerm = std::move(term);
        // Small playable levels, told apart by their piece's tray place, so that a scene may open them.
        for (int i = 0; i < levels; ++i)
            w.gameLevels.push_back({"0,0|0,1|", "0,0-0,1-" + std::to_string(1 + i % 15) + "," +
                                                    std::to_string(2 + (i / 15) % 3) + "|"});
        return w;
    }

  private:
    fs::path dir_;
    std::unique_ptr<engine::HeadlessRunner> runner_;
};

}  // namespace hexfill::test
