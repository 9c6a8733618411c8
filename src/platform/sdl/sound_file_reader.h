#pragma once
// Reads the samples of a sound file a block at a time, so that a long track is never held whole:
// PCM WAV (8, 16, 24 and 32 bits, or 32-bit float) from our own reading of its chunks, and Ogg
// Vorbis through libvorbisfile, which is loaded with the first Ogg file opened (the game's own
// sounds are WAV, so a normal run never maps a decoder at all).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace engine {

class SoundFileReader {
  public:
    SoundFileReader() = default;
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    // False, with the reason in *why, when the file cannot be read as either kind.
    bool Open(const std::string& path, std::string* why);

    // The samples Read hands out: interleaved frames of Channels() samples in Format().
    SDL_AudioFormat Format() const { return format_; }
    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    int FrameBytes() const { return channels_ * int(SDL_AUDIO_BITSIZE(format_) / 8); }

    // Up to `frames` whole frames into `out` (room for that many of FrameBytes()); fewer only at the
    // end of the file, and 0 there or when the file cannot be read further.
    std::size_t Read(void* out, std::size_t frames);
    // Goes to that frame from the start (to the end when it is past it). False when the file cannot.
    bool Seek(std::uint64_t frame);

  private:
    struct OggFile;
    struct OggCloser {
        void operator()(OggFile* file) const;
    };

    bool OpenWav(std::string* why);
    bool OpenOgg(const std::string& path, std::string* why);
    std::size_t ReadWav(void* out, std::size_t frames);
    std::size_t ReadOgg(void* out, std::size_t frames);

    SDL_AudioFormat format_ = AUDIO_S16LSB;
    int channels_ = 0;
    int rate_ = 0;
    // WAV: the data chunk where the file is, its frames and the next one to read. A 24-bit file is
    // handed out as 32-bit samples, so its frames are smaller in the file than in Read's output.
    std::FILE* wav_ = nullptr;
    long dataStart_ = 0;
    std::uint64_t dataFrames_ = 0;
    std::uint64_t position_ = 0;
    int fileFrameBytes_ = 0;
    std::unique_ptr<OggFile, OggCloser> ogg_;
};

}  // namespace engine
