#pragma once
// A sound file turned into the sound device's samples as they are asked for: read a block at a
// time and converted (rate, channels, sample kind) by SDL's audio stream. Music plays through one
// from the device's callback, so a track of minutes costs a block of memory instead of its whole
// length; an effect is read through one once, whole, when it first plays.
//
// A looping stream goes back to the file's start when it runs out and feeds the same converter on,
// so the seam is as smooth as the file itself: the resampler never starts afresh there.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/sound_file_reader.h"

namespace engine {

// What the device plays: signed 16-bit samples in the machine's byte order, interleaved.
struct SoundFormat {
    int rate = 0;
    int channels = 0;
};

class SoundStream {
  public:
    // The file from `fromSeconds` on, or null with the reason in *why.
    static std::unique_ptr<SoundStream> Open(const std::string& path, SoundFormat to, double fromSeconds,
                                             bool loop, std::string* why);
    // The whole file in the device's format, or nothing with the reason in *why.
    static std::optional<std::vector<int16_t>> Decode(const std::string& path, SoundFormat to,
                                                      std::string* why);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Up to `frames` frames into `out`; fewer only once the file (not looping) has ended. Reads the
    // file when the converter holds less than that: at most a block, a few times a second.
    int Pull(int16_t* out, int frames);

  private:
    SoundStream() = default;
    // One block from the file into the converter; at the end, back to the start or the rest out.
    void Feed();

    SoundFileReader reader_;
    SDL_AudioStream* converter_ = nullptr;
    int outFrameBytes_ = 0;
    bool loop_ = false;
    bool drained_ = false;
    bool readSinceStart_ = false;  // a loop over a file with no samples must not spin
    std::vector<unsigned char> block_;
};

}  // namespace engine
