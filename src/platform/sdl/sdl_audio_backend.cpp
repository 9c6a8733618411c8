#include "platform/sdl/sdl_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/engine/audio/audio_file_length.h"
#include "platform/engine/objects/log.h"

namespace engine {
namespace {

constexpr int FREQUENCY = 44100;
constexpr int OUTPUT_CHANNELS = 2;
constexpr int BUFFER_FRAMES = 1024;  // about 23 ms: short enough for button clicks to feel immediate
// A voice picked up this close to its start simply starts from the beginning.
constexpr double PICK_UP_FROM = 0.02;

float Applied(float gain) {
    if (!(gain > 0)) return 0;  // also catches NaN
    const float steps = float(SdlAudioBackend::GAIN_STEPS);
    return std::round(std::min(gain, 1.f) * steps) / steps;
}

bool Heard(float gain) {
    return Applied(gain) > 0;
}

std::string CurrentError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown reason";
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(bool fallBackToSilentDriver, double idleCloseSeconds)
    : fallBack_(fallBackToSilentDriver), idleCloseSeconds_(idleCloseSeconds) {}

SdlAudioBackend::~SdlAudioBackend() {
    CloseDevice();
}

void SDLCALL SdlAudioBackend::Fill(void* self, Uint8* out, int bytes) {
    static_cast<SdlAudioBackend*>(self)->Mix(out, bytes);
}

// On the device's thread, with the device locked. Every voice adds its samples at its gain; the sum
// is clipped to the sample range rather than wrapped round, which would be a loud crack.
void SdlAudioBackend::Mix(Uint8* out, int bytes) {
    const int width = format_.channels;
    const size_t frames = size_t(bytes) / (sizeof(int16_t) * size_t(width));
    const size_t count = frames * size_t(width);
    sum_.assign(count, 0.f);
    for (Channel& channel : channels_) {
        size_t done = 0;
        while (channel.playing && done < frames) {
            const size_t n = std::min(frames - done, channel.frames - channel.at);
            const int16_t* from = channel.samples + channel.at * size_t(width);
            float* to = sum_.data() + done * size_t(width);
            for (size_t i = 0; i < n * size_t(width); ++i) to[i] += float(from[i]) * channel.gain;
            channel.at += n;
            done += n;
            // A loop goes on with its first sample in the same buffer: no gap at the seam.
            if (channel.at >= channel.frames) {
                channel.at = 0;
                channel.playing = channel.loop && channel.frames > 0;
            }
        }
    }
    if (stream_.playing) {
        pulled_.resize(count);
        const int got = stream_.source->Pull(pulled_.data(), int(frames));
        for (size_t i = 0; i < size_t(got) * size_t(width); ++i) sum_[i] += float(pulled_[i]) * stream_.gain;
        if (size_t(got) < frames) stream_.playing = false;
    }
    mixed_.resize(count);
    for (size_t i = 0; i < count; ++i)
        mixed_[i] = int16_t(std::clamp(std::lrint(sum_[i]), long(INT16_MIN), long(INT16_MAX)));
    std::memcpy(out, mixed_.data(), count * sizeof(int16_t));
    std::memset(out + count * sizeof(int16_t), 0, size_t(bytes) - count * sizeof(int16_t));
}

bool SdlAudioBackend::OpenDevice(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = CurrentError();
        return false;
    }
    subsystemStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = FREQUENCY;
    want.format = AUDIO_S16SYS;
    want.channels = OUTPUT_CHANNELS;
    want.samples = BUFFER_FRAMES;
    want.callback = &SdlAudioBackend::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The device may pick its own rate and channel count; the samples stay 16-bit, converted by SDL
    // where the card wants another kind.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        *why = CurrentError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        return false;
    }
    format_ = {have.freq, have.channels};
    channels_.assign(std::max<size_t>(CHANNELS, channels_.size()), Channel{});
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

bool SdlAudioBackend::EnsureOpen() {
    if (device_) return true;
    if (openFailed_) return false;
    std::string why;
    if (OpenDevice(&why)) {
        const char* driver = SDL_GetCurrentAudioDriver();
        audible_ = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "disk") != 0;
    } else {
        if (!warned_)
            Log::Warning("The game runs without sound: no audio device could be opened (" + why + ")");
        warned_ = true;
        // SDL's dummy driver consumes sound in real time and plays nothing, so clips, lengths and
        // voices keep behaving as they would with a device.
        if (fallBack_) {
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            std::string ignored;
            OpenDevice(&ignored);
            // Only this opening is pinned to it; the next one tries the real device again.
#if SDL_VERSION_ATLEAST(2, 24, 0)
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
#endif
        }
        audible_ = false;
    }
    if (!device_) {
        openFailed_ = true;
        return false;
    }
    lastHeardMs_ = SDL_GetTicks64();
    return true;
}

