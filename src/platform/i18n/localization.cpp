/*
 * Loads a term table for a chosen language and looks texts up in it. Load turns each preferred
 * name into a code, takes the first one with a file and hands that to ReadTable, falling back to
 * English when the table is unusable. The process-wide instance lives in one slot, which Instance
 * fills on demand and SetInstance and ResetInstance replace or empty.
 */
#include "platform/i18n/localization.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "platform/engine/objects/log.h"
#include "platform/engine/values/json_depth.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Table = std::map<std::string, std::string, std::less<>>;

fs::path TablePath(const std::string& assetsDir, const std::string& language) {
    return fs::path(assetsDir) / "i18n" / (language + ".json");
}

// Reads one table; on failure says what is wrong with the file, in words that follow its name.
std::optional<Table> ReadTable(const fs::path& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    // A directory may open as a stream on some platforms, so it is ruled out separately.
    if (!in || fs::is_directory(file)) {
        problem = "cannot be opened";
        return std::nullopt;
    }
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Nesting depth is judged on the raw text, before the parser builds anything from it.
    if (const auto deep = JsonTooDeep(content)) {
        problem = "is " + *deep;
        return std::nullopt;
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(content);
    } catch (const nlohmann::json::exception& error) {
        problem = std::string("is not valid JSON (") + error.what() + ")";
        return std::nullopt;
    }
    if (!json.is_object()) {
        problem = "is not a JSON object of terms";
        return std::nullopt;
    }
    Table table;
    for (const auto& [term, text] : json.items()) {
        // One value of another type rejects the whole table, so a caller gets a complete table or
        // none.
        if (!text.is_string()) {
            problem = "gives the term \"" + term + "\" a value that is not a text";
            return std::nullopt;
        }
        table.emplace(term, text.get<std::string>());
    }
    return table;
}

std::unique_ptr<Localization>& InstanceSlot() {
    static std::unique_ptr<Localization> slot;
    return slot;
}

Localization DefaultInstance() {
    const char* assetsDir = std::getenv("HEXFILL_ASSETS_DIR");
    // A variable that is set but empty counts as unset.
    if (assetsDir && *assetsDir)
        return Localization::Load(assetsDir, {std::string(Localization::FALLBACK_LANGUAGE)});
    return Localization();
}

}  // namespace

Localization::Localization() : language_(FALLBACK_LANGUAGE) {}

Localization Localization::Load(const std::string& assetsDir,
                                const std::vector<std::string>& preferredLanguages) {
    const std::string fallback(FALLBACK_LANGUAGE);
    std::string chosen = fallback;
    for (const std::string& name : preferredLanguages) {
        const std::string code = LanguageCode(name);
        std::error_code ec;
        // The error_code overload makes a path that cannot be examined count as having no table,
        // where the other one would throw.
        if (!code.empty() && fs::is_regular_file(TablePath(assetsDir, code), ec)) {
            chosen = code;
            break;
        }
    }

    Localization result;
    // Runs at most twice: a broken "de" table is logged and chosen becomes "en", and the pass for
    // "en" returns whether or not its table can be read.
    for (;;) {
        const fs::path file = TablePath(assetsDir, chosen);
        std::string problem;
        if (std::optional<Table> table = ReadTable(file, problem)) {
            result.language_ = chosen;
            result.texts_ = std::move(*table);
            return result;
        }
        const bool lastChance = chosen == fallback;
        Log::Error("Term table " + file.string() + " " + problem + "; " +
                   (lastChance ? "terms are shown as they are" : "using English instead"));
        // Nothing was assigned to result yet, so it still has the fallback language and no texts.
        if (lastChance) return result;
        chosen = fallback;
    }
}

std::string Localization::Translate(std::string_view term) const {
    if (auto found = texts_.find(term); found != texts_.end()) return found->second;
    // emplace reports true only when the term was not in the set, which limits the warning to the
    // first miss. The set is written even though the method is const, so threads sharing an
    // instance need a lock around this call.
    if (reportedMissing_.emplace(term).second) Log::Warning("Missing term: " + std::string(term));
    return std::string(term);
}

bool Localization::HasTerm(std::string_view term) const {
    return texts_.find(term) != texts_.end();
}

bool Localization::IsRightToLeft() const {
    return IsRightToLeftLanguage(language_);
}

bool Localization::IsRightToLeftLanguage(std::string_view language) {
    // Arabic, Persian, Hebrew and Urdu; only Arabic ships a table today.
    return language == "ar" || language == "fa" || language == "he" || language == "ur";
}

std::string Localization::LanguageCode(std::string_view name) {
    // "de", "de-AT", "de_AT.UTF-8", "de_DE@euro": the code runs up to the first separator.
    const size_t end = name.find_first_of("-_.@");
    // With no separator, end is npos and substr takes the whole name.
    const std::string_view code = name.substr(0, end);
    // Codes have two or three letters: "C" is too short and "POSIX" too long, so both give an
    // empty result.
    if (code.size() < 2 || code.size() > 3) return {};
    std::string lower;
    for (char c : code) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        // Digits, slashes and other characters void the whole code, because it becomes part of a
        // file path.
        if (c < 'a' || c > 'z') return {};
        lower.push_back(c);
    }
    return lower;
}

Localization& Localization::Instance() {
    std::unique_ptr<Localization>& slot = InstanceSlot();
    if (!slot) slot = std::make_unique<Localization>(DefaultInstance());
    return *slot;
}

void Localization::SetInstance(Localization localization) {
    // The previous instance is destroyed here, so references obtained earlier from Instance() must
    // not be used afterwards.
    InstanceSlot() = std::make_unique<Localization>(std::move(localization));
}

void Localization::ResetInstance() {
    // The next Instance() call builds the default again and reads the environment variable anew.
    InstanceSlot().reset();
}

}  // namespace engine
