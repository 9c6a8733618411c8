#pragma once
// How long a sound file plays, read from its headers without decoding it: a clip's length is known
// the moment it loads, before any sound device is open, and a long track costs two small reads.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Seconds of a PCM WAV or an Ogg Vorbis file; nothing when the file is neither or is cut short.
std::optional<float> AudioFileLength(const std::string& path);

// The same from a file's bytes: its start (at least the headers) and its last bytes (where an Ogg
// stream's final page is). For WAV only the start is read.
std::optional<float> WavLength(std::string_view start);
std::optional<float> OggVorbisLength(std::string_view start, std::string_view end);

}  // namespace engine
