#include "platform/i18n/localization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "framework/const.h"
#include "platform/engine/objects/log.h"

namespace {

namespace fs = std::filesystem;
using engine::Localization;
using engine::Log;
using engine::LogLevel;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A small assets folder of our own: English, German and French tables that say "yes" differently.
class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("hexfill-i18n-" + std::string(info->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        WriteTable("en", R"({"UI/Yes": "Yes", "UI/No": "No"})");
        WriteTable("de", R"({"UI/Yes": "Ja", "UI/No": "Nein"})");
        WriteTable("fr", R"({"UI/Yes": "Oui", "UI/No": "Non"})");
        // Outside the tables' folder: a language name must never reach it.
        WriteFile(dir_ / "secret.json", R"({"UI/Yes": "leaked"})");
        Log::Clear();
    }
    void TearDown() override {
        Localization::ResetInstance();
        fs::remove_all(dir_);
    }

    void WriteTable(const std::string& language, const std::string& text) {
        WriteFile(dir_ / "i18n" / (language + ".json"), text);
    }
    fs::path TableFile(const std::string& language) const { return dir_ / "i18n" / (language + ".json"); }

    fs::path dir_;
};

TEST_F(LocalizationTest, TheFirstPreferredLanguageWithATableIsChosenElseEnglish) {
    struct Case {
        std::vector<std::string> preferred;
        std::string language;
        std::string yes;
    };
    const std::vector<Case> cases{
        {{"de"}, "de", "Ja"},
        {{"de-AT"}, "de", "Ja"},
        {{"de_AT.UTF-8"}, "de", "Ja"},
        {{"de_DE@euro"}, "de", "Ja"},
        {{"DE"}, "de", "Ja"},
        {{"fr", "de"}, "fr", "Oui"},
        {{"it", "pt-BR", "fr-CA", "de"}, "fr", "Oui"},
        {{"C", "POSIX", "de"}, "de", "Ja"},
        {{"zz"}, "en", "Yes"},
        {{"en-GB"}, "en", "Yes"},
        {{}, "en", "Yes"},
        {{""}, "en", "Yes"},
        {{"../secret", "..", "i18n/../../secret"}, "en", "Yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.preferred));
        const Localization localization = Localization::Load(dir_.string(), c.preferred);
        EXPECT_EQ(localization.CurrentLanguage(), c.language);
        EXPECT_EQ(localization.Translate("UI/Yes"), c.yes);
    }
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());
    EXPECT_TRUE(Log::Texts(LogLevel::Warning).empty());
}

TEST_F(LocalizationTest, AMissingTermShowsAsItselfAndIsReportedOnce) {
    const Localization localization = Localization::Load(dir_.string(), {"de"});
    EXPECT_EQ(localization.Translate("UI/Foo"), "UI/Foo");
    EXPECT_EQ(localization.Translate("UI/Foo"), "UI/Foo");
    EXPECT_EQ(localization.Translate("UI/No"), "Nein");
    EXPECT_EQ(localization.Translate("UI/Bar"), "UI/Bar");
    EXPECT_EQ(localization.Translate("UI/Foo"), "UI/Foo");
    EXPECT_EQ(Log::Texts(LogLevel::Warning),
              (std::vector<std::string>{"Missing term: UI/Foo", "Missing term: UI/Bar"}));
}

TEST_F(LocalizationTest, ABrokenTableIsAnErrorNamingTheFileAndEnglishIsUsed) {
    const std::vector<std::pair<std::string, std::string>> broken{
        {"not JSON", R"({"UI/Yes": "Ja", )"},
        {"not an object", R"(["Ja", "Nein"])"},
        {"a value that is no text", R"({"UI/Yes": "Ja", "UI/No": 0})"},
    };
    for (const auto& [what, text] : broken) {
        SCOPED_TRACE(what);
        WriteTable("de", text);
        Log::Clear();
        const Localization localization = Localization::Load(dir_.string(), {"de-DE"});
        EXPECT_EQ(localization.CurrentLanguage(), "en");
        EXPECT_EQ(localization.Translate("UI/Yes"), "Yes");
        const std::vector<std::string> errors = Log::Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(TableFile("de").string()), std::string::npos) << errors[0];
    }
}

TEST_F(LocalizationTest, WithoutAUsableEnglishTableTermsShowAsThemselves) {
    WriteTable("en", "Yes = Yes");
    const Localization localization = Localization::Load(dir_.string(), {"en"});
    EXPECT_EQ(localization.CurrentLanguage(), "en");
    EXPECT_EQ(localization.Translate("UI/Yes"), "UI/Yes");
    const std::vector<std::string> errors = Log::Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(TableFile("en").string()), std::string::npos) << errors[0];
}

