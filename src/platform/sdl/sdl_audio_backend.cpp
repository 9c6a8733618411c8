#include "platform/sdl/sdl_audio_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/engine/audio/audio_file_length.h"
#include "platform/engine/files/shared_library.h"
#include "platform/engine/objects/log.h"

#ifndef HEXFILL_MIXER_LIBRARY
#define HEXFILL_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace engine {
namespace {

constexpr int FREQUENCY = 44100;
constexpr int OUTPUT_CHANNELS = 2;
constexpr int BUFFER_FRAMES = 1024;  // about 23 ms: short enough for button clicks to feel immediate
// A voice picked up this close to its start simply starts from the beginning.
constexpr double PICK_UP_FROM = 0.02;

// SDL_mixer and its codecs (FLAC, MP3, Opus, MIDI synthesis and the libraries they bring, some
// thirty) are loaded when the device first opens, not with the game: the first frame needs none.
struct Mixer {
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_Init) Init;
    decltype(&Mix_LoadMUS) LoadMUS;
    decltype(&Mix_LoadWAV) LoadWAV;
    decltype(&Mix_OpenAudioDevice) OpenAudioDevice;
    decltype(&Mix_PlayChannel) PlayChannel;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_PlayingMusic) PlayingMusic;
    decltype(&Mix_QuerySpec) QuerySpec;
    decltype(&Mix_QuickLoad_RAW) QuickLoad_RAW;
    decltype(&Mix_SetMusicPosition) SetMusicPosition;
    decltype(&Mix_Volume) Volume;
    decltype(&Mix_VolumeMusic) VolumeMusic;
};

const Mixer* loadedMixer = nullptr;

// The mixer once loaded, or null (with the reason in *why) when it cannot be.
const Mixer* LoadMixer(std::string* why) {
    auto take = [](SharedLibrary& library, Mixer& mixer) {
        library.Take(mixer.AllocateChannels, "Mix_AllocateChannels");
        library.Take(mixer.CloseAudio, "Mix_CloseAudio");
        library.Take(mixer.FreeChunk, "Mix_FreeChunk");
        library.Take(mixer.FreeMusic, "Mix_FreeMusic");
        library.Take(mixer.HaltChannel, "Mix_HaltChannel");
        library.Take(mixer.HaltMusic, "Mix_HaltMusic");
        library.Take(mixer.Init, "Mix_Init");
        library.Take(mixer.LoadMUS, "Mix_LoadMUS");
        library.Take(mixer.LoadWAV, "Mix_LoadWAV");
        library.Take(mixer.OpenAudioDevice, "Mix_OpenAudioDevice");
        library.Take(mixer.PlayChannel, "Mix_PlayChannel");
        library.Take(mixer.PlayMusic, "Mix_PlayMusic");
        library.Take(mixer.Playing, "Mix_Playing");
        library.Take(mixer.PlayingMusic, "Mix_PlayingMusic");
        library.Take(mixer.QuerySpec, "Mix_QuerySpec");
        library.Take(mixer.QuickLoad_RAW, "Mix_QuickLoad_RAW");
        library.Take(mixer.SetMusicPosition, "Mix_SetMusicPosition");
        library.Take(mixer.Volume, "Mix_Volume");
        library.Take(mixer.VolumeMusic, "Mix_VolumeMusic");
        // Set once, before anyone can open the device and call M().
        if (library.ok()) loadedMixer = &mixer;
        return std::string();
    };
    return SharedLibrary::LoadOnce<Mixer>(HEXFILL_MIXER_LIBRARY, why, take);
}

// Only called while the mixer is open, which it never is without the library.
const Mixer& M() {
    return *loadedMixer;
}

int ToMixVolume(float gain) {
    if (!(gain > 0)) return 0;  // also catches NaN
    return int(std::lround(std::min(gain, 1.f) * MIX_MAX_VOLUME));
}

std::string CurrentError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "unknown reason";
}

}  // namespace

void SdlAudioBackend::ChunkFreer::operator()(Mix_Chunk* chunk) const {
    if (chunk) M().FreeChunk(chunk);
}

void SdlAudioBackend::MusicFreer::operator()(Mix_Music* music) const {
    if (music) M().FreeMusic(music);
}

SdlAudioBackend::SdlAudioBackend(bool fallBackToSilentDriver, double idleCloseSeconds)
    : fallBack_(fallBackToSilentDriver), idleCloseSeconds_(idleCloseSeconds) {}

