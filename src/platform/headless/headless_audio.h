#pragma once
// Sound without a device: clips are read for their length, voices play for that long in the
// runner's time, and every play is recorded for a test that asks (RecordPlays). As on a real mixer,
// one streamed clip sounds at a time: starting one ends the streamed voice before it. A voice that
// can no longer be heard is forgotten, so a long headless run (autoplay) keeps no trace of each click.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/objects/backend.h"

namespace engine {

class HeadlessAudio : public AudioBackend {
  public:
    struct Play {
        ClipId clip;
        std::string path;
        float gain;
        bool loop;
        ClipLoading loading = ClipLoading::Decoded;
    };

    ClipId LoadClip(const std::string& path, ClipLoading loading = ClipLoading::Decoded) override;
    float ClipLength(ClipId clip) const override;
    VoiceId Play(ClipId clip, float gain, bool loop) override;
    void SetGain(VoiceId voice, float gain) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;

    void Advance(double seconds) { now_ += seconds; }
    // From now on every play is recorded in plays().
    void RecordPlays(bool record = true) { recordPlays_ = record; }
    const std::vector<struct Play>& plays() const { return plays_; }
    float GainOf(VoiceId voice) const;
    // The voices it still keeps: those that can be heard, and any that ended since the last play.
    size_t voiceCount() const { return voices_.size(); }
    void ClearPlays() { plays_.clear(); }

  private:
    struct Clip {
        std::string path;
        float length;
        ClipLoading loading;
    };
    struct Voice {
        ClipId clip;
        float gain;
        bool loop;
        double start;
        bool stopped = false;
    };
    std::vector<Clip> clips_;
    std::map<VoiceId, Voice> voices_;
    std::vector<struct Play> plays_;
    VoiceId nextVoice_ = 1;
    VoiceId stream_ = 0;  // the voice of the streamed clip that plays last
    double now_ = 0;
    bool recordPlays_ = false;
};

}  // namespace engine
