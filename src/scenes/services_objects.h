#pragma once
// The application-wide services as scene data: the application controller and the services start-up
// on one object, and the alert panel with its full interface (a dimming mask over the whole screen, a
// rounded box with a title, a message and one or two buttons) on a canvas of its own, drawn above
// every scene. Each component keeps itself for the whole run; a set built again by a later scene
// destroys itself.
namespace engine {
class Object;
}

namespace hexfill::scenes {

// The canvas order of the alert panel: above every scene and dialog.
inline constexpr int ALERT_PANEL_SORT_ORDER = 1000;

// Whether a program starts the outside services (analytics and remote values): the game does, the
// level maker opens none and must not try.
enum class OutsideServicesUse { Started, None };

// Adds the controller, the services start-up (unless the program uses none) and the alert panel
// under `parent` (a root object when null).
void BuildApplicationServices(engine::Object* parent,
                              OutsideServicesUse outside = OutsideServicesUse::Started);

}  // namespace hexfill::scenes
