/*
 * Checks how the game picks a language, looks up its terms and copes with tables that are missing
 * or broken. Most tests write small JSON tables to a temporary folder, load them with a list of
 * preferred languages, and then compare the translations and the messages in the log. The log and
 * the shared instance are global, so the fixture clears the one before each test and resets the
 * other after it. The last test reads the tables that ship with the game and holds them against a
 * list written out here.
 */
#include "platform/i18n/localization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/objects/log.h"

namespace {

namespace fs = std::filesystem;
using engine::Localization;
using engine::Log;
using engine::LogLevel;

// An ofstream creates no folders, so the parents come first. The stream is a temporary and closes
// at the end of its statement, so the text is complete on disk when a test loads it.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A small assets folder of our own: English, German and French tables that say "yes" differently.
class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run side by side out of each other's
        // folders. Whatever an earlier run left under the same name is removed before the tables
        // are written.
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
        // The instance outlives a test, so without this a later one could find the French table
        // set here, whose folder is gone.
        Localization::ResetInstance();
        fs::remove_all(dir_);
    }

    // Writing a language again replaces its table, which the tests of broken tables use to spoil a
    // good one.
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
    // A preference is cut down to its bare language in lower case: "de_AT.UTF-8" and "DE" both
    // lead to de.json. Order decides among those with a table: in {"it", "pt-BR", "fr-CA", "de"}
    // the first two have none, so French wins over German. If "../secret" were joined to the path
    // as it stands, the text would be "leaked".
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
    // Passing over a language without a table is normal and leaves no error or warning.
    EXPECT_TRUE(Log::Texts(LogLevel::Error).empty());
    EXPECT_TRUE(Log::Texts(LogLevel::Warning).empty());
}

TEST_F(LocalizationTest, AMissingTermShowsAsItselfAndIsReportedOnce) {
    const Localization localization = Localization::Load(dir_.string(), {"de"});
    EXPECT_EQ(localization.Translate("UI/Foo"), "UI/Foo");
    EXPECT_EQ(localization.Translate("UI/Foo"), "UI/Foo");
    EXPECT_EQ(localization.Translate("UI/No"), "Nein");
    EXPECT_EQ(localization.Translate("UI/Bar"), "UI/Bar");
    // Asked for again after another missing term, which shows that all reported terms are
    // remembered and not just the latest.
    EXPECT_EQ(localization.Translate("UI/Foo"), "UI/Foo");
    EXPECT_EQ(Log::Texts(LogLevel::Warning),
              (std::vector<std::string>{"Missing term: UI/Foo", "Missing term: UI/Bar"}));
}

