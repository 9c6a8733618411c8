#pragma once
// Sound through SDL_mixer. Each playing voice holds one mixer channel; a voice id names the channel
// and how many times that channel had been started, so an old id never reaches a sound that later
// took over its channel.
//
// Without a usable audio device (none present, or SDL_AUDIODRIVER naming a driver that does not
// exist) the game still runs: one log line says so and why, and the mixer runs on SDL's silent
// "dummy" driver, so clips, lengths and voices behave as with sound. Should even that fail, every
// call still succeeds and simply plays nothing: clips that exist load (WAV lengths are read from the
// file), looping voices read as playing until stopped and one-shots end at once.
#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/backend.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
  public:
    static constexpr int CHANNELS = 32;
    static constexpr int MAX_CHANNELS = 256;

    // Without the silent driver fallback (for tests of the last resort) a missing device leaves no
    // mixer at all.
    explicit SdlAudioBackend(bool fallBackToSilentDriver = true);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    ClipId LoadClip(const std::string& path) override;
    float ClipLength(ClipId clip) const override;
    VoiceId Play(ClipId clip, float gain, bool loop) override;
    void SetGain(VoiceId voice, float gain) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;

    // The gain the mixer applies to a live voice (in its steps of 1/128); 0 for a voice that is gone.
    float Gain(VoiceId voice) const;
    // Whether sound reaches a real device (false on the silent fallback).
    bool HasDevice() const { return audible_; }
    bool MixerOpen() const { return mixerOpen_; }

    // The encoding of voice ids (exposed for tests): channel 0..255 and a generation counter.
    static VoiceId MakeVoice(int channel, uint32_t generation);
    static int ChannelOf(VoiceId voice);
    static uint32_t GenerationOf(VoiceId voice);

  private:
    struct ChunkFreer {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct Clip {
        std::unique_ptr<Mix_Chunk, ChunkFreer> chunk;  // null on the silent path
        float seconds = 0;
    };
    // Only on the silent path without any mixer: what is "playing".
    struct SilentVoice {
        bool loop = false;
    };

    bool OpenMixer(std::string* why);
    int LiveChannel(VoiceId voice) const;  // -1 unless the voice still owns its channel
    int FreeChannel();

    bool subsystemStarted_ = false;
    bool mixerOpen_ = false;
    bool audible_ = false;
    int frequency_ = 0;
    int bytesPerFrame_ = 0;
    std::unordered_map<std::string, ClipId> clipsByPath_;
    std::vector<Clip> clips_;  // ClipId - 1
    std::vector<uint32_t> generations_;
    std::unordered_map<VoiceId, SilentVoice> silentVoices_;
    uint32_t nextSilentVoice_ = 1;
};

}  // namespace engine
