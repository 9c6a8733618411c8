/*
 * Plays clips through the current engine's audio backend, which is looked up afresh on each call;
 * without one, nothing sounds. The source keeps only voice ids: one for the main voice, where 0
 * means none, and a list for one-shots. Volume and mute changes are pushed to the main voice,
 * while one-shots get their gain once, at the start.
 */
#include "platform/engine/audio/audio_source.h"

#include <algorithm>

#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"

namespace engine {
namespace {

AudioBackend* Backend() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->audio() : nullptr;
}

}  // namespace

// Has a floor but no ceiling: volume 1 with scale 2 gives 2, and a negative scale gives 0.
float AudioSource::Gain(float scale) const {
    return mute_ ? 0.0f : std::max(0.0f, volume_ * scale);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    ApplyGains();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyGains();
}

void AudioSource::ApplyGains() {
    AudioBackend* audio = Backend();
    if (!audio) return;
    if (main_) audio->SetGain(main_, Gain(1));
}

// Without a backend the whole list is dropped, since none of its voices can be asked about.
void AudioSource::ForgetEndedOneShots() {
    AudioBackend* audio = Backend();
    std::erase_if(oneShots_, [audio](const OneShot& s) { return !audio || !audio->IsPlaying(s.voice); });
}

void AudioSource::Play() {
    AudioBackend* audio = Backend();
    if (!audio) return;
    if (!isActiveAndEnabled()) {
        // The voice would outlive the source's own rule that it is silent while disabled.
        Log::Warning("AudioSource on " + (object() ? object()->name : std::string("?")) +
                     " is disabled and cannot play");
        return;
    }
    // The old voice is stopped even when the clip is empty, so playing an empty clip silences the
    // main voice and leaves its id at 0.
    if (main_) audio->Stop(main_);
    main_ = clip ? audio->Play(clip.id(), Gain(1), loop) : 0;
}

void AudioSource::Stop() {
    AudioBackend* audio = Backend();
    if (!audio) return;
    if (main_) audio->Stop(main_);
    main_ = 0;
    for (const OneShot& shot : oneShots_) audio->Stop(shot.voice);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    AudioBackend* audio = Backend();
    return audio && main_ && audio->IsPlaying(main_);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    AudioBackend* audio = Backend();
    if (!audio || !oneShot) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on " + (object() ? object()->name : std::string("?")) +
                     " is disabled and cannot play");
        return;
    }
    // Pruning before each addition keeps ended voices from piling up in the list.
    ForgetEndedOneShots();
    // A voice id of 0 means nothing started, so it is not recorded.
    if (const VoiceId voice = audio->Play(oneShot.id(), Gain(volumeScale), false))
        oneShots_.push_back({voice, volumeScale});
}

std::vector<VoiceId> AudioSource::LiveVoices() const {
    std::vector<VoiceId> out;
    AudioBackend* audio = Backend();
    if (!audio) return out;
    if (main_ && audio->IsPlaying(main_)) out.push_back(main_);
    for (const OneShot& shot : oneShots_)
        if (audio->IsPlaying(shot.voice)) out.push_back(shot.voice);
    return out;
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace engine
