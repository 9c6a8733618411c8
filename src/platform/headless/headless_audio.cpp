#include "platform/headless/headless_audio.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

// The length of a PCM WAV file from its header; 0 when it is not one.
float WavLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char riff[12];
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return 0;
    uint32_t byteRate = 0;
    for (;;) {
        char id[4];
        uint32_t size = 0;
        if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) return 0;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return 0;
            std::memcpy(&byteRate, fmt + 8, 4);
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(id, "data", 4) == 0) {
            return byteRate ? float(size) / float(byteRate) : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
}

}  // namespace

ClipId HeadlessAudio::LoadClip(const std::string& path) {
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return 0;
    clips_.push_back({path, WavLength(path)});
    return ClipId(clips_.size());
}

float HeadlessAudio::ClipLength(ClipId clip) const {
    return clip >= 1 && clip <= clips_.size() ? clips_[clip - 1].length : 0;
}

VoiceId HeadlessAudio::Play(ClipId clip, float gain, bool loop) {
    if (clip < 1 || clip > clips_.size()) return 0;
    const VoiceId id = nextVoice_++;
    voices_[id] = {clip, gain, loop, now_};
    plays_.push_back({clip, clips_[clip - 1].path, gain, loop});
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
    return now_ - it->second.start < double(ClipLength(it->second.clip));
}

float HeadlessAudio::GainOf(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0 : it->second.gain;
}

}  // namespace engine