SdlAudioBackend::~SdlAudioBackend() {
    CloseMixer();
}

bool SdlAudioBackend::OpenMixer(std::string* why) {
    if (!LoadMixer(why)) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *why = CurrentError();
        return false;
    }
    subsystemStarted_ = true;
    if (M().OpenAudioDevice(FREQUENCY, MIX_DEFAULT_FORMAT, OUTPUT_CHANNELS, BUFFER_FRAMES, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        *why = CurrentError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        return false;
    }
    mixerOpen_ = true;
    return true;
}

bool SdlAudioBackend::EnsureOpen() {
    if (mixerOpen_) return true;
    if (openFailed_) return false;
    std::string why;
    if (OpenMixer(&why)) {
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
            OpenMixer(&ignored);
            // Only this opening is pinned to it; the next one tries the real device again.
#if SDL_VERSION_ATLEAST(2, 24, 0)
            SDL_ResetHint(SDL_HINT_AUDIODRIVER);
#endif
        }
        audible_ = false;
    }
    if (!mixerOpen_) {
        openFailed_ = true;
        return false;
    }
    // Ogg Vorbis needs its decoder started; WAV needs nothing. A failure shows when a clip plays.
    M().Init(MIX_INIT_OGG);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    M().QuerySpec(&frequency, &format, &channels);
    frequency_ = frequency;
    bytesPerFrame_ = int(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    channelOwners_.assign(std::max<size_t>(CHANNELS, channelOwners_.size()), 0);
    M().AllocateChannels(int(channelOwners_.size()));
    lastHeardMs_ = SDL_GetTicks64();
    return true;
}

void SdlAudioBackend::CloseMixer() {
    if (mixerOpen_) {
        // Every voice goes back on the clock; it is silent, or the device would not be closing.
        M().HaltChannel(-1);
        M().HaltMusic();
        for (auto& [id, voice] : voices_) {
            voice.channel = -1;
            voice.onStream = false;
            voice.partChunk.reset();
            voice.partSamples.clear();
        }
        std::fill(channelOwners_.begin(), channelOwners_.end(), 0);
        // Decoded clips are in the format of this device, and are decoded again for the next one:
        // a few small effects, and while the device is closed their memory is free.
        for (Clip& clip : clips_) clip.chunk.reset();
        music_.reset();
        musicClip_ = 0;
        M().CloseAudio();
        mixerOpen_ = false;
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

Mix_Chunk* SdlAudioBackend::ChunkOf(Clip& clip) {
    if (!clip.chunk && !clip.unreadable) {
        // Mix_LoadWAV reads WAV and Ogg Vorbis alike and converts them to the device's format.
        clip.chunk.reset(M().LoadWAV(clip.path.c_str()));
        if (!clip.chunk) {
            Log::Error("Sound " + clip.path + " could not be decoded: " + Mix_GetError());
            clip.unreadable = true;
        }
    }
    return clip.chunk.get();
}

Mix_Music* SdlAudioBackend::MusicOf(const Clip& clip) {
    const ClipId id = ClipId(&clip - clips_.data() + 1);
    if (musicClip_ != id) {
        M().HaltMusic();
        music_.reset(M().LoadMUS(clip.path.c_str()));
        musicClip_ = music_ ? id : 0;
        if (!music_) Log::Error("Music " + clip.path + " could not be opened: " + Mix_GetError());
    }
    return music_.get();
}

int SdlAudioBackend::FreeChannel() {
    const int count = int(channelOwners_.size());
    for (int channel = 0; channel < count; ++channel)
        if (!M().Playing(channel)) return channel;
    if (count >= MAX_CHANNELS) return -1;
    const int grown = std::min(count * 2, MAX_CHANNELS);
    M().AllocateChannels(grown);
    channelOwners_.resize(size_t(grown), 0);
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
        Mix_Music* music = MusicOf(clip);
        if (!music) return true;
        // The volume is set before the stream starts so not even the first samples play too loud.
        M().VolumeMusic(ToMixVolume(voice.gain));
        if (M().PlayMusic(music, voice.loop ? -1 : 1) != 0) {
            Log::Error(std::string("Music could not be played: ") + Mix_GetError());
            return true;
        }
        if (at > 0) M().SetMusicPosition(at);
        voice.onStream = true;
        streamOwner_ = id;
        return true;
    }

    Mix_Chunk* whole = ChunkOf(clip);
    // A clip that cannot be decoded goes on silently on the clock (its error is logged once).
    if (!whole || bytesPerFrame_ <= 0) return true;
    const int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("Every sound channel is busy; a sound was dropped");
        return false;
    }
    Mix_Chunk* chunk = whole;
    const Uint32 frames = whole->alen / Uint32(bytesPerFrame_);
    const Uint32 skip = std::min(frames, Uint32(std::lround(at * frequency_)));
    if (skip > 0 && skip < frames) {
        const Uint32 offset = skip * Uint32(bytesPerFrame_);
        Uint8* samples = whole->abuf + offset;
        Uint32 bytes = whole->alen - offset;
        if (voice.loop) {
            // The loop turned round, so every pass after this one is the whole clip again.
            voice.partSamples.assign(samples, whole->abuf + whole->alen);
            voice.partSamples.insert(voice.partSamples.end(), whole->abuf, samples);
            samples = voice.partSamples.data();
            bytes = whole->alen;
        }
        voice.partChunk.reset(M().QuickLoad_RAW(samples, bytes));
        if (voice.partChunk) {
            voice.partChunk->volume = whole->volume;
            chunk = voice.partChunk.get();
        }
    }
    M().Volume(channel, ToMixVolume(voice.gain));
    if (M().PlayChannel(channel, chunk, voice.loop ? -1 : 0) < 0) {
        Log::Error(std::string("Sound could not be played: ") + Mix_GetError());
        return true;
    }
    channelOwners_[size_t(channel)] = id;
    voice.channel = channel;
    return true;
}

