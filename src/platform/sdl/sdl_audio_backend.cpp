#include "platform/sdl/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/engine/log.h"

namespace engine {
namespace {

constexpr int FREQUENCY = 44100;
constexpr int OUTPUT_CHANNELS = 2;
constexpr int BUFFER_FRAMES = 1024;  // about 23 ms: short enough for button clicks to feel immediate

int ToMixVolume(float gain) {
    if (!(gain > 0)) return 0;  // also catches NaN
    return int(std::lround(std::min(gain, 1.f) * MIX_MAX_VOLUME));
}

std::string CurrentError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown reason";
}

// The length of a WAV file without a mixer, for the path where none could be opened at all.
float WavSeconds(const std::string& path) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes)) return 0;
    SDL_FreeWAV(data);
    int frame = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    return frame > 0 && spec.freq > 0 ? float(bytes / Uint32(frame)) / float(spec.freq) : 0;
}

}  // namespace

VoiceId SdlAudioBackend::MakeVoice(int channel, uint32_t generation) {
    return (generation << 8) | (uint32_t(channel) & 0xffu);
}
int SdlAudioBackend::ChannelOf(VoiceId voice) {
    return int(voice & 0xffu);
}
uint32_t SdlAudioBackend::GenerationOf(VoiceId voice) {
    return voice >> 8;
}

void SdlAudioBackend::ChunkFreer::operator()(Mix_Chunk* chunk) const {
    if (chunk) Mix_FreeChunk(chunk);
}

bool SdlAudioBackend::OpenMixer(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = CurrentError();
        return false;
    }
    subsystemStarted_ = true;
    if (Mix_OpenAudioDevice(FREQUENCY, MIX_DEFAULT_FORMAT, OUTPUT_CHANNELS, BUFFER_FRAMES, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        *why = CurrentError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        return false;
    }
    mixerOpen_ = true;
    return true;
}

SdlAudioBackend::SdlAudioBackend(bool fallBackToSilentDriver) {
    std::string why;
    if (OpenMixer(&why)) {
        const char* driver = SDL_GetCurrentAudioDriver();
        audible_ = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "disk") != 0;
    } else {
        Log::Warning("The game runs without sound: no audio device could be opened (" + why + ")");
        // SDL's dummy driver consumes sound in real time and plays nothing, so clips, lengths and
        // voices keep behaving as they would with a device.
        if (fallBackToSilentDriver) {
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            std::string ignored;
            OpenMixer(&ignored);
            // Only this start-up is pinned to it; the next one tries the real device again.
#if SDL_VERSION_ATLEAST(2, 24, 0)
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
#endif
        }
    }
    if (!mixerOpen_) return;

    // Ogg Vorbis clips need the decoder started; WAV needs nothing. A failure shows when a clip loads.
    Mix_Init(MIX_INIT_OGG);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency;
    bytesPerFrame_ = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    Mix_AllocateChannels(CHANNELS);
    generations_.assign(CHANNELS, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
    if (mixerOpen_) {
        Mix_HaltChannel(-1);
        clips_.clear();
        Mix_CloseAudio();
    }
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ClipId SdlAudioBackend::LoadClip(const std::string& path) {
    if (auto it = clipsByPath_.find(path); it != clipsByPath_.end()) return it->second;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::Error("Sound " + path + " could not be loaded: no such file");
        return 0;
    }
    Clip clip;
    if (mixerOpen_) {
        // Mix_LoadWAV reads WAV and Ogg Vorbis alike and converts them to the device's format.
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            Log::Error("Sound " + path + " could not be loaded: " + Mix_GetError());
            return 0;
        }
        clip.seconds = bytesPerFrame_ > 0 && frequency_ > 0
                           ? float(chunk->alen / Uint32(bytesPerFrame_)) / float(frequency_)
                           : 0;
        clip.chunk.reset(chunk);
    } else {
        clip.seconds = WavSeconds(path);
    }
    clips_.push_back(std::move(clip));
    ClipId id = ClipId(clips_.size());
    clipsByPath_.emplace(path, id);
    return id;
}

float SdlAudioBackend::ClipLength(ClipId clip) const {
    if (clip == 0 || clip > clips_.size()) return 0;
    return clips_[clip - 1].seconds;
}

int SdlAudioBackend::FreeChannel() {
    int count = int(generations_.size());
    for (int channel = 0; channel < count; ++channel)
        if (!Mix_Playing(channel)) return channel;
    if (count >= MAX_CHANNELS) return -1;
    int grown = std::min(count * 2, MAX_CHANNELS);
    Mix_AllocateChannels(grown);
    generations_.resize(size_t(grown), 0);
    return count;
}

VoiceId SdlAudioBackend::Play(ClipId clip, float gain, bool loop) {
    if (clip == 0 || clip > clips_.size()) return 0;
    if (!mixerOpen_) {
        VoiceId voice = nextSilentVoice_++;
        // Nothing is heard; a looping voice still reads as playing until it is stopped.
        if (loop) silentVoices_[voice] = SilentVoice{true};
        return voice;
    }
    int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("Every sound channel is busy; a sound was dropped");
        return 0;
    }
    // The volume is set before the channel starts so not even the first samples play too loud.
    Mix_Volume(channel, ToMixVolume(gain));
    if (Mix_PlayChannel(channel, clips_[clip - 1].chunk.get(), loop ? -1 : 0) < 0) {
        Log::Error(std::string("Sound could not be played: ") + Mix_GetError());
        return 0;
    }
    uint32_t& generation = generations_[size_t(channel)];
    generation = (generation + 1) & 0xffffffu;
    if (generation == 0) generation = 1;
    return MakeVoice(channel, generation);
}

int SdlAudioBackend::LiveChannel(VoiceId voice) const {
    if (voice == 0 || !mixerOpen_) return -1;
    int channel = ChannelOf(voice);
    if (channel >= int(generations_.size()) || generations_[size_t(channel)] != GenerationOf(voice))
        return -1;
    return channel;
}

void SdlAudioBackend::SetGain(VoiceId voice, float gain) {
    int channel = LiveChannel(voice);
    if (channel >= 0) Mix_Volume(channel, ToMixVolume(gain));
}

float SdlAudioBackend::Gain(VoiceId voice) const {
    int channel = LiveChannel(voice);
    if (channel < 0 || !Mix_Playing(channel)) return 0;
    return float(Mix_Volume(channel, -1)) / float(MIX_MAX_VOLUME);
}

void SdlAudioBackend::Stop(VoiceId voice) {
    if (!mixerOpen_) {
        silentVoices_.erase(voice);
        return;
    }
    int channel = LiveChannel(voice);
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
    if (!mixerOpen_) return silentVoices_.count(voice) > 0;
    int channel = LiveChannel(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace engine
