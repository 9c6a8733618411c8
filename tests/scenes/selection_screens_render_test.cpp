// The world list and the framework's level-selection screens drawn by the real SDL front end under
// the offscreen driver, at the window's default size and at a tall phone's shape: the screens are
// kept as PNGs in the build's screenshots folder, and what a player reads or touches must lie on the
// screen, clear of everything else.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "framework/c_utils.h"
#include "framework/data_manager.h"
#include "framework/game_state.h"
#include "framework/level_controller.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/headless/headless_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_render_backend.h"
#include "platform/store/key_value_store.h"
#include "scenes/game_setup.h"
#include "scenes/scene_kit.h"
#include "scenes/scene_table.h"
#include "screens/world_controller.h"
#include "screens/world_row_controller.h"
#include "support/layout_check.h"
#include "support/pixels.h"
#include "support/sdl_game_window.h"

namespace {

using engine::Object;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;
namespace scenes = hexfill::scenes;

struct WindowSize {
    int width, height;
    const char* suffix;  // of the screenshots' names
};

class SelectionScreens : public ::testing::TestWithParam<WindowSize>, protected hexfill::test::SdlGameWindow {
  protected:
    void SetUp() override {
        OpenWindow("hexfill-selection", GetParam().width, GetParam().height);
        // A run starts in the play scene, which makes the application-wide objects.
        scenes::PrepareGame({});
        scenes::StartGame(*host, {});
        Frames(3);
    }

    void TearDown() override { CloseWindow(); }

    void Open(int scene) {
        hexfill::CUtils::LoadScene(scene, false);
        Frames(2);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), scene);
    }

    static Object* Find(const std::string& path) { return hexfill::test::FindInScene(path); }
    static Rect ScreenRect(const Object* o) { return hexfill::test::ScreenRect(o); }
    void ExpectLaidOutApart(const std::vector<std::string>& paths) {
        hexfill::test::ExpectLaidOutApart(sdlRenderer, paths);
    }

    // Kept under the window size's own name.
    void Keep(const std::string& name) { Capture(name + GetParam().suffix + ".png"); }
};

TEST_P(SelectionScreens, TheWorldListShowsEveryWorldClearOfTheRest) {
    hexfill::DataManager& record = hexfill::DataManager::Instance();
    ASSERT_GE(record.worldDatas.size(), 4u);
    const int cleared[] = {10, 4, 1, 0};
    for (size_t i = 0; i < 4; ++i) record.worldDatas[i].numberOfLevelCleared = cleared[i];
    Open(scenes::WORLD_SCENE);
    Frames(150);
    auto* list = engine::SceneManager::FindObjectOfType<hexfill::WorldController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->rowsShown());
    Frames(30);
    Keep("world_list");

    std::vector<std::string> parts = {"backButton", "title", "totals", "CrossPromotionSlot"};
    for (size_t i = 0; i < list->rows.size(); ++i) {
        Object* row = list->rows[i]->object();
        row->name = "worldRow" + std::to_string(i);
        parts.push_back("worldList/rows/" + row->name);
    }
    ExpectLaidOutApart(parts);
}

TEST_P(SelectionScreens, TheLevelPagesShowTheChosenWorldClearOfTheRest) {
    hexfill::GameState::chosenWorld = 2;
    hexfill::LevelController::SetUnlockLevel(2, 8);
    Open(scenes::SELECT_LEVEL_SCENE);
    Frames(30);
    Keep("level_select");
    ExpectLaidOutApart({"backButton", "title", "worldName", "worldTabs/world1", "worldTabs/world2",
                        "worldTabs/world3", "worldTabs/world4", "pageCaption", "levelPages/pages/page1/level",
                        "pageIndicators", "previousPage", "nextPage"});
    // The page of buttons lies between the caption and the indicators, within the screen's width.
    Object* page = Find("levelPages/pages/page1");
    ASSERT_NE(page, nullptr);
    Rect spread = ScreenRect(page->child(0));
    for (size_t i = 1; i < page->childCount(); ++i) {
        const Rect r = ScreenRect(page->child(i));
        const float x = std::min(spread.x, r.x), y = std::min(spread.y, r.y);
        spread = {x, y, std::max(spread.xMax(), r.xMax()) - x, std::max(spread.yMax(), r.yMax()) - y};
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
    EXPECT_GE(spread.x, 0);
    EXPECT_LE(spread.xMax(), float(w));
    EXPECT_LT(spread.yMax(), ScreenRect(Find("pageCaption")).y);
    EXPECT_GT(spread.y, ScreenRect(Find("pageIndicators/dot1")).yMax());

    hexfill::GameState::chosenLevel = 8;
    Open(scenes::LEVEL_SCENE);
    Frames(30);
    Keep("level_chosen");
    ExpectLaidOutApart({"backButton", "title", "chosen/panel"});
}

// A world row's badge, touched as a player touches it, opens that world's level pages from the
// progress record: 23 of its levels passed, so the second page shows three passed, the current one
// and the locked rest, laid out as the framework's own entry lays them out.
TEST_P(SelectionScreens, ABadgeOnTheWorldListOpensItsWorldsPassedLevels) {
    hexfill::DataManager& record = hexfill::DataManager::Instance();
    ASSERT_GE(record.worldDatas.size(), 2u);
    record.worldDatas[1].numberOfLevelCleared = 23;
    Open(scenes::WORLD_SCENE);
    Frames(150);
    auto* list = engine::SceneManager::FindObjectOfType<hexfill::WorldController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->rowsShown());
    const Vec2 badge = engine::Camera::main()->WorldToScreenPoint(list->rows[1]->badge->object()->position());
    host->PostPointer({engine::PointerPhase::Down, badge});
    Frames(1);
    host->PostPointer({engine::PointerPhase::Up, badge});
    for (int i = 0;
         i < 120 && engine::SceneManager::GetActiveScene().buildIndex() != scenes::SELECT_LEVEL_SCENE; ++i)
        Frames(1);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), scenes::SELECT_LEVEL_SCENE);
    Frames(60);
    Keep("level_select_from_world_list");
    EXPECT_EQ(Find("worldName")->GetComponent<engine::Text>()->text, "Advanced");
    EXPECT_EQ(Find("pageCaption")->GetComponent<engine::Text>()->text, "Page 2");
    ExpectLaidOutApart({"backButton", "title", "worldName", "worldTabs/world1", "worldTabs/world2",
                        "worldTabs/world3", "worldTabs/world4", "pageCaption", "pageIndicators",
                        "previousPage", "nextPage"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, SelectionScreens,
                         ::testing::Values(WindowSize{540, 960, ""}, WindowSize{450, 1000, "_tall"}),
                         [](const auto& p) { return p.param.suffix[0] ? "TallPhone" : "Default"; });

}  // namespace
