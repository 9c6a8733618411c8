#pragma once
// The player's reading settings: the language the game speaks and the size of its text. Both are
// kept in the store like the sound and music switches ("language": a language code, or none to
// follow the device; "text_size": a percentage). Applying them loads the term table and sets the
// size every label is drawn at; the screens are rebuilt to show a change.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hexfill {

class ReadingSettings {
  public:
    static constexpr std::string_view LANGUAGE_KEY = "language";
    static constexpr std::string_view TEXT_SIZE_KEY = "text_size";

    struct Language {
        std::string_view code;
        std::string_view name;  // in the language itself, so a player can find their own
    };
    // Every language the game has a table for, in the order the setting steps through them.
    static std::span<const Language> Languages();
    static constexpr int32_t TEXT_SIZES[] = {100, 125, 150};

    // The language chosen in the setting; empty while the game follows the device.
    static std::string ChosenLanguage();
    static void SetChosenLanguage(std::string_view code);
    // The stored text size, one of TEXT_SIZES (100 when none, or anything else, is stored).
    static int32_t TextSizePercent();
    static void SetTextSizePercent(int32_t percent);

    // The languages to ask for, most wanted first: the chosen one, then the device's.
    static std::vector<std::string> PreferredLanguages(const std::vector<std::string>& deviceLanguages);
    // The setting's next language after the one in use (the first after the last), and the next text
    // size.
    static std::string_view NextLanguage(std::string_view current);
    static int32_t NextTextSize(int32_t current);
    // The name the setting shows for a language code; the code itself when it is not one of ours.
    static std::string NameOf(std::string_view code);

    // Loads the term table of the preferred language from the assets and sets the text size.
    static void Apply(const std::vector<std::string>& deviceLanguages);
};

}  // namespace hexfill
