/*
 * Builds a camera, a canvas with a panel, a label and hexagons, and last a director object that
 * sets two of those hexagons in motion. The director gets the glider and the fader as it is made,
 * so both must exist before it. Its Start launches two endless tweens and the routine that logs
 * the seconds.
 */
#include "scenes/demo_scene.h"

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/tween.h"
#include "scenes/hex_looks.h"
#include "scenes/scene_kit.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;
using engine::Vec2;
using engine::Vec3;

// The size of one board hexagon in reference pixels, and the gap between the row's hexagons.
constexpr Vec2 HEX_SIZE{168, 145.5f};
// Counted from centre to centre: with hexagons 168 wide, 22 pixels stay clear between neighbours.
constexpr float HEX_SPACING = 190;
constexpr float GLIDE_DISTANCE = 300;
constexpr float GLIDE_SECONDS = 1.5f;
constexpr float FADE_SECONDS = 1.2f;

// Starts the scene's motion once everything is built, and counts the seconds in the log.
class DemoDirector : public engine::Component {
  public:
    // Keeps handles rather than raw pointers, so Start can tell a missing target and skip its
    // tween.
    DemoDirector(Object* glider, engine::Image* fader)
        : glider_(glider->handle()), fader_(fader->handleAs<engine::Image>()) {}

  protected:
    // The glide is measured from where the glider stands as this runs: built at x = -150, it
    // swings between -150 and 150, even about the middle.
    void Start() override {
        if (Object* g = glider_.get()) {
            const Vec3 from = g->localPosition();
            engine::Tweens::MoveLocal(g, from + Vec3{GLIDE_DISTANCE, 0, 0}, GLIDE_SECONDS)
                .SetEase(engine::Ease::InOutQuad)
                .SetPingPong();
        }
        // Fades down to 0.15, not to nothing, so the hexagon stays faintly visible at its dimmest.
        if (engine::Image* f = fader_.get())
            f->Fade(0.15f, FADE_SECONDS).SetEase(engine::Ease::InOutSine).SetPingPong();
        StartRoutine(Tick());
    }

  private:
    // Waits before it writes, so "tick 1" comes a second after the start. The loop has no end of
    // its own.
    engine::Routine Tick() {
        for (int n = 1;; ++n) {
            co_await engine::Wait::Seconds(1);
            engine::Log::Info("Demo: tick " + std::to_string(n));
        }
    }

    engine::Handle<Object> glider_;
    engine::Handle<engine::Image> fader_;
};

}  // namespace

void BuildDemoScene() {
    Object* camObject = Object::Create("Main Camera");
    auto* camera = camObject->AddComponent<engine::Camera>();
    camera->backgroundColor = Color::Rgb(0x18223a);

    Object* root = Object::Create("Demo Canvas");
    root->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0;
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(camera);

    MakeImage(root, "Panel", {980, 1100}, Sprite::Rounded(48), Color::Rgb(0x222f4d));

    Object* title = Object::Create("Title", root);
    title->SetLocalPosition({0, 440, 0});
    title->SetSize({900, 120});
    auto* label = title->AddComponent<engine::Text>();
    label->text = "hexfill engine demo";
    label->font = "DejaVuSans-Bold";
    label->fontSize = 64;
    label->color = Color::Rgb(0xf3f5fb);

    // The board's looks side by side, each on its dark underlay.
    const engine::HexLookId styles[] = {looks::CELL, looks::STONE, looks::PIECE, looks::HINT};
    // Paired with the styles by index: a new look needs an entry in both arrays and a higher loop
    // bound.
    const Color colours[] = {Color::Rgb(0x3a4a70), Color::Rgb(0x7b7f8e), Color::Rgb(0xe8684a),
                             Color::Rgb(0x8fd694)};
    for (int i = 0; i < 4; ++i) {
        // Centres the row of four on the canvas: x runs -285, -95, 95, 285.
        const Vec3 at{(float(i) - 1.5f) * HEX_SPACING, 200, 0};
        MakeImage(root, "Underlay " + std::to_string(i), HEX_SIZE, Sprite::Hexagon(looks::UNDERLAY),
                  Color::Rgb(0x121a2e), at);
        MakeImage(root, "Hexagon " + std::to_string(i), HEX_SIZE, Sprite::Hexagon(styles[i]), colours[i], at);
    }

    // Starts half the glide to the left of the middle, which is what keeps the swing centred.
    engine::Image* glider = MakeImage(root, "Glider", HEX_SIZE, Sprite::Hexagon(looks::PIECE),
                                      Color::Rgb(0xffb547), {-GLIDE_DISTANCE / 2, -60, 0});
    engine::Image* fader = MakeImage(root, "Fader", HEX_SIZE, Sprite::Hexagon(looks::HIGHLIGHT),
                                     Color::Rgb(0xfff3b0), {0, -300, 0});

    Object::Create("Demo Director")->AddComponent<DemoDirector>(glider->object(), fader);
}

}  // namespace hexfill::scenes
