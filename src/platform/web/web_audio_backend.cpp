/*
 * Maps the engine's clips and voices onto the hexfill_audio_* functions, which do the actual
 * playing. Kept here are only each clip's length and loading kind, and the voice of the current
 * streamed clip. LoadClip hands out ids that ClipLength and Play turn back into an index, so clips
 * are appended and not removed. Zero means no clip or no voice, and the calls that take an id
 * ignore it.
 */
#include "platform/web/web_audio_backend.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/engine/audio/audio_file_length.h"
#include "platform/engine/objects/log.h"

extern "C" {
int hexfill_audio_load(int id, const unsigned char* bytes, int length);
int hexfill_audio_fetch(int id, const char* url);
int hexfill_audio_play(int id, float gain, int loop);
void hexfill_audio_set_gain(int voice, float gain);
void hexfill_audio_stop(int voice);
int hexfill_audio_is_playing(int voice);
void hexfill_audio_resume();
void hexfill_audio_background(int hidden);
}

namespace engine {
namespace {

// The address, beside the page, of a clip that is fetched: "/x/sounds/music_main.wav" is
// "music_main.ogg".
std::string FetchedClipUrl(const std::string& path) {
    return std::filesystem::path(path).stem().string() + ".ogg";
}

}  // namespace

bool WebAudioBackend::FetchesClip(const std::string& path, ClipLoading loading) const {
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing; it then counts as absent, so
    // the clip is fetched.
    return loading == ClipLoading::Streamed && !std::filesystem::exists(path, ec);
}

ClipId WebAudioBackend::LoadClip(const std::string& path, ClipLoading loading) {
    if (FetchesClip(path, loading)) {
        // Its length is known once the browser has decoded it; nothing asks for a track's length.
        const ClipId id = ClipId(clips_.size() + 1);
        // The entry is appended only after success, so a failed load uses up no id and clips_
        // stays in step with them.
        if (!hexfill_audio_fetch(int(id), FetchedClipUrl(path).c_str())) return 0;
        clips_.push_back(Clip{0.f, loading});
        return id;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return 0;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The length comes from the file's header, so it is known before the browser has decoded it.
    const std::string_view view(bytes);
    std::optional<float> length = WavLength(view);
    // The second view is the last 65536 bytes: for 100000 bytes it starts at 34464, and a shorter
    // file is passed whole.
    if (!length) length = OggVorbisLength(view, view.substr(view.size() > 65536 ? view.size() - 65536 : 0));
    if (!length) {
        Log::Warning("Sound " + path + " is neither a WAV nor an Ogg Vorbis file");
        return 0;
    }
    const ClipId id = ClipId(clips_.size() + 1);
    // The pointer is good only during this call, since bytes is freed on return.
    if (!hexfill_audio_load(int(id), reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size())))
        return 0;
    clips_.push_back(Clip{*length, loading});
    return id;
}

float WebAudioBackend::ClipLength(ClipId clip) const {
    return clip >= 1 && clip <= clips_.size() ? clips_[clip - 1].length : 0.f;
}

VoiceId WebAudioBackend::Play(ClipId clip, float gain, bool loop) {
    if (clip < 1 || clip > clips_.size()) return 0;
    const bool streamed = clips_[clip - 1].loading == ClipLoading::Streamed;
    // The old track stops before the new one starts, so two never overlap; Stop also clears
    // stream_.
    if (streamed && stream_) Stop(stream_);
    const VoiceId voice = VoiceId(hexfill_audio_play(int(clip), gain, loop ? 1 : 0));
    if (streamed) stream_ = voice;
    return voice;
}

void WebAudioBackend::SetGain(VoiceId voice, float gain) {
    if (voice) hexfill_audio_set_gain(int(voice), gain);
}

void WebAudioBackend::Stop(VoiceId voice) {
    if (!voice) return;
    hexfill_audio_stop(int(voice));
    if (voice == stream_) stream_ = 0;
}

bool WebAudioBackend::IsPlaying(VoiceId voice) const {
    return voice && hexfill_audio_is_playing(int(voice)) != 0;
}

void WebAudioBackend::Resume() {
    hexfill_audio_resume();
}

void WebAudioBackend::SetBackground(bool hidden) {
    hexfill_audio_background(hidden ? 1 : 0);
}

}  // namespace engine
