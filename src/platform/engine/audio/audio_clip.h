#pragma once
// A sound loaded by the audio backend: what a source plays. A clip is a small value; copies name the
// same loaded sound. An empty clip (no file, or no audio backend) plays nothing.
#include <string>
#include <utility>

#include "platform/engine/objects/backend.h"

namespace engine {

class AudioClip {
  public:
    AudioClip() = default;
    AudioClip(ClipId id, std::string path, float length, ClipLoading loading = ClipLoading::Decoded)
        : id_(id), path_(std::move(path)), length_(length), loading_(loading) {}

    // Loads a clip from assets/ (or the generated assets) through the running engine's audio backend.
    // A file that is missing (and that the backend does not fetch itself) or cannot be read logs
    // one error and gives an empty clip; without an audio backend the clip is empty too, quietly,
    // since there is nothing to play it on anyway.
    // Music is loaded Streamed (see ClipLoading): a long track then costs no memory to speak of.
    static AudioClip Load(const std::string& relativePath, ClipLoading loading = ClipLoading::Decoded);

    ClipId id() const { return id_; }
    const std::string& path() const { return path_; }
    float length() const { return length_; }  // seconds
    ClipLoading loading() const { return loading_; }
    bool empty() const { return id_ == 0; }
    explicit operator bool() const { return id_ != 0; }

    friend bool operator==(const AudioClip& a, const AudioClip& b) {
        return a.id_ == b.id_ && a.path_ == b.path_;
    }

  private:
    ClipId id_ = 0;
    std::string path_;
    float length_ = 0;
    ClipLoading loading_ = ClipLoading::Decoded;
};

}  // namespace engine
