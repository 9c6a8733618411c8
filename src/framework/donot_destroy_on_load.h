#pragma once
// The root of the application-wide objects: the players, the fader, the hook holder and the
// dispatcher. The first root created keeps its whole tree alive across scene loads and becomes the
// instance; a root made later (a scene that brings its own copy of the template) destroys its object
// as it wakes, so the run keeps exactly one set.
#include "platform/engine/objects/singleton.h"

namespace hexfill {

class DonotDestroyOnLoad : public engine::Singleton<DonotDestroyOnLoad> {};

}  // namespace hexfill