void SdlAudioBackend::CloseDevice() {
    if (device_) {
        // Every voice goes back on the clock; it is silent, or the device would not be closing.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
        for (auto& [id, voice] : voices_) {
            voice.channel = -1;
            voice.onStream = false;
        }
        std::fill(channels_.begin(), channels_.end(), Channel{});
        stream_ = Stream{};
        // Decoded clips are in the format of this device, and are decoded again for the next one:
        // a few small effects, and while the device is closed their memory is free.
        for (Clip& clip : clips_) {
            clip.samples = {};
            clip.decoded = false;
        }
        audible_ = false;
    }
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemStarted_ = false;
}

ClipId SdlAudioBackend::LoadClip(const std::string& path, ClipLoading loading) {
    auto& byPath = clipsByPath_[loading == ClipLoading::Streamed ? 1 : 0];
    if (auto it = byPath.find(path); it != byPath.end()) return it->second;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Error("Sound " + path + " could not be loaded: no such file");
        return 0;
    }
    const std::optional<float> seconds = AudioFileLength(path);
    if (!seconds) {
        Log::Error("Sound " + path + " could not be loaded: not a WAV or Ogg Vorbis file");
        return 0;
    }
    Clip clip;
    clip.path = path;
    clip.loading = loading;
    clip.seconds = *seconds;
    clips_.push_back(std::move(clip));
    const ClipId id = ClipId(clips_.size());
    byPath.emplace(path, id);
    return id;
}

float SdlAudioBackend::ClipLength(ClipId clip) const {
    if (clip == 0 || clip > clips_.size()) return 0;
    return clips_[clip - 1].seconds;
}

const std::vector<int16_t>* SdlAudioBackend::SamplesOf(Clip& clip) {
    if (!clip.decoded && !clip.unreadable) {
        std::string why;
        if (std::optional<std::vector<int16_t>> samples = SoundStream::Decode(clip.path, format_, &why)) {
            clip.samples = std::move(*samples);
            clip.decoded = true;
        } else {
            Log::Error("Sound " + clip.path + " could not be decoded: " + why);
            clip.unreadable = true;
        }
    }
    return clip.decoded ? &clip.samples : nullptr;
}

int SdlAudioBackend::FreeChannel() {
    const int count = int(channels_.size());
    {
        DeviceLock lock(device_);
        for (int channel = 0; channel < count; ++channel)
            if (!channels_[size_t(channel)].playing) return channel;
    }
    if (count >= MAX_CHANNELS) return -1;
    DeviceLock lock(device_);
    channels_.resize(size_t(std::min(count * 2, MAX_CHANNELS)));
    return count;
}

double SdlAudioBackend::ElapsedSeconds(const Voice& voice, uint64_t nowMs) const {
    return double(nowMs - voice.startMs) / 1000;
}

bool SdlAudioBackend::Sound(VoiceId id, Voice& voice) {
    Clip& clip = clips_[voice.clip - 1];
    const double length = clip.seconds;
    double at = ElapsedSeconds(voice, SDL_GetTicks64());
    if (voice.loop && length > 0) at = std::fmod(at, length);
    if (!voice.loop && at >= length) return true;  // over already
    if (at < PICK_UP_FROM) at = 0;

    if (clip.loading == ClipLoading::Streamed) {
        // The file is opened and its first block read here rather than on the device's thread.
        std::string why;
        std::unique_ptr<SoundStream> source = SoundStream::Open(clip.path, format_, at, voice.loop, &why);
        if (!source) {
            Log::Error("Music " + clip.path + " could not be opened: " + why);
            return true;
        }
        {
            DeviceLock lock(device_);
            // The track before leaves the lock with the old source, and is closed outside it.
            std::swap(stream_.source, source);
            stream_.owner = id;
            stream_.gain = Applied(voice.gain);
            stream_.playing = true;
        }
        voice.onStream = true;
        streamOwner_ = id;
        return true;
    }

    const std::vector<int16_t>* samples = SamplesOf(clip);
    // A clip that cannot be decoded goes on silently on the clock (its error is logged once).
    if (!samples) return true;
    const int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("Every sound channel is busy; a sound was dropped");
        return false;
    }
    const size_t frames = samples->size() / size_t(format_.channels);
    size_t skip = std::min(frames, size_t(std::lround(at * format_.rate)));
    if (skip >= frames && voice.loop) skip = 0;
    DeviceLock lock(device_);
    channels_[size_t(channel)] = {
        id, samples->data(), frames, skip, voice.loop, skip < frames, Applied(voice.gain)};
    voice.channel = channel;
    return true;
}