// One bad value spoils the whole table: in the third case "UI/Yes" is a proper text, yet the
// answer is the English "Yes" and not "Ja".
TEST_F(LocalizationTest, ABrokenTableIsAnErrorNamingTheFileAndEnglishIsUsed) {
    const std::vector<std::pair<std::string, std::string>> broken{
        {"not JSON", R"({"UI/Yes": "Ja", )"},
        {"not an object", R"(["Ja", "Nein"])"},
        {"a value that is no text", R"({"UI/Yes": "Ja", "UI/No": 0})"},
    };
    for (const auto& [what, text] : broken) {
        SCOPED_TRACE(what);
        WriteTable("de", text);
        // The log would otherwise still hold the error of the case before, and the count of one
        // below would fail.
        Log::Clear();
        const Localization localization = Localization::Load(dir_.string(), {"de-DE"});
        EXPECT_EQ(localization.CurrentLanguage(), "en");
        EXPECT_EQ(localization.Translate("UI/Yes"), "Yes");
        const std::vector<std::string> errors = Log::Texts(LogLevel::Error);
        // An ASSERT, because the next line reads errors[0].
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
    // English is both the preferred language and the one to fall back on, yet its broken table is
    // reported only once.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(TableFile("en").string()), std::string::npos) << errors[0];
}

TEST_F(LocalizationTest, TheInstanceIsTheAppsOrEnglishFromTheAssetsFolderOrTermsAsThemselves) {
    const char* saved = std::getenv("HEXFILL_ASSETS_DIR");
    // Copied into a string at once, because setenv and unsetenv below may invalidate the pointer
    // from getenv.
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;

    setenv("HEXFILL_ASSETS_DIR", dir_.c_str(), 1);
    // Drops any instance made earlier, so that the next call to Instance builds one from the
    // folder just set.
    Localization::ResetInstance();
    EXPECT_EQ(Localization::Instance().Translate("UI/Yes"), "Yes");

    // An instance set by the app takes precedence, although the variable still names a folder with
    // an English table.
    Localization::SetInstance(Localization::Load(dir_.string(), {"fr"}));
    EXPECT_EQ(Localization::Instance().Translate("UI/Yes"), "Oui");
    EXPECT_EQ(Localization::Instance().CurrentLanguage(), "fr");

    unsetenv("HEXFILL_ASSETS_DIR");
    Localization::ResetInstance();
    EXPECT_EQ(Localization::Instance().Translate("UI/Yes"), "UI/Yes");
    EXPECT_EQ(Localization::Instance().CurrentLanguage(), "en");

    // If the variable was not set before, the unsetenv above has already restored that state.
    if (previous) setenv("HEXFILL_ASSETS_DIR", previous->c_str(), 1);
}

// The tables that ship with the game.
std::map<std::string, std::string> ShippedTable(const std::string& language) {
    // Read without Localization, so the expected texts do not depend on the code under test. A
    // file that is missing, malformed or holds a value that is no text makes the parser throw,
    // which fails the test.
    std::ifstream in(fs::path(HEXFILL_TEST_ASSETS_DIR) / "i18n" / (language + ".json"));
    return nlohmann::json::parse(in).get<std::map<std::string, std::string>>();
}

TEST(ShippedTermTablesTest, EnglishHoldsTheGamesTermsAndGermanTranslatesEachOfThem) {
    // The shipped English table must equal this list exactly, so a term added, removed or reworded
    // there has to be changed here too.
    const std::map<std::string, std::string> english{
        {"World/Beginner", "Beginner"},
        {"World/Advanced", "Advanced"},
        {"World/Master", "Master"},
        {"World/Expert", "Expert"},
        {"UI/Warning", "Warning"},
        {"UI/QuitGameWarning", "Do you really want to quit the game?"},
        {"UI/Yes", "Yes"},
        {"UI/No", "No"},
        {"UI/Remind_RatingUs_Title", "Enjoying hexfill?"},
        {"UI/Remind_RatingUs_Message",
         "If you like the game, please take a moment to rate it. Thank you for your support!"},
        {"UI/Remind_RatingUs_Button_Rate", "Rate now"},
        {"UI/Remind_RatingUs_Button_Later", "Later"},
        {"UI/Level", "Level"},
        {"UI/Hint", "Hint"},
        {"UI/Replay", "Replay"},
        {"UI/Next", "Next"},
        {"UI/Worlds", "Worlds"},
        {"UI/Back", "Back"},
        {"UI/SelectLevel", "Levels"},
        {"UI/Pause", "Paused"},
        {"UI/Sound", "Sound"},
        {"UI/Music", "Music"},
        {"UI/ShapeMarks", "Shape marks"},
        {"UI/Close", "Close"},
        {"UI/Ok", "OK"},
        {"UI/LevelsCleared", "Levels cleared"},
        {"UI/Page", "Page"},
        {"UI/LevelComplete", "Level complete!"},
        {"UI/BoxProgress", "Every 4 new levels open a gift box"},
        {"UI/HintsWon", "Hints won"},
        {"UI/GiftTitle", "A gift for you!"},
        {"UI/GiftMessage", "Open the box to see what is inside"},
        {"UI/Open", "Open"},
        {"UI/Collect", "Collect"},
        {"UI/GiftOneHint", "Congratulations! You got a hint"},
        {"UI/GiftHints", "Congratulations! You got {0} hints"},
    };
    EXPECT_EQ(ShippedTable("en"), english);

    const std::map<std::string, std::string> german = ShippedTable("de");
    // Both maps iterate in the order of their keys, so the two lists can be compared without
    // sorting. A term that German lacks and one that only German has both show up as a difference.
    std::vector<std::string> germanTerms, englishTerms;
    for (const auto& [term, text] : german) {
        germanTerms.push_back(term);
        EXPECT_FALSE(text.empty()) << term;
    }
    for (const auto& [term, text] : english) englishTerms.push_back(term);
    EXPECT_EQ(germanTerms, englishTerms);

    Log::Clear();
    const Localization loaded = Localization::Load(HEXFILL_TEST_ASSETS_DIR, {"de_DE.UTF-8"});
    EXPECT_EQ(loaded.CurrentLanguage(), "de");
    for (const auto& [term, text] : german) EXPECT_EQ(loaded.Translate(term), text);
    // No lines of any level: the real German table loads and answers each of its terms without a
    // message.
    EXPECT_TRUE(Log::Lines().empty());
}

}  // namespace
