#pragma once
// Small builders the scenes use to lay out their objects: the scene code reads like a layout.
#include <string>
#include <string_view>

#include "platform/engine/drawing/sprite.h"
#include "platform/engine/objects/backend.h"
#include "platform/engine/values/math.h"

namespace engine {
class Object;
class Image;
class Text;
class Camera;
class Canvas;
}  // namespace engine

namespace hexfill::scenes {

// The palette of the game: calm deep blue, warm light accents.
namespace palette {
inline constexpr engine::Color BACKGROUND = engine::Color::Rgb(0x18223a);
inline constexpr engine::Color PANEL = engine::Color::Rgb(0x222f4d);
inline constexpr engine::Color PANEL_EDGE = engine::Color::Rgb(0x2d3d61);
inline constexpr engine::Color CELL = engine::Color::Rgb(0x3a4a70);
inline constexpr engine::Color UNDERLAY = engine::Color::Rgb(0x121a2e);
inline constexpr engine::Color STONE = engine::Color::Rgb(0x7b7f8e);
inline constexpr engine::Color TRAY_OUTLINE = engine::Color::Rgb(0x8fa3d1);
inline constexpr engine::Color SHADOW = engine::Color::Rgb(0x000000);
inline constexpr engine::Color HIGHLIGHT = engine::Color::Rgb(0xfff3b0);
inline constexpr engine::Color TEXT = engine::Color::Rgb(0xf3f5fb);
inline constexpr engine::Color TEXT_DIM = engine::Color::Rgb(0x9aa7c7);
inline constexpr engine::Color ACCENT = engine::Color::Rgb(0xffb547);
}  // namespace palette

// A camera at the origin and a camera-bound canvas matching the height of the reference screen.
struct Stage {
    engine::Camera* camera;
    engine::Canvas* canvas;
    engine::Object* root;  // the canvas object
};
Stage MakeStage(const std::string& name, engine::Color background = palette::BACKGROUND);

// Fits a screen to the device it runs on; every screen of the game calls it right after MakeStage.
// The canvas scales with the screen's width on tall phones and with its height otherwise, a
// "SafeArea" panel under the canvas is kept out of an iPhone's notch and home indicator (content that
// must hug the top or bottom edge goes into it; content placed from the centre of the reference
// screen is inside the safe area on every phone already), the canvas takes the main camera again
// whenever it has none, and a loader makes the application-wide objects when this is the first
// screen of the run. Returns the safe-area panel.
engine::Object* FitToScreen(const Stage& stage);

// An empty object, placed at a local position in its parent.
engine::Object* MakeNode(engine::Object* parent, const std::string& name, engine::Vec3 local = {});
// An image of the given size (pivot at its centre) at a local position.
engine::Image* MakeImage(engine::Object* parent, const std::string& name, engine::Vec2 size,
                         engine::Sprite sprite, engine::Color color, engine::Vec3 local = {},
                         bool raycastTarget = false);
engine::Text* MakeText(engine::Object* parent, const std::string& name, const std::string& text,
                       float fontSize, engine::Vec2 size, engine::Vec3 local = {},
                       engine::Color color = palette::TEXT, bool bold = false,
                       engine::TextAlign align = engine::TextAlign::MiddleCenter);

// A term of the player's language ("UI/Back" -> "Back").
std::string Term(std::string_view term);

// True when the player's language is written right to left: the screens then read from the right,
// with what stands at the start of a line or at the top left moved to the other side.
bool ReadsRightToLeft();
// +1, or -1 when the screens read from the right: the sign of an x that stands at the end of a line.
float ReadingSide();
// Mirrors the children of `parent` for a reader from the right, when the player is one: each child
// moves to the other side of the parent's centre, and every label below them that keeps to a side
// keeps to the other one.
void MirrorForReading(engine::Object* parent);

}  // namespace hexfill::scenes
