#include "maker/transparency_capture_to_file.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "maker/transparency_capture.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/screen_capture.h"

namespace hexfill {

namespace fs = std::filesystem;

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
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The picture is written under a name of its own first, then given its real name in one step
    // that fails rather than replace a file, so no existing picture is ever overwritten and no one
    // sees half a picture.
    const fs::path temp = dir / (".Screenshot.tmp-" + std::to_string(::getpid()));
    std::string why;
    if (!engine::ScreenCapture::WritePng(*picture, temp.string(), &why)) {
        engine::Log::Error("No screenshot: " + temp.string() + " cannot be written: " + why);
        fs::remove(temp, ec);
        return;
    }
    for (;; ++captureCount) {
        const fs::path name = dir / ("Screenshot" + std::to_string(captureCount) + ".png");
        fs::create_hard_link(temp, name, ec);
        if (!ec) break;
        if (ec == std::errc::file_exists) continue;
        // A folder without hard links: take the name only if it is free.
        if (fs::exists(name)) continue;
        fs::rename(temp, name, ec);
        if (ec) {
            engine::Log::Error("No screenshot: " + name.string() + " cannot be written: " + ec.message());
            fs::remove(temp, ec);
            return;
        }
        break;
    }
    const fs::path written = dir / ("Screenshot" + std::to_string(captureCount) + ".png");
    fs::remove(temp, ec);
    lastWritten_ = written.string();
    engine::Log::Info("Screenshot written to " + lastWritten_);
}

}  // namespace hexfill
