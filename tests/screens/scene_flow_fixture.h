#pragma once
// The game's own scenes, registered from the scene table and opened on a real store file in the
// headless engine, with helpers to move through them as a player would.
#include <string>

#include "framework/play_test_support.h"
#include "framework/screen_fader.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "scenes/game_setup.h"
#include "scenes/scene_table.h"

namespace hexfill::test {

class SceneFlowTest : public StoreAndEngineTest {
  protected:
    void SetUp() override {
        StoreAndEngineTest::SetUp();
        runner().device().SetScreen(540, 960);
        scenes::PrepareGame({});  // the level the play scene opens
        scenes::RegisterScenes();
    }

    // Opens the first scene of a run and runs its first frame.
    void Open(int buildIndex) {
        runner().LoadScene(buildIndex);
        runner().Step();
    }

    static const engine::Scene& active() { return engine::SceneManager::GetActiveScene(); }
    static int activeIndex() { return active().buildIndex(); }

    // Steps until the scene with this build index is active; false when it never came.
    bool StepUntilScene(int buildIndex, int maxFrames = 240) {
        return runner().StepUntil([buildIndex] { return activeIndex() == buildIndex; }, maxFrames);
    }

    // The object of the active scene found by its path from a root (the first root that has it).
    static engine::Object* Find(const std::string& rootName, const std::string& path) {
        for (const auto& root : active().roots())
            if (root->name == rootName)
                if (engine::Object* o = root->FindChild(path)) return o;
        return nullptr;
    }
    void TapObject(const engine::Object* o) { runner().Tap(runner().ScreenPositionOf(o)); }

    static ScreenFader& fader() {
        EXPECT_NE(ScreenFader::Live(), nullptr);
        return *ScreenFader::Live();
    }
    static bool coverShown() {
        const engine::Image* image = fader().image.get();
        return image && image->enabled();
    }

    // Every error but the one line of the services start-up, which has no address to reach here.
    static void ExpectNoErrors() {
        for (const engine::LogLine& line : engine::Log::Lines())
            if (!line.text.starts_with("Services: ")) {
                EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
            }
    }
};

}  // namespace hexfill::test
