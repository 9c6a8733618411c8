#pragma once
// The dialogs of a scene and their looks: a layer of its own above the scene's canvas with the
// dimming overlay and the dialog controller, which holds a template for every dialog the scene
// shows; and the pieces every dialog is made of (a rounded panel with a title, a message and
// buttons), for the dialogs of other scenes.
#include <string>

#include "platform/engine/values/math.h"

namespace engine {
class Button;
class Camera;
class Object;
class Text;
}  // namespace engine

namespace hexfill {
class ButtonPause;
class DialogController;
}  // namespace hexfill

namespace hexfill::scenes {

// Names of the objects a player touches, for tests and tools to find them by.
inline constexpr const char* PAUSE_BUTTON = "pauseButton";
inline constexpr const char* DIALOG_OVERLAY = "dialogOverlay";
inline constexpr const char* REPLAY_BUTTON = "replayButton";
inline constexpr const char* SOUND_TOGGLE = "soundToggle";
inline constexpr const char* MUSIC_TOGGLE = "musicToggle";
inline constexpr const char* LANGUAGE_CHOICE = "languageChoice";
inline constexpr const char* TEXT_SIZE_CHOICE = "textSizeChoice";
inline constexpr const char* MARKS_TOGGLE = "marksToggle";
inline constexpr const char* CLOSE_BUTTON = "closeButton";
inline constexpr const char* YES_BUTTON = "yesButton";
inline constexpr const char* NO_BUTTON = "noButton";
inline constexpr const char* OK_BUTTON = "okButton";

// The dialog layer: a canvas on `camera` drawn above every other canvas of the scene, holding the
// overlay and the scene's dialog controller with the pause, quit, yes/no, ok, completion and gift
// box templates.
DialogController* AddDialogs(engine::Camera* camera);

// The round pause button in the top right corner of the scene's canvas.
ButtonPause* AddPauseButton(engine::Object* canvas);

// The root of a dialog copy: a group the pop-in fades in, at the controller's place.
engine::Object* MakeDialogRoot(engine::Object* parent, const std::string& name);
// The pop-in of a dialog's root as it opens: the group fades in while `panel` grows to size.
void AddDialogPopIn(engine::Object* root, engine::Object* panel);

// The pieces of a dialog's look. The panel is centred on `root`; the returned object is the panel,
// whose origin is its centre.
engine::Object* MakeDialogPanel(engine::Object* root, engine::Vec2 size);
// The hexagonal badge centred on the panel's top edge (`top` above its centre), for a glyph.
engine::Object* MakeDialogBadge(engine::Object* panel, float top);
engine::Text* MakeDialogTitle(engine::Object* panel, const std::string& text, float y);
engine::Text* MakeDialogMessage(engine::Object* panel, const std::string& text, float y, float height);
// A wide button with a label: primary in the accent colour, secondary quieter.
engine::Button* MakeDialogButton(engine::Object* panel, const std::string& name, const std::string& label,
                                 engine::Vec3 at, float width, bool primary);

}  // namespace hexfill::scenes
