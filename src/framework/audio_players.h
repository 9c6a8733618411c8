#pragma once
// Templates of the application-wide sound and music players, with the game's synthesised clips.
// Scene data places them; each player survives scene loads, and a later copy destroys itself.
#include "framework/music.h"
#include "framework/sound.h"
#include "platform/engine/objects/object.h"

namespace hexfill {

// An object "Sound" with the effects source, the looping source and the player with its clips.
engine::Template<Sound> MakeSoundTemplate();
// An object "Music" with a looping source and the player with the main track.
engine::Template<Music> MakeMusicTemplate();

}  // namespace hexfill
