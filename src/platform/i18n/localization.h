#pragma once
// Term tables and the choice of language: "UI/Warning" -> "Warning" in English, "Achtung" in German.
// A table is assets/i18n/LANG.json, one flat JSON object from term to text.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Localization {
  public:
    // The language every choice falls back to; its table is expected to hold every term.
    static constexpr std::string_view FALLBACK_LANGUAGE = "en";

    // No table: every term shows as itself, and the language is the fallback.
    Localization();

    // Picks the first of `preferredLanguages` (most wanted first, as the platform reports them:
    // "de", "de-AT", "de_AT.UTF-8") that has a table in `assetsDir`/i18n, else English. A table that is
    // missing its file or is not a flat JSON object of texts is logged as an error and English is
    // used instead; without a usable English table, terms show as themselves.
    static Localization Load(const std::string& assetsDir,
                             const std::vector<std::string>& preferredLanguages);

    // The text of `term` in the current language. A term the table lacks shows as itself, and the
    // first miss of each term is logged as a warning ("Missing term: UI/Foo").
    std::string Translate(std::string_view term) const;
    bool HasTerm(std::string_view term) const;

    // The language whose table is in use ("en", "de").
    const std::string& CurrentLanguage() const { return language_; }
    // True for a language written right to left ("ar"): its screens are laid out mirrored.
    bool IsRightToLeft() const;
    static bool IsRightToLeftLanguage(std::string_view language);

    // The language part of a platform's language name, lower case: "de_AT.UTF-8" -> "de". Empty when
    // `name` does not start with a language code (such as "C" or "POSIX"), so that a table name is
    // never built from anything but letters.
    static std::string LanguageCode(std::string_view name);

    // The process-wide instance the game's labels use. Until the app sets one, it is English loaded
    // from the folder in HEXFILL_ASSETS_DIR, or, with that unset, terms shown as themselves.
    static Localization& Instance();
    static void SetInstance(Localization localization);
    static void ResetInstance();

  private:
    std::string language_;
    std::map<std::string, std::string, std::less<>> texts_;
    // Terms already reported missing; a label redrawn every frame must not flood the log.
    mutable std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace engine
