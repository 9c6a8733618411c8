/*
 * Sends one-shots to a shared audio source and keeps its mute flag in step with the stored switch.
 * SetEnabled writes the store first, because UpdateSetting reads the switch back from there; Start
 * makes the same match for a new player.
 */
#include "framework/sound.h"

#include "framework/c_prefs.h"
#include "platform/engine/objects/statics.h"

namespace hexfill {
namespace {

constexpr const char* SOUND_ENABLED_KEY = "sound_enabled";

}  // namespace

bool Sound::IsEnabled() {
    return CPrefs::GetBool(SOUND_ENABLED_KEY, true);
}

void Sound::SetEnabled(bool enabled) {
    CPrefs::SetBool(SOUND_ENABLED_KEY, enabled);
    if (Sound* live = Live()) live->UpdateSetting();
    onSwitchChanged().Invoke();
}

engine::ListenerList<>& Sound::onSwitchChanged() {
    static engine::Resettable<engine::ListenerList<>> list{engine::ListenerList<>{"Sound.onSwitchChanged"}};
    return list.value;
}

void Sound::Start() {
    UpdateSetting();
}

void Sound::UpdateSetting() {
    if (audioSource) audioSource->SetMute(IsMuted());
}

void Sound::Play(const engine::AudioClip& clip) {
    if (audioSource) audioSource->PlayOneShot(clip, 1.0f);
}

void Sound::Play(engine::AudioSource* source) {
    // UpdateSetting mutes only audioSource, so for any other source the switch is checked here.
    if (source && IsEnabled()) source->Play();
}

void Sound::Play(Others type, float volume) {
    if (!audioSource) return;
    audioSource->SetVolume(volume);
    // at() throws std::out_of_range when the list has no clip for this type.
    audioSource->PlayOneShot(otherClips.at(static_cast<size_t>(type)), 1.0f);
}

void Sound::PlayButton(Button type) {
    if (audioSource) audioSource->PlayOneShot(buttonClips.at(static_cast<size_t>(type)), 1.0f);
}

}  // namespace hexfill
