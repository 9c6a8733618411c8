/*
 * Resolves font families to .ttf files and keeps the opened fonts for reuse. Open asks the cache
 * of open fonts first, then the set of failed families, then the remembered path, and searches the
 * disk only for a family it has not looked up before. Failures are remembered for the life of the
 * object, so a font installed meanwhile is not picked up. The constructor starts SDL_ttf and
 * records the result in ready_, without which Open returns null.
 */
#include "platform/sdl/sdl_font_library.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/engine/objects/log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// A family is a plain file name stem; anything that could walk out of a font folder is not one.
bool IsPlainFamily(const std::string& family) {
    return !family.empty() && family.find('/') == std::string::npos &&
           family.find('\\') == std::string::npos && family != "." && family != "..";
}

// Tests the kind of file, following symbolic links, and not the permission to read it. Errors
// count as false instead of throwing.
bool IsReadableFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

// Narrow folders come before the broad roots because FindFontFile takes the first match in list
// order.
std::vector<std::string> SdlFontLibrary::DefaultSearchDirectories() {
    std::vector<std::string> dirs = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                                     "/usr/share/fonts/truetype/noto", "/usr/share/fonts/TTF"};
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome)
        dirs.push_back(std::string(dataHome) + "/fonts");
    if (const char* home = std::getenv("HOME"); home && *home) {
        dirs.push_back(std::string(home) + "/.local/share/fonts");
        dirs.push_back(std::string(home) + "/.fonts");
    }
    dirs.push_back("/usr/local/share/fonts");
    dirs.push_back("/usr/share/fonts");
    return dirs;
}

std::string SdlFontLibrary::FindFontFile(const std::string& family,
                                         const std::vector<std::string>& directories) {
    if (!IsPlainFamily(family)) return {};
    const std::string fileName = family + ".ttf";
    // This pass covers all directories before any is walked, so a direct hit in the last one beats
    // a nested file in the first.
    for (const std::string& dir : directories) {
        fs::path candidate = fs::path(dir) / fileName;
        if (IsReadableFile(candidate)) return candidate.string();
    }
    // Distributions disagree on the folder layout below their font roots, so search them.
    for (const std::string& dir : directories) {
        std::error_code ec;
        // A directory that does not exist sets ec and is skipped.
        fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
        if (ec) continue;
        // increment(ec) reports trouble through ec where ++ would throw; the walk of this
        // directory then ends and the next one is tried.
        for (fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
            if (ec) break;
            if (it->path().filename() == fileName && IsReadableFile(it->path())) return it->path().string();
        }
    }
    return {};
}

void SdlFontLibrary::FontCloser::operator()(TTF_Font* font) const {
    if (font) TTF_CloseFont(font);
}

size_t SdlFontLibrary::FontKeyHash::operator()(const FontKey& k) const {
    return std::hash<std::string>()(k.family) * 31u + std::hash<int>()(k.pixelSize);
}

SdlFontLibrary::SdlFontLibrary(std::vector<std::string> directories, size_t openFontCapacity)
    : directories_(std::move(directories)), fonts_(openFontCapacity) {
    // TTF_Init counts its callers, so several libraries (and tests) may live side by side.
    ready_ = TTF_Init() == 0;
    if (!ready_) Log::Error(std::string("Text is not drawn: SDL_ttf could not start: ") + TTF_GetError());
}

SdlFontLibrary::~SdlFontLibrary() {
    // Fonts must be closed while SDL_ttf is still running; left to the member's own destructor,
    // that would happen after TTF_Quit.
    fonts_.Clear();
    if (ready_) TTF_Quit();
}

// A miss is stored as an empty path, so the costly walk runs once per family either way. The
// reference stays valid when the map grows.
const std::string& SdlFontLibrary::PathOf(const std::string& family) {
    auto it = paths_.find(family);
    if (it == paths_.end()) it = paths_.emplace(family, FindFontFile(family, directories_)).first;
    return it->second;
}

// The returned font remains owned by fonts_, so callers must not close it.
TTF_Font* SdlFontLibrary::Open(const std::string& family, int pixelSize) {
    if (!ready_ || pixelSize < 1) return nullptr;
    FontKey key{family, pixelSize};
    // Asked before reported_, so a size that is already open keeps working after another size of
    // the family has failed.
    if (FontPtr* open = fonts_.Find(key)) return open->get();
    if (reported_.count(family)) return nullptr;

    const std::string& path = PathOf(family);
    if (path.empty()) {
        reported_.insert(family);
        Log::Error("Font \"" + family +
                   "\" was not found (install fonts-dejavu-core, and fonts-noto-core for Arabic); its text "
                   "is not drawn");
        return nullptr;
    }
    // SDL_ttf measures at 72 dots per inch, so the point size is the size in pixels.
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        // Marks the whole family, not just this size: later requests for sizes that are not open
        // return null without a new log line.
        reported_.insert(family);
        Log::Error("Font \"" + family + "\" could not be opened from " + path + ": " + TTF_GetError() +
                   "; its text is not drawn");
        return nullptr;
    }
    return fonts_.Insert(key, FontPtr(font)).get();
}

}  // namespace engine
