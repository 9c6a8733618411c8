#include "platform/sdl/sound_stream.h"

#include <cmath>

namespace engine {
namespace {

// About 90 ms of a 44.1 kHz file: small enough to read at once from the callback, large enough
// that the file is touched a few times a second.
constexpr int BLOCK_FRAMES = 4096;

}  // namespace

std::unique_ptr<SoundStream> SoundStream::Open(const std::string& path, SoundFormat to, double fromSeconds,
                                               bool loop, std::string* why) {
    std::unique_ptr<SoundStream> stream(new SoundStream());
    SoundFileReader& reader = stream->reader_;
    if (!reader.Open(path, why)) return nullptr;
    if (fromSeconds > 0 && !reader.Seek(uint64_t(std::llround(fromSeconds * reader.Rate())))) {
        *why = "it cannot be read from the middle";
        return nullptr;
    }
    stream->converter_ = SDL_NewAudioStream(reader.Format(), Uint8(reader.Channels()), reader.Rate(),
                                            AUDIO_S16SYS, Uint8(to.channels), to.rate);
    if (!stream->converter_) {
        const char* error = SDL_GetError();
        *why = error && *error ? error : "its samples cannot be converted";
        return nullptr;
    }
    stream->outFrameBytes_ = int(sizeof(int16_t)) * to.channels;
    stream->loop_ = loop;
    stream->block_.resize(size_t(BLOCK_FRAMES) * size_t(reader.FrameBytes()));
    // The first block comes on the caller's thread, so the device's first call finds it ready.
    stream->Feed();
    return stream;
}

std::optional<std::vector<int16_t>> SoundStream::Decode(const std::string& path, SoundFormat to,
                                                        std::string* why) {
    std::unique_ptr<SoundStream> stream = Open(path, to, 0, false, why);
    if (!stream) return std::nullopt;
    std::vector<int16_t> samples;
    for (;;) {
        const size_t at = samples.size();
        samples.resize(at + size_t(BLOCK_FRAMES) * size_t(to.channels));
        const int got = stream->Pull(samples.data() + at, BLOCK_FRAMES);
        samples.resize(at + size_t(got) * size_t(to.channels));
        if (got < BLOCK_FRAMES) break;
    }
    samples.shrink_to_fit();
    return samples;
}

SoundStream::~SoundStream() {
    if (converter_) SDL_FreeAudioStream(converter_);
}

void SoundStream::Feed() {
    const size_t frames = reader_.Read(block_.data(), BLOCK_FRAMES);
    if (frames > 0) {
        readSinceStart_ = true;
        if (SDL_AudioStreamPut(converter_, block_.data(), int(frames) * reader_.FrameBytes()) == 0) return;
    } else if (loop_ && readSinceStart_ && reader_.Seek(0)) {
        readSinceStart_ = false;
        return;
    }
    // The end (or a file that cannot be read on): what the resampler still holds comes out.
    SDL_AudioStreamFlush(converter_);
    drained_ = true;
}

int SoundStream::Pull(int16_t* out, int frames) {
    const int want = frames * outFrameBytes_;
    while (!drained_ && SDL_AudioStreamAvailable(converter_) < want) Feed();
    const int got = SDL_AudioStreamGet(converter_, out, want);
    return got > 0 ? got / outFrameBytes_ : 0;
}

}  // namespace engine
