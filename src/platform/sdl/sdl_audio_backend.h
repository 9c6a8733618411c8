#pragma once
// Sound through SDL_mixer, with the sound device open only while something can be heard.
//
// Nothing is opened at start, and SDL_mixer itself is loaded only when the device first opens:
// loading a clip reads its length from the file's headers. The device
// opens when a voice must be heard (played, or turned up, at a gain above 0) and closes again once
// nothing has been heard for IDLE_CLOSE_SECONDS, so a game with sound and music off, or one that has
// gone quiet, leaves the sound card and its mixing thread alone. Voices go on without a device: a
// voice that is silent when the device closes (or starts silently while it is closed) is kept on the
// clock, reads as playing for as long as it would play, and is picked up at the point it has reached
// when it is turned up. Decoded clips are converted to the device's format the first time they are
// played and kept while the device is open. A streamed clip plays on the mixer's one music stream, read from
// its file as it plays; starting a second ends the first.
//
// Without a usable audio device (none present, or SDL_AUDIODRIVER naming a driver that does not
// exist) the game still runs: one log line says so and why, and the mixer runs on SDL's silent
// "dummy" driver, so clips, lengths and voices behave as with sound. Should even that fail, every
// call still succeeds and simply plays nothing, on the clock alone.
#include <SDL_mixer.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/objects/backend.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
  public:
    static constexpr int CHANNELS = 32;
    static constexpr int MAX_CHANNELS = 256;
    // Long enough that a player clicking through screens does not reopen the device on every click.
    static constexpr double IDLE_CLOSE_SECONDS = 5;
    static constexpr double FOREVER = std::numeric_limits<double>::infinity();

    // Without the silent driver fallback (for tests of the last resort) a missing device leaves no
    // mixer at all. The quiet time before the device closes can be shortened for tests.
    explicit SdlAudioBackend(bool fallBackToSilentDriver = true,
                             double idleCloseSeconds = IDLE_CLOSE_SECONDS);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    ClipId LoadClip(const std::string& path, ClipLoading loading = ClipLoading::Decoded) override;
    float ClipLength(ClipId clip) const override;
    VoiceId Play(ClipId clip, float gain, bool loop) override;
    void SetGain(VoiceId voice, float gain) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;

    // Called by the loop between frames: closes the device when nothing has been heard for the quiet
    // time (IDLE_CLOSE_SECONDS). Returns how long until it needs to be called again (FOREVER when only a
    // call of the game can change anything).
    double CloseWhenQuiet();

    // The gain the mixer applies to a live voice (in its steps of 1/128), or a silent voice's gain
    // on the clock; 0 for a voice that is gone.
    float Gain(VoiceId voice) const;
    // Whether the device is open now, and whether it is a real one (false on the silent fallback).
    bool MixerOpen() const { return mixerOpen_; }
    bool HasDevice() const { return mixerOpen_ && audible_; }
    // The mixer channel a voice sounds on, -1 when it plays on the clock or the music stream.
    int ChannelOf(VoiceId voice) const;

  private:
    struct ChunkFreer {
        void operator()(Mix_Chunk* chunk) const;
    };
    struct MusicFreer {
        void operator()(Mix_Music* music) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFreer>;
    struct Clip {
        std::string path;
        ClipLoading loading = ClipLoading::Decoded;
        float seconds = 0;
        ChunkPtr chunk;  // decoded on first play, in the device's format
        bool unreadable = false;
    };
    struct Voice {
        ClipId clip = 0;
        float gain = 0;
        bool loop = false;
        uint64_t startMs = 0;  // when it started, on SDL's clock: where it is when it is picked up
        int channel = -1;      // the mixer channel it holds, -1 on the clock or the music stream
        bool onStream = false;
        // A voice picked up part-way plays a chunk of its own over the clip's samples: the rest of
        // the clip, or for a loop the clip turned round to start at that point.
        ChunkPtr partChunk;
        std::vector<Uint8> partSamples;
    };

    bool OpenMixer(std::string* why);
    bool EnsureOpen();
    void CloseMixer();
    Mix_Chunk* ChunkOf(Clip& clip);
    Mix_Music* MusicOf(const Clip& clip);
    // Puts a voice on a channel or the music stream at the point it has reached by now. False only
    // when every channel is busy and the voice is dropped.
    bool Sound(VoiceId id, Voice& voice);
    bool Sounding(VoiceId id, const Voice& voice) const;  // on the mixer and not finished
    bool Alive(const Voice& voice, uint64_t nowMs) const;
    void Halt(Voice& voice);
    void ForgetEnded();
    int FreeChannel();
    double ElapsedSeconds(const Voice& voice, uint64_t nowMs) const;

    bool fallBack_;
    double idleCloseSeconds_;
    bool warned_ = false;
    bool openFailed_ = false;  // neither the device nor the silent driver opened: stay on the clock
    bool subsystemStarted_ = false;
    bool mixerOpen_ = false;
    bool audible_ = false;
    int frequency_ = 0;
    int bytesPerFrame_ = 0;
    uint64_t lastHeardMs_ = 0;
    std::unordered_map<std::string, ClipId> clipsByPath_[2];  // by ClipLoading
    std::vector<Clip> clips_;                                 // ClipId - 1
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelOwners_;  // the voice that last started on each channel
    VoiceId streamOwner_ = 0;             // the voice that last started on the music stream
    std::unique_ptr<Mix_Music, MusicFreer> music_;
    ClipId musicClip_ = 0;
    VoiceId nextVoice_ = 1;
};

}  // namespace engine