bool SdlAudioBackend::Sounding(VoiceId id, const Voice& voice) const {
    DeviceLock lock(device_);
    if (voice.channel >= 0) {
        const Channel& channel = channels_[size_t(voice.channel)];
        return channel.owner == id && channel.playing;
    }
    return voice.onStream && stream_.owner == id && stream_.playing;
}

bool SdlAudioBackend::Alive(const Voice& voice, uint64_t nowMs) const {
    return voice.loop || ElapsedSeconds(voice, nowMs) < double(clips_[voice.clip - 1].seconds);
}

void SdlAudioBackend::Halt(Voice& voice) {
    std::unique_ptr<SoundStream> closed;
    {
        DeviceLock lock(device_);
        if (voice.channel >= 0) channels_[size_t(voice.channel)] = Channel{};
        if (voice.onStream) {
            closed = std::move(stream_.source);
            stream_ = Stream{};
        }
    }
    voice.channel = -1;
    voice.onStream = false;
}

void SdlAudioBackend::ForgetEnded() {
    std::erase_if(voices_, [this](const auto& entry) { return !IsPlaying(entry.first); });
}

VoiceId SdlAudioBackend::Play(ClipId clip, float gain, bool loop) {
    if (clip == 0 || clip > clips_.size()) return 0;
    ForgetEnded();
    const VoiceId id = nextVoice_++;
    Voice& voice = voices_[id];
    voice.clip = clip;
    voice.gain = gain;
    voice.loop = loop;
    voice.startMs = SDL_GetTicks64();
    if (clips_[clip - 1].loading == ClipLoading::Streamed) {
        // There is one music stream: the track before ends here, heard or not.
        if (auto it = voices_.find(streamOwner_); it != voices_.end() && it->first != id) {
            Halt(it->second);
            voices_.erase(it);
        }
        streamOwner_ = id;
    }
    const bool heard = Heard(gain);
    if (heard) lastHeardMs_ = voice.startMs;
    // A silent voice waits on the clock rather than opening a device for nothing.
    if ((heard ? EnsureOpen() : MixerOpen()) && !Sound(id, voice)) {
        voices_.erase(id);
        return 0;
    }
    return id;
}

void SdlAudioBackend::SetGain(VoiceId id, float gain) {
    auto it = voices_.find(id);
    if (it == voices_.end() || !IsPlaying(id)) return;
    Voice& voice = it->second;
    voice.gain = gain;
    const bool heard = Heard(gain);
    if (heard) lastHeardMs_ = SDL_GetTicks64();
    if (voice.channel >= 0) {
        DeviceLock lock(device_);
        channels_[size_t(voice.channel)].gain = Applied(gain);
    } else if (voice.onStream) {
        DeviceLock lock(device_);
        stream_.gain = Applied(gain);
    } else if (heard && EnsureOpen()) {
        Sound(id, voice);  // picked up where the clock says it is
    }
}

float SdlAudioBackend::Gain(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end() || !IsPlaying(id)) return 0;
    return Applied(it->second.gain);
}

void SdlAudioBackend::Stop(VoiceId id) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    if (Sounding(id, it->second)) Halt(it->second);
    voices_.erase(it);
}

bool SdlAudioBackend::IsPlaying(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end()) return false;
    const Voice& voice = it->second;
    const Clip& clip = clips_[voice.clip - 1];
    if (clip.loading == ClipLoading::Streamed && streamOwner_ != id) return false;
    if (voice.channel >= 0 || voice.onStream) return Sounding(id, voice);
    return Alive(voice, SDL_GetTicks64());
}

int SdlAudioBackend::ChannelOf(VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && Sounding(id, it->second) ? it->second.channel : -1;
}

double SdlAudioBackend::CloseWhenQuiet() {
    if (!device_) return FOREVER;
    ForgetEnded();
    const uint64_t now = SDL_GetTicks64();
    double heardFor = 0;  // seconds from now that what is heard goes on
    for (const auto& [id, voice] : voices_) {
        if (!Heard(voice.gain) || !Sounding(id, voice)) continue;
        if (voice.loop) return FOREVER;  // only the game stopping or muting it changes that
        const double left = double(clips_[voice.clip - 1].seconds) - ElapsedSeconds(voice, now);
        heardFor = std::max(heardFor, std::max(left, 0.001));
    }
    if (heardFor > 0) {
        lastHeardMs_ = now;
        return heardFor + idleCloseSeconds_;
    }
    const double quiet = double(now - lastHeardMs_) / 1000;
    if (quiet < idleCloseSeconds_) return idleCloseSeconds_ - quiet;
    CloseDevice();
    return FOREVER;
}

}  // namespace engine
