/*
 * Simulates a mixer by arithmetic alone: a clip id is its one-based place in clips_, and whether a
 * voice is heard follows from now_ and its start time. Play makes voices, Stop only marks them,
 * and the next Play of a valid clip sweeps out those that have ended.
 */
#include "platform/headless/headless_audio.h"

#include <fstream>
#include <map>

#include "platform/engine/audio/audio_file_length.h"

namespace engine {

ClipId HeadlessAudio::LoadClip(const std::string& path, ClipLoading loading) {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return 0;
    // A length that cannot be read becomes 0, so an unlooped voice of that clip is over at once.
    clips_.push_back({path, AudioFileLength(path).value_or(0.0f), loading});
    return ClipId(clips_.size());
}

float HeadlessAudio::ClipLength(ClipId clip) const {
    return clip >= 1 && clip <= clips_.size() ? clips_[clip - 1].length : 0;
}

VoiceId HeadlessAudio::Play(ClipId clip, float gain, bool loop) {
    if (clip < 1 || clip > clips_.size()) return 0;
    std::erase_if(voices_, [this](const auto& voice) { return !IsPlaying(voice.first); });
    const VoiceId id = nextVoice_++;
    const ClipLoading loading = clips_[clip - 1].loading;
    if (loading == ClipLoading::Streamed) {
        // stream_ may be 0 or name a voice already swept out; Stop ignores ids it does not find.
        Stop(stream_);
        stream_ = id;
    }
    voices_[id] = {clip, gain, loop, now_};
    if (recordPlays_) plays_.push_back({clip, clips_[clip - 1].path, gain, loop, loading});
    return id;
}

void HeadlessAudio::SetGain(VoiceId voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

void HeadlessAudio::Stop(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.stopped = true;
}

bool HeadlessAudio::IsPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.stopped) return false;
    if (it->second.loop) return true;
    // A 2 second clip started at 10 plays while now_ is below 12.
    return now_ - it->second.start < double(ClipLength(it->second.clip));
}

float HeadlessAudio::GainOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second.gain;
}

}  // namespace engine
