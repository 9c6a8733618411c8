#pragma once
// A component that plays clips: one main voice (Play/Stop, optionally looping) and any number of
// one-shots on top of it. Volume and mute belong to the source: the main voice follows them the
// moment they change (a music fade, the music switch); a one-shot sounds at volume * its scale, or
// silently, as the source stood when it started, and keeps that to its end. So a click played just
// before the source is muted is still heard, and one played while muted stays silent after an
// unmute: exactly one click is heard when a sound switch is flipped either way. A muted source still
// plays (its voices run silently). Its voices stop when the component is disabled or destroyed.
#include <vector>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/objects/backend.h"
#include "platform/engine/objects/component.h"

namespace engine {

class AudioSource : public Component {
  public:
    AudioClip clip;     // what Play starts
    bool loop = false;  // read when Play starts the clip

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Starts `clip` from its beginning on the main voice, replacing what the main voice played.
    void Play();
    // Stops the main voice and every one-shot of this source.
    void Stop();
    // Whether the main voice is playing (a muted source still plays). One-shots do not count.
    bool isPlaying() const;
    // Plays a clip once on top of whatever runs, at volume * volumeScale.
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);

    // The voices of this source still sounding (main voice first when it plays); for tests.
    std::vector<VoiceId> LiveVoices() const;

  protected:
    void OnDisable() override;

  private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    float Gain(float scale) const;
    void ApplyGains();
    void ForgetEndedOneShots();

    float volume_ = 1;
    bool mute_ = false;
    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
