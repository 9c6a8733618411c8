#pragma once
// A play-like scene for the sound tests: the application-wide players made from their templates (as
// the scene data does), a screen-space canvas, and whatever the test adds to it. The screen is
// 540 x 960 against the 1080 x 1920 reference.
#include <functional>
#include <string>
#include <vector>

#include "framework/audio_players.h"
#include "framework/play_test_support.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"

namespace hexfill::test {

class AudioSceneTest : public StoreAndEngineTest {
  protected:
    void SetUp() override {
        StoreAndEngineTest::SetUp();
        runner().device().SetScreen(540, 960);
    }

    // Registers scene `index`: players, a canvas, then `build` with the canvas. Loads it when it is
    // the first, and runs the first frame (the starts).
    void Scene(int index, const std::function<void(engine::Object* canvas)>& build = {}) {
        engine::SceneManager::Register(index, "scene" + std::to_string(index), [build] {
            MakeSoundTemplate().Instantiate();
            MakeMusicTemplate().Instantiate();
            engine::Object* canvas = engine::Object::Create("Canvas");
            canvas->AddComponent<engine::CanvasScaler>();
            canvas->AddComponent<engine::Canvas>();
            if (build) build(canvas);
        });
    }
    void Start(const std::function<void(engine::Object* canvas)>& build = {}) {
        Scene(0, build);
        runner().LoadScene(0);
        runner().Step();
    }

    // An image of 200 x 200 reference pixels at `center` on the canvas, carrying component T.
    template <class T>
    static T* Place(engine::Object* canvas, const std::string& name, engine::Vec2 center) {
        engine::Object* o = engine::Object::Create(name, canvas);
        o->SetSize({200, 200});
        o->SetLocalPosition({center.x, center.y, 0});
        o->AddComponent<engine::Image>();
        return o->AddComponent<T>();
    }

    void Tap(const engine::Component* c) { runner().Tap(runner().ScreenPositionOf(c->object())); }

    // The gains at which the clips of this file started, oldest first.
    std::vector<float> GainsOf(const std::string& file) {
        std::vector<float> out;
        for (const auto& play : runner().audio().plays())
            if (play.path.ends_with("/" + file)) out.push_back(play.gain);
        return out;
    }
    // Sound::Live() and Music::Live(), checked.
    static Sound& sound() {
        EXPECT_NE(Sound::Live(), nullptr);
        return *Sound::Live();
    }
    static Music& music() {
        EXPECT_NE(Music::Live(), nullptr);
        return *Music::Live();
    }
};

}  // namespace hexfill::test
