#pragma once
// A scene with one screen-space canvas, built by the test and played in the headless runner. The
// screen is 540 x 960 against the 1080 x 1920 reference, so one screen pixel is two reference pixels:
// every widget must work in its canvas's units, not in screen pixels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/headless/headless_runner.h"

namespace widgettest {

using namespace engine;

class WidgetScene : public ::testing::Test {
  protected:
    static constexpr int SCREEN_W = 540;
    static constexpr int SCREEN_H = 960;
    static constexpr float REF_PER_SCREEN_PIXEL = 2;

    void SetUp() override {
        Log::Clear();
        Log::SetEchoToStderr(false);
        runner_ = std::make_unique<HeadlessRunner>();
        runner_->device().SetScreen(SCREEN_W, SCREEN_H);
    }
    void TearDown() override {
        runner_.reset();
        Log::SetEchoToStderr(true);
    }

    // Builds the scene: `build` receives the canvas object, then the first frame runs (starts). With
    // cameraCanvas the canvas stands in front of a camera that is off the world's origin, so reference
    // pixels are a hundredth of a world unit and world and screen centres differ.
    void Build(const std::function<void(Object* canvas)>& build) {
        const bool onCamera = cameraCanvas;
        SceneManager::Register(0, "widgets", [build, onCamera] {
            Camera* camera = nullptr;
            if (onCamera) {
                Object* cam = Object::Create("Main Camera");
                cam->SetPosition({3, -2, -10});
                camera = cam->AddComponent<Camera>();
            }
            Object* root = Object::Create("Canvas");
            root->AddComponent<CanvasScaler>();
            Canvas* canvas = root->AddComponent<Canvas>();
            if (camera) {
                canvas->renderMode = RenderMode::ScreenSpaceCamera;
                canvas->SetWorldCamera(camera);
            }
            build(root);
        });
        runner_->LoadScene(0);
        runner_->Step();
    }

    // An image of `size` reference pixels with its centre at `center` in its parent.
    static Image* MakeImage(Object* parent, const std::string& name, Vec2 size, Vec2 center = {0, 0},
                            Color color = Color::White()) {
        Object* o = Object::Create(name, parent);
        o->SetSize(size);
        o->SetLocalPosition({center.x, center.y, 0});
        Image* img = o->AddComponent<Image>();
        img->color = color;
        return img;
    }

    bool cameraCanvas = false;

    HeadlessRunner& runner() { return *runner_; }
    Vec2 ScreenOf(const Object* o) { return runner_->ScreenPositionOf(o); }
    Vec2 ScreenOf(const Component* c) { return runner_->ScreenPositionOf(c->object()); }

  private:
    std::unique_ptr<HeadlessRunner> runner_;
};

}  // namespace widgettest
