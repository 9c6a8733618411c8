#pragma once
// Sound mixed by the game itself on SDL's own audio device, open only while something can be heard.
//
// The game mixes its own sound rather than going through SDL_mixer: the desktop plays only WAV
// files (and Ogg Vorbis, should a clip be one), and Debian's SDL_mixer brings some thirty codec
// libraries (MIDI synthesis, MP3, FLAC, Opus, jack, pulse, glib...) that are mapped, relocated and
// started when the device first opens, about 2 MB of memory and a slower first sound for formats
// the game never plays. SDL's audio is already loaded with SDL; Ogg's decoder is loaded with the
// first Ogg clip, which the game's own sounds never are.
//
// Nothing is opened at start: loading a clip reads its length from the file's headers. The device
// opens when a voice must be heard (played, or turned up, at a gain above 0) and closes again once
// nothing has been heard for IDLE_CLOSE_SECONDS, so a game with sound and music off, or one that has
// gone quiet, leaves the sound card and its mixing thread alone. Voices go on without a device: a
// voice that is silent when the device closes (or starts silently while it is closed) is kept on the
// clock, reads as playing for as long as it would play, and is picked up at the point it has reached
// when it is turned up. Decoded clips are converted to the device's format the first time they are
// played and kept while the device is open. A streamed clip plays on the one music stream, read from
// its file a block at a time as the device needs it; starting a second ends the first.
//
// Without a usable audio device (none present, or SDL_AUDIODRIVER naming a driver that does not
// exist) the game still runs: one log line says so and why, and the mixer runs on SDL's silent
// "dummy" driver, so clips, lengths and voices behave as with sound. Should even that fail, every
// call still succeeds and simply plays nothing, on the clock alone.
#include <SDL.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/objects/backend.h"
#include "platform/sdl/sound_stream.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
  public:
    static constexpr int CHANNELS = 32;
    static constexpr int MAX_CHANNELS = 256;
    // Gains are applied in steps of 1/GAIN_STEPS; one below half a step is silence.
    static constexpr int GAIN_STEPS = 1024;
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

    // The gain the mixer applies to a live voice (in its steps of 1/GAIN_STEPS, within 0 to 1), or a
    // silent voice's gain on the clock; 0 for a voice that is gone.
    float Gain(VoiceId voice) const;
    // Whether the device is open now, and whether it is a real one (false on the silent fallback).
    bool MixerOpen() const { return device_ != 0; }
    bool HasDevice() const { return device_ != 0 && audible_; }
    // The mixer channel a voice sounds on, -1 when it plays on the clock or the music stream.
    int ChannelOf(VoiceId voice) const;

  private:
    struct Clip {
        std::string path;
        ClipLoading loading = ClipLoading::Decoded;
        float seconds = 0;
        // Decoded on first play, in the device's format. The buffer stays where it is while the
        // device is open (the callback reads it), however the list of clips grows.
        std::vector<int16_t> samples;
        bool decoded = false;
        bool unreadable = false;
    };
    // What the device's callback reads and advances. The game's thread changes it only with the
    // device locked.
    struct Channel {
        VoiceId owner = 0;
        const int16_t* samples = nullptr;
        size_t frames = 0;
        size_t at = 0;
        bool loop = false;
        bool playing = false;
        float gain = 0;
    };
    struct Stream {
        VoiceId owner = 0;
        std::unique_ptr<SoundStream> source;
        bool playing = false;
        float gain = 0;
    };
    struct Voice {
        ClipId clip = 0;
        float gain = 0;
        bool loop = false;
        uint64_t startMs = 0;  // when it started, on SDL's clock: where it is when it is picked up
        int channel = -1;      // the mixer channel it holds, -1 on the clock or the music stream
        bool onStream = false;
    };
    // Holds the callback off for as long as it lives (nothing when no device is open).
    class DeviceLock {
      public:
        explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
            if (device_) SDL_LockAudioDevice(device_);
        }
        ~DeviceLock() {
            if (device_) SDL_UnlockAudioDevice(device_);
        }
        DeviceLock(const DeviceLock&) = delete;
        DeviceLock& operator=(const DeviceLock&) = delete;

      private:
        SDL_AudioDeviceID device_;
    };

    static void SDLCALL Fill(void* self, Uint8* out, int bytes);
    void Mix(Uint8* out, int bytes);

    bool OpenDevice(std::string* why);
    bool EnsureOpen();
    void CloseDevice();
    const std::vector<int16_t>* SamplesOf(Clip& clip);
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
    SDL_AudioDeviceID device_ = 0;
    bool audible_ = false;
    SoundFormat format_;
    uint64_t lastHeardMs_ = 0;
    std::unordered_map<std::string, ClipId> clipsByPath_[2];  // by ClipLoading
    std::vector<Clip> clips_;                                 // ClipId - 1
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId streamOwner_ = 0;  // the voice that last started on the music stream

    // The callback's side.
    std::vector<Channel> channels_;
    Stream stream_;
    std::vector<float> sum_;
    std::vector<int16_t> pulled_;
    std::vector<int16_t> mixed_;
    VoiceId nextVoice_ = 1;
};

}  // namespace engine