TEST_F(LocalizationTest, TheInstanceIsTheAppsOrEnglishFromTheAssetsFolderOrTermsAsThemselves) {
    const char* saved = std::getenv("HEXFILL_ASSETS_DIR");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;

    setenv("HEXFILL_ASSETS_DIR", dir_.c_str(), 1);
    Localization::ResetInstance();
    EXPECT_EQ(Localization::Instance().Translate("UI/Yes"), "Yes");

    Localization::SetInstance(Localization::Load(dir_.string(), {"fr"}));
    EXPECT_EQ(Localization::Instance().Translate("UI/Yes"), "Oui");
    EXPECT_EQ(Localization::Instance().CurrentLanguage(), "fr");

    unsetenv("HEXFILL_ASSETS_DIR");
    Localization::ResetInstance();
    EXPECT_EQ(Localization::Instance().Translate("UI/Yes"), "UI/Yes");
    EXPECT_EQ(Localization::Instance().CurrentLanguage(), "en");

    if (previous) setenv("HEXFILL_ASSETS_DIR", previous->c_str(), 1);
}

// The tables that ship with the game.
std::map<std::string, std::string> ShippedTable(const std::string& language) {
    std::ifstream in(fs::path(HEXFILL_TEST_ASSETS_DIR) / "i18n" / (language + ".json"));
    return nlohmann::json::parse(in).get<std::map<std::string, std::string>>();
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every term the game looks up, found where it looks them up: each term literal in the game's code
// (a term is "UI/..." or "World/..."), each world name the catalogue gives, and the world names that
// the flow screens put after "World/".
std::set<std::string> TermsTheGameUses() {
    std::set<std::string> terms;
    const std::regex literal(R"re("((?:UI|World)/[A-Za-z0-9_]+)")re");
    for (const char* folder : {"src", "apps"}) {
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(HEXFILL_TEST_SOURCE_DIR) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string code = ReadAll(entry.path());
            for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it)
                terms.insert((*it)[1]);
        }
    }
    const nlohmann::json catalogue =
        nlohmann::json::parse(ReadAll(fs::path(HEXFILL_TEST_ASSETS_DIR) / "catalogue.json"));
    for (const auto& world : catalogue.at("worlds"))
        terms.insert(world.at("worldNameTerm").get<std::string>());
    for (std::string_view name : hexfill::Const::WORLD_NAME) terms.insert("World/" + std::string(name));
    return terms;
}

// The placeholders a text fills in ("{0}"): a translation must keep every one of them.
std::multiset<std::string> Placeholders(const std::string& text) {
    std::multiset<std::string> out;
    const std::regex placeholder(R"(\{[0-9]+\})");
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it)
        out.insert(it->str());
    return out;
}

TEST(ShippedTermTablesTest, EveryLanguageTranslatesExactlyTheTermsTheGameLooksUp) {
    const std::set<std::string> used = TermsTheGameUses();
    // The search must find the look-ups it is there to check.
    ASSERT_TRUE(used.count("UI/QuitGameWarning") && used.count("UI/Remind_RatingUs_Title") &&
                used.count("UI/GiftHints") && used.count("World/Expert"));

    const std::map<std::string, std::string> english = ShippedTable("en");
    for (const char* language : {"en", "de", "fr", "es", "ar"}) {
        SCOPED_TRACE(language);
        const std::map<std::string, std::string> table = ShippedTable(language);
        std::set<std::string> terms;
        for (const auto& [term, text] : table) {
            terms.insert(term);
            EXPECT_FALSE(text.empty()) << term;
            EXPECT_NE(text, term) << "untranslated: " << term;
            if (english.count(term)) {
                EXPECT_EQ(Placeholders(text), Placeholders(english.at(term))) << term;
            }
        }
        // Nothing the game shows is missing, and nothing is kept that the game no longer shows.
        EXPECT_EQ(terms, used);

        Log::Clear();
        const Localization loaded =
            Localization::Load(HEXFILL_TEST_ASSETS_DIR, {std::string(language) + "_XX.UTF-8"});
        EXPECT_EQ(loaded.CurrentLanguage(), language);
        EXPECT_EQ(loaded.IsRightToLeft(), std::string(language) == "ar");
        for (const std::string& term : used) EXPECT_EQ(loaded.Translate(term), table.at(term));
        EXPECT_TRUE(Log::Lines().empty());
    }
}

}  // namespace
