#pragma once
// Sound through Web Audio (web_audio.js): every clip is decoded by the browser into a buffer when it
// loads, and each voice is a buffer source with its own gain. A page's audio starts suspended; the
// first touch, click or key resumes it (Resume). A streamed clip (the music) is not packed with the
// page: it is fetched from beside the page as NAME.ogg once the first frame is drawn, so a first
// visit starts without it; a voice asked for before it has arrived starts when it has.
#include <string>
#include <vector>

#include "platform/engine/objects/backend.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
  public:
    ClipId LoadClip(const std::string& path, ClipLoading loading = ClipLoading::Decoded) override;
    bool FetchesClip(const std::string& path, ClipLoading loading) const override;
    float ClipLength(ClipId clip) const override;
    VoiceId Play(ClipId clip, float gain, bool loop) override;
    void SetGain(VoiceId voice, float gain) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    // Called at every user gesture: the browser lets audio start only from one.
    void Resume();
    // The page went into the background (all sound stops where it is) or came back from it.
    void SetBackground(bool hidden);

  private:
    struct Clip {
        float length = 0;
        ClipLoading loading = ClipLoading::Decoded;
    };
    std::vector<Clip> clips_;  // id - 1
    VoiceId stream_ = 0;       // the streamed clip's voice: one at a time
};

}  // namespace engine
