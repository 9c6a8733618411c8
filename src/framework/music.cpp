#include "framework/music.h"

#include "framework/c_prefs.h"
#include "platform/engine/objects/statics.h"

namespace hexfill {
namespace {

constexpr const char* MUSIC_ENABLED_KEY = "music_enabled";

}  // namespace

bool Music::IsEnabled() {
    return CPrefs::GetBool(MUSIC_ENABLED_KEY, true);
}

void Music::SetEnabled(bool enabled, bool updateMusic) {
    CPrefs::SetBool(MUSIC_ENABLED_KEY, enabled);
    onSwitchChanged().Invoke();
    if (!updateMusic) return;
    Music* live = Live();
    if (!live || !live->audioSource) return;
    if (!enabled)
        live->audioSource->Stop();
    else
        live->Play();
}

engine::ListenerList<>& Music::onSwitchChanged() {
    static engine::Resettable<engine::ListenerList<>> list{engine::ListenerList<>{"Music.onSwitchChanged"}};
    return list.value;
}

void Music::Play(Type type) {
    if (type == Type::None) return;
    if (type == currentType_ && audioSource && audioSource->isPlaying()) return;
    // Two fades at once would take the volume down twice as fast and start the track twice.
    StopRoutine(change_);
    change_ = StartRoutine(ChangeTrack(type));
}

void Music::Stop() {
    if (audioSource) audioSource->Stop();
}

engine::Routine Music::ChangeTrack(Type type) {
    while (audioSource && audioSource->volume() >= FADE_FLOOR) {
        audioSource->SetVolume(audioSource->volume() - FADE_STEP);
        co_await engine::Wait::Seconds(FADE_INTERVAL);
    }
    // The switch happens even with music off, so turning it on later starts the right track.
    currentType_ = type;
    if (!audioSource) co_return;
    audioSource->Stop();
    audioSource->clip = musicClips.at(static_cast<size_t>(type));
    if (IsEnabled()) audioSource->Play();
    audioSource->SetVolume(1.0f);
}

}  // namespace hexfill
