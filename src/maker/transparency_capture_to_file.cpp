#include "maker/transparency_capture_to_file.h"

#include <filesystem>
#include <optional>

#include "maker/transparency_capture.h"
#include "platform/engine/drawing/screen_capture.h"
#include "platform/engine/files/atomic_file.h"
#include "platform/engine/input/input.h"
#include "platform/engine/objects/log.h"

namespace hexfill {

namespace fs = std::filesystem;

namespace {

// Whether something has the name, a link to nowhere included; a name that cannot be looked at counts
// as free, so that the write tries it and says why it failed.
bool Taken(const fs::path& name) {
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(name, ec).type();
    return type != fs::file_type::not_found && type != fs::file_type::none;
}

}  // namespace

void TransparencyCaptureToFile::Update() {
    if (engine::Input::GetKeyDown(captureHotkey)) Capture();
}

void TransparencyCaptureToFile::Capture() {
    StartRoutine(CaptureAtEndOfFrame());
}

engine::Routine TransparencyCaptureToFile::CaptureAtEndOfFrame() {
    co_await engine::Wait::EndOfFrame();  // everything of this frame has been drawn
    WriteNext();
}

void TransparencyCaptureToFile::WriteNext() {
    ++captureCount;
    const std::optional<TransparencyCapture::Picture> picture = TransparencyCapture::captureScreenshot();
    if (!picture) {
        engine::Log::Error("No screenshot: the screen cannot be read back here");
        return;
    }
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    const engine::FileFiller png = [&picture](const std::string& temporary, std::string* why) {
        return engine::ScreenCapture::WritePng(*picture, temporary, why);
    };
    // A picture never replaces a file that is there: a taken number is passed over, and the name is
    // claimed in a step that fails rather than replace a file that came meanwhile.
    engine::AtomicWriteOptions keepWhatIsThere;
    keepWhatIsThere.replace = false;
    for (;; ++captureCount) {
        const fs::path name = dir / ("Screenshot" + std::to_string(captureCount) + ".png");
        if (Taken(name)) continue;
        std::string why;
        if (engine::WriteFileAtomically(name.string(), png, &why, keepWhatIsThere)) {
            lastWritten_ = name.string();
            engine::Log::Info("Screenshot written to " + lastWritten_);
            return;
        }
        if (!Taken(name)) {
            engine::Log::Error("No screenshot: " + name.string() + " cannot be written: " + why);
            return;
        }
    }
}

}  // namespace hexfill
