#pragma once
// The template of the application-wide objects, made once per run by the first scene controller:
// the sound and music players, the screen fader, the framework's hook holder and the main-thread
// dispatcher, all under one root that survives scene loads.
#include "framework/donot_destroy_on_load.h"
#include "platform/engine/objects/object.h"
#include "scenes/services_objects.h"

namespace hexfill::scenes {

engine::Template<DonotDestroyOnLoad> ApplicationTemplate(
    OutsideServicesUse outside = OutsideServicesUse::Started);

}  // namespace hexfill::scenes