bool SdlAudioBackend::Sounding(VoiceId id, const Voice& voice) const {
    if (voice.channel >= 0)
        return channelOwners_[size_t(voice.channel)] == id && M().Playing(voice.channel) != 0;
    return voice.onStream && streamOwner_ == id && M().PlayingMusic() != 0;
}

bool SdlAudioBackend::Alive(const Voice& voice, uint64_t nowMs) const {
    return voice.loop || ElapsedSeconds(voice, nowMs) < double(clips_[voice.clip - 1].seconds);
}

void SdlAudioBackend::Halt(Voice& voice) {
    if (voice.channel >= 0) {
        M().HaltChannel(voice.channel);
        channelOwners_[size_t(voice.channel)] = 0;
    }
    if (voice.onStream) M().HaltMusic();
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
        // The mixer has one music stream: the track before ends here, heard or not.
        if (auto it = voices_.find(streamOwner_); it != voices_.end() && it->first != id) {
            Halt(it->second);
            voices_.erase(it);
        }
        streamOwner_ = id;
    }
    const bool heard = ToMixVolume(gain) > 0;
    if (heard) lastHeardMs_ = voice.startMs;
    // A silent voice waits on the clock rather than opening a device for nothing.
    if ((heard ? EnsureOpen() : mixerOpen_) && !Sound(id, voice)) {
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
    const bool heard = ToMixVolume(gain) > 0;
    if (heard) lastHeardMs_ = SDL_GetTicks64();
    if (voice.channel >= 0)
        M().Volume(voice.channel, ToMixVolume(gain));
    else if (voice.onStream)
        M().VolumeMusic(ToMixVolume(gain));
    else if (heard && EnsureOpen())
        Sound(id, voice);  // picked up where the clock says it is
}

float SdlAudioBackend::Gain(VoiceId id) const {
    auto it = voices_.find(id);
    if (it == voices_.end() || !IsPlaying(id)) return 0;
    const Voice& voice = it->second;
    int volume = ToMixVolume(voice.gain);
    if (voice.channel >= 0)
        volume = M().Volume(voice.channel, -1);
    else if (voice.onStream)
        volume = M().VolumeMusic(-1);
    return float(volume) / float(MIX_MAX_VOLUME);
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
    if (!mixerOpen_) return FOREVER;
    ForgetEnded();
    const uint64_t now = SDL_GetTicks64();
    double heardFor = 0;  // seconds from now that what is heard goes on
    for (const auto& [id, voice] : voices_) {
        if (ToMixVolume(voice.gain) == 0 || !Sounding(id, voice)) continue;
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
    CloseMixer();
    return FOREVER;
}

}  // namespace engine
