#pragma once
// The application-wide player of short effects: button clicks and the fixed game sounds, every one a
// one-shot on the same audio source. The on/off switch is kept in the store ("sound_enabled") and
// read at each call. Effects are never refused while sound is off: they play on the muted source, so
// switching sound back on never has to remember what was asked while it was off.
//
// The first player created is the live one and survives scene loads; a later copy destroys its
// object at once.
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/listener_list.h"
#include "platform/engine/objects/singleton.h"

namespace hexfill {

class Sound : public engine::Singleton<Sound> {
  public:
    enum class Button { Default = 0 };
    enum class Others { Select = 0, OnBoard = 1, OnBottom = 2, Replay = 3, Complete = 4 };

    engine::Handle<engine::AudioSource> audioSource;      // every effect; muted while sound is off
    engine::Handle<engine::AudioSource> loopAudioSource;  // for looping effects; the game plays none
    std::vector<engine::AudioClip> buttonClips;           // indexed by Button
    std::vector<engine::AudioClip> otherClips;            // indexed by Others

    static bool IsEnabled();
    static bool IsMuted() { return !IsEnabled(); }
    // Stores the switch and applies it to the live player. (This is the sound switch, not the
    // component's own enabled flag.)
    static void SetEnabled(bool enabled);
    // Raised after every SetEnabled, so that every toggle of the switch shows its new state.
    static engine::ListenerList<>& onSwitchChanged();

    // Mutes the effects source exactly when sound is off.
    void UpdateSetting();
    // Plays a clip once at volume scale 1.
    void Play(const engine::AudioClip& clip);
    // Starts another source, only while sound is on.
    void Play(engine::AudioSource* source);
    // Sets the effects volume, then plays the game sound once at scale 1.
    void Play(Others type, float volume);
    // Plays a click once at scale 1, at the volume the last game sound left.
    void PlayButton(Button type = Button::Default);

  protected:
    void Start() override;
};

}  // namespace hexfill
