#pragma once
// The application-wide music player: one looping track, chosen by each scene as it starts. A change
// of track fades the old one out (0.2 of volume every 0.1 s), switches, starts the new one when music
// is on, and comes back to full volume. The switch is kept in the store ("music_enabled").
//
// The track last chosen is remembered across scenes, so a scene that asks for the track already
// playing leaves it undisturbed. The first player created is the live one and survives scene loads; a
// later copy destroys its object at once.
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/listener_list.h"
#include "platform/engine/objects/routine.h"
#include "platform/engine/objects/singleton.h"

namespace hexfill {

class Music : public engine::Singleton<Music> {
  public:
    enum class Type { None = 0, MainMusic = 1 };

    static constexpr float FADE_STEP = 0.2f;      // volume taken off per step
    static constexpr float FADE_INTERVAL = 0.1f;  // seconds of game time between steps
    static constexpr float FADE_FLOOR = 0.1f;     // the fade goes on while the volume is at least this

    engine::Handle<engine::AudioSource> audioSource;
    std::vector<engine::AudioClip> musicClips;  // indexed by Type; the None slot is never played

    static bool IsEnabled();
    static bool IsMuted() { return !IsEnabled(); }
    // Stores the switch. With updateMusic, the live player stops its track when music is now off and
    // plays the current one when it is on. (This is the music switch, not the component's own flag.)
    static void SetEnabled(bool enabled, bool updateMusic);
    // Raised after every SetEnabled, so that every toggle of the switch shows its new state.
    static engine::ListenerList<>& onSwitchChanged();

    // None changes nothing; the track already chosen and playing goes on; anything else changes the
    // track with the fade. A change asked for while another is fading takes over from it.
    void Play(Type type);
    void Play() { Play(currentType_); }
    void Stop();

    Type currentType() const { return currentType_; }

  private:
    engine::Routine ChangeTrack(Type type);

    Type currentType_ = Type::None;
    engine::RoutineHandle change_;
};

}  // namespace hexfill
