// Transparent screenshots through the real SDL front end under the offscreen driver: numbered
// files that never replace one that is there, alpha worked out from a frame drawn over black and over
// white, and the camera left as it was.
#include "maker/transparency_capture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "maker/transparency_capture_to_file.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/headless/headless_audio.h"
#include "platform/sdl/sdl_device.h"
#include "platform/sdl/sdl_render_backend.h"
#include "scenes/scene_kit.h"
#include "support/pixels.h"
#include "support/png_file.h"

namespace hexfill {
namespace {

namespace fs = std::filesystem;
using engine::Color;

// Takes transparent capture from the arithmetic on two colours up to PNG files on disk. The first
// test calls the colour functions directly; the fixture then runs a whole host over a hidden SDL
// window, so that a posted key reaches the capture component through ordinary frames. Build has to
// come before a key press, because it loads the scene and points the component at this test's own
// folder. The pictures are then read back and compared with what the scene drew.
TEST(TransparencyColour, AlphaFromBothBackgroundsAndNoneForBareBackground) {
    const Color opaque = TransparencyCapture::getColor({0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1});
    EXPECT_EQ(opaque, (Color{0.2f, 0.4f, 0.6f, 1}));
    // Half-transparent red: 0.5 over black and 1 over white differ by 0.5, so alpha is 1 - 0.5 =
    // 0.5. The colour over black is still multiplied by alpha, and 0.5 / 0.5 gives back the full
    // red.
    const Color half = TransparencyCapture::getColor({0.5f, 0, 0, 1}, {1, 0.5f, 0.5f, 1});
    EXPECT_NEAR(half.a, 0.5f, 1e-6f);
    EXPECT_NEAR(half.r, 1, 1e-6f);
    EXPECT_EQ(TransparencyCapture::getColor(Color::Black(), Color::White()), Color::Clear())
        << "no alpha: no colour, not a division by zero";
    EXPECT_EQ(TransparencyCapture::getAlpha(0.25f, 0.75f), 0.5f);
}

class CaptureOnScreen : public ::testing::Test {
  protected:
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<engine::SdlRenderBackend> render;
    std::unique_ptr<engine::SdlDevice> device;
    engine::HeadlessAudio audio;
    std::unique_ptr<engine::EngineHost> host;
    // A random number in the name keeps runs at the same time out of each other's folder, where a
    // file already there would shift the numbering.
    fs::path dir = fs::temp_directory_path() / ("hexfill-capture-" + std::to_string(std::random_device{}()));

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("hexfill capture test", 0, 0, 200, 120, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        sdlRenderer = SDL_CreateRenderer(window, -1, 0);
        ASSERT_NE(sdlRenderer, nullptr) << SDL_GetError();
        render = std::make_unique<engine::SdlRenderBackend>(sdlRenderer);
        device = std::make_unique<engine::SdlDevice>(window, sdlRenderer);
        // The host gets bare pointers to the backends, which the fixture goes on owning, so they
        // have to outlive it.
        host = std::make_unique<engine::EngineHost>(render.get(), &audio, device.get());
        fs::create_directories(dir);
    }
    // Runs even when an ASSERT in SetUp stopped halfway, hence the null checks. The host goes
    // first because it points at the backends, and these go before the SDL renderer and window
    // they were made from.
    void TearDown() override {
        host.reset();
        render.reset();
        device.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        fs::remove_all(dir);
    }

    // A camera with a coloured background and, unless bare, a half-transparent red square in the middle.
    TransparencyCaptureToFile* Build(bool bare) {
        // The scene is only described here and is built when the host loads it, so bare is
        // captured by value.
        engine::SceneManager::Register(0, "Capture", [bare] {
            const scenes::Stage stage = scenes::MakeStage("Canvas", Color::Rgb(0x336699));
            if (!bare)
                scenes::MakeImage(stage.root, "square", {600, 600}, engine::Sprite(), Color{1, 0, 0, 0.5f});
            stage.camera->object()->AddComponent<TransparencyCaptureToFile>();
        });
        host->LoadFirstScene(0);
        host->Frame(1.f / 60);
        auto* c = engine::SceneManager::FindObjectOfType<TransparencyCaptureToFile>();
        // Set after the first frame but before a key is posted, so no picture lands outside the
        // test's folder.
        c->folder = dir.string();
        return c;
    }
    // Press and release get a frame each, so that a second call is a new press and not a key still
    // held down.
    void PressC() {
        host->PostKey({'c', true});
        host->Frame(1.f / 60);
        host->PostKey({'c', false});
        host->Frame(1.f / 60);
    }
};

TEST_F(CaptureOnScreen, TheHotKeyWritesNumberedPicturesWithTransparencyAndNeverReplacesAFile) {
    TransparencyCaptureToFile* capture = Build(false);
    engine::Camera* camera = engine::Camera::main();
    const Color background = camera->backgroundColor;
    // Set by the test itself, so that finding the same mode after the press shows it was put back.
    camera->clearMode = engine::ClearMode::Nothing;

    PressC();
    EXPECT_EQ(capture->lastWritten(), (dir / "Screenshot2.png").string());
    EXPECT_EQ(camera->backgroundColor, background) << "the camera is given back its background";
    EXPECT_EQ(camera->clearMode, engine::ClearMode::Nothing) << "and its clear mode";
    PressC();
    EXPECT_EQ(capture->lastWritten(), (dir / "Screenshot3.png").string());

    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before the key is pressed. The next free number after 3 is then 5.
    std::ofstream(dir / "Screenshot4.png") << "a designer's own file";
    PressC();
    EXPECT_EQ(capture->lastWritten(), (dir / "Screenshot5.png").string());
    std::ifstream kept(dir / "Screenshot4.png");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "a designer's own file");

    const std::optional<engine::RgbaImage> picture =
        hexfill::test::ReadPng((dir / "Screenshot2.png").string());
    ASSERT_TRUE(picture) << IMG_GetError();
    EXPECT_EQ(picture->width, 200);
    EXPECT_EQ(hexfill::test::PixelAt(*picture, 2, 2).a, 0.f) << "bare background is transparent";
    // The centre of the 200 by 120 window, inside the square, while (2, 2) above lies in the
    // corner outside it.
    const Color middle = hexfill::test::PixelAt(*picture, 100, 60);
    EXPECT_NEAR(middle.a, 0.5f, hexfill::test::COLOUR_TOLERANCE) << "the square's own alpha";
    EXPECT_TRUE(hexfill::test::ColourNear(middle, Color::Rgb(0xff0000)));
    // rfind from position 0 can match only at the start of the name, so this looks for the prefix
    // and gives 0 just when it is there.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_NE(e.path().filename().string().rfind(".Screenshot", 0), 0u) << "no temporary file left";
}

TEST_F(CaptureOnScreen, AFrameOfBareBackgroundIsTransparentEverywhere) {
    Build(true);
    const auto picture = TransparencyCapture::captureScreenshot();
    ASSERT_TRUE(picture);
    // Clear means that the colour is zero as well as the alpha, so nothing of the blue background
    // may remain. ASSERT stops at the first wrong pixel instead of reporting thousands.
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x)
            ASSERT_EQ(TransparencyCapture::GetPixel(*picture, x, y), Color::Clear()) << x << "," << y;
}

}  // namespace
}  // namespace hexfill
