#pragma once
// Finds the game's fonts on this machine and keeps them open per pixel size. No font file ships with
// the game; the DejaVu family of the system is used, and Noto Sans Arabic for Arabic. A font that
// cannot be found is reported once and its text is skipped.
#include <SDL_ttf.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_lru_cache.h"

namespace engine {

class SdlFontLibrary {
  public:
    // Where fonts are looked for, in order: the DejaVu folder of Debian's fonts-dejavu-core, the Noto
    // folder of fonts-noto-core, the user's font folders, then every folder below
    // /usr/local/share/fonts and /usr/share/fonts.
    static std::vector<std::string> DefaultSearchDirectories();
    // The file of a font family ("DejaVuSans" -> ".../DejaVuSans.ttf"): first directly inside one of
    // the directories, then anywhere below them. Empty when there is none.
    static std::string FindFontFile(const std::string& family, const std::vector<std::string>& directories);

    explicit SdlFontLibrary(std::vector<std::string> directories = DefaultSearchDirectories(),
                            size_t openFontCapacity = 32);
    ~SdlFontLibrary();
    SdlFontLibrary(const SdlFontLibrary&) = delete;
    SdlFontLibrary& operator=(const SdlFontLibrary&) = delete;

    // The family opened at the pixel size, or nullptr when its file is missing or unreadable (logged
    // once per family).
    TTF_Font* Open(const std::string& family, int pixelSize);
    size_t OpenFontCount() const { return fonts_.Size(); }
    bool Ready() const { return ready_; }

  private:
    struct FontCloser {
        void operator()(TTF_Font* font) const;
    };
    using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;
    struct FontKey {
        std::string family;
        int pixelSize;
        bool operator==(const FontKey&) const = default;
    };
    struct FontKeyHash {
        size_t operator()(const FontKey& k) const;
    };

    const std::string& PathOf(const std::string& family);

    bool ready_ = false;  // TTF_Init succeeded
    std::vector<std::string> directories_;
    std::unordered_map<std::string, std::string> paths_;  // family -> file, "" when missing
    std::unordered_set<std::string> reported_;            // families already logged as failing
    SdlLruCache<FontKey, FontPtr, FontKeyHash> fonts_;
};

}  // namespace engine
