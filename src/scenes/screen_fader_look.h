#pragma once
// The screen fader's look: an overlay canvas above every scene, a full-screen image in the game's
// deepest blue, and the animator that fades it.
namespace engine {
class Object;
}
namespace hexfill {
class ScreenFader;
}

namespace hexfill::scenes {

// The overlay canvas draws after every scene canvas.
inline constexpr int FADER_SORT_ORDER = 1000;

// Names of the animator's states besides the covered one (ScreenFader::FADED_OUT_STATE).
inline constexpr const char* FADER_CLEAR_STATE = "ScreenFader_Clear";
inline constexpr const char* FADER_IN_STATE = "ScreenFader_In";

// An object "ScreenFader" under `parent` with the fader, its canvas, image and animator.
ScreenFader* BuildScreenFader(engine::Object* parent);

}  // namespace hexfill::scenes
