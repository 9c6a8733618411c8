/*
 * Resolves an asset path and has the running engine's audio backend load it. Every failure returns
 * a clip with id 0 that still carries its path and loading mode.
 */
#include "platform/engine/audio/audio_clip.h"

#include <filesystem>

#include "platform/engine/files/resources.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/log.h"

namespace engine {

AudioClip AudioClip::Load(const std::string& relativePath, ClipLoading loading) {
    const std::string path = Resources::PathOf(relativePath);
    Engine* engine = Engine::CurrentOrNull();
    AudioBackend* audio = engine ? engine->audio() : nullptr;
    if (!audio) return AudioClip(0, path, 0, loading);
    std::error_code ec;
    // With the error code, a failed lookup counts as no file instead of throwing. The backend is
    // asked only when no regular file is found.
    if (!std::filesystem::is_regular_file(path, ec) && !audio->FetchesClip(path, loading)) {
        Log::Error("Audio clip " + relativePath + " not found (looked for " + path + ")");
        return AudioClip(0, path, 0, loading);
    }
    const ClipId id = audio->LoadClip(path, loading);
    if (id == 0) {
        Log::Error("Audio clip " + path + " cannot be read");
        return AudioClip(0, path, 0, loading);
    }
    return AudioClip(id, path, audio->ClipLength(id), loading);
}

}  // namespace engine
