/*
 * Keeps the language and text size in CPrefs and checks both against fixed lists when writing and
 * again when reading, so a stored value outside the lists reads as no choice or as 100. The Next
 * functions only work out a successor and store nothing. The setters only write to the store: the
 * loaded terms and the size scale change when Apply reads the settings back.
 */
#include "framework/reading_settings.h"

#include <algorithm>
#include <array>

#include "framework/c_prefs.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/files/resources.h"
#include "platform/i18n/localization.h"

namespace hexfill {
namespace {

// NextLanguage wraps round to front(), so this list must not become empty.
constexpr std::array<ReadingSettings::Language, 5> LANGUAGES{{
    {"en", "English"},
    {"de", "Deutsch"},
    {"fr", "Français"},
    {"es", "Español"},
    {"ar", "العربية"},
}};

bool IsOurs(std::string_view code) {
    return std::any_of(LANGUAGES.begin(), LANGUAGES.end(), [code](const auto& l) { return l.code == code; });
}

}  // namespace

std::span<const ReadingSettings::Language> ReadingSettings::Languages() {
    return LANGUAGES;
}

std::string ReadingSettings::ChosenLanguage() {
    // Only a code of ours is taken from the store: the code becomes part of a file name.
    const std::string code = CPrefs::GetString(LANGUAGE_KEY);
    return IsOurs(code) ? code : std::string();
}

void ReadingSettings::SetChosenLanguage(std::string_view code) {
    // An unknown or empty code is ignored and leaves the stored choice as it was.
    if (IsOurs(code)) CPrefs::SetString(LANGUAGE_KEY, code);
}

int32_t ReadingSettings::TextSizePercent() {
    const int32_t stored = CPrefs::GetInt(TEXT_SIZE_KEY, TEXT_SIZES[0]);
    return std::find(std::begin(TEXT_SIZES), std::end(TEXT_SIZES), stored) != std::end(TEXT_SIZES)
               ? stored
               : TEXT_SIZES[0];
}

void ReadingSettings::SetTextSizePercent(int32_t percent) {
    if (std::find(std::begin(TEXT_SIZES), std::end(TEXT_SIZES), percent) != std::end(TEXT_SIZES))
        CPrefs::SetInt(TEXT_SIZE_KEY, percent);
}

std::vector<std::string> ReadingSettings::PreferredLanguages(
    const std::vector<std::string>& deviceLanguages) {
    std::vector<std::string> out;
    // Duplicates stay: with "de" chosen and a device list of "fr", "de", the result is "de", "fr",
    // "de".
    if (std::string chosen = ChosenLanguage(); !chosen.empty()) out.push_back(std::move(chosen));
    out.insert(out.end(), deviceLanguages.begin(), deviceLanguages.end());
    return out;
}

std::string_view ReadingSettings::NextLanguage(std::string_view current) {
    const auto at = std::find_if(LANGUAGES.begin(), LANGUAGES.end(),
                                 [current](const auto& l) { return l.code == current; });
    // The test for a missing entry comes first because at + 1 is valid only for a found one. "en"
    // gives "de"; "ar" or an unknown code gives "en".
    if (at == LANGUAGES.end() || at + 1 == LANGUAGES.end()) return LANGUAGES.front().code;
    return (at + 1)->code;
}

int32_t ReadingSettings::NextTextSize(int32_t current) {
    const auto at = std::find(std::begin(TEXT_SIZES), std::end(TEXT_SIZES), current);
    // 125 gives 150; 150, or a size not in the list, gives 100.
    if (at == std::end(TEXT_SIZES) || at + 1 == std::end(TEXT_SIZES)) return TEXT_SIZES[0];
    return *(at + 1);
}

std::string ReadingSettings::NameOf(std::string_view code) {
    for (const Language& l : LANGUAGES)
        if (l.code == code) return std::string(l.name);
    return std::string(code);
}

void ReadingSettings::Apply(const std::vector<std::string>& deviceLanguages) {
    engine::Localization::SetInstance(engine::Localization::Load(engine::Resources::AssetsDirectory(),
                                                                 PreferredLanguages(deviceLanguages)));
    // The percentage becomes a factor: 125 gives 1.25.
    engine::Text::SetSizeScale(float(TextSizePercent()) / 100.f);
}

}  // namespace hexfill
