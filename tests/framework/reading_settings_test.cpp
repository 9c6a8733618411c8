// The reading settings on a real store file: what is kept, what a stored value that is not one of
// the game's choices reads as, and the term table and text size that applying them sets.
#include "framework/reading_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/c_prefs.h"
#include "framework/play_test_support.h"
#include "platform/engine/drawing/text.h"
#include "platform/i18n/localization.h"

namespace hexfill::test {
namespace {

class ReadingSettingsTest : public StoreAndEngineTest {};

TEST_F(ReadingSettingsTest, TheChosenLanguageComesBeforeTheDevicesAndOnlyOursAreKept) {
    EXPECT_EQ(ReadingSettings::ChosenLanguage(), "");
    EXPECT_EQ(ReadingSettings::PreferredLanguages({"de", "fr"}), (std::vector<std::string>{"de", "fr"}));
    ReadingSettings::SetChosenLanguage("ar");
    EXPECT_EQ(ReadingSettings::PreferredLanguages({"de"}), (std::vector<std::string>{"ar", "de"}));
    // Not one of ours: never written, and never read from a store that holds it (the code is part
    // of a file name).
    ReadingSettings::SetChosenLanguage("it");
    EXPECT_EQ(ReadingSettings::ChosenLanguage(), "ar");
    for (const char* stored : {"../../secret", "it", "AR", ""}) {
        CPrefs::SetString(ReadingSettings::LANGUAGE_KEY, stored);
        EXPECT_EQ(ReadingSettings::ChosenLanguage(), "") << stored;
    }
}

TEST_F(ReadingSettingsTest, TheTextSizeIsOneOfThreeAndAnythingElseReadsAsTheFirst) {
    EXPECT_EQ(ReadingSettings::TextSizePercent(), 100);
    ReadingSettings::SetTextSizePercent(150);
    EXPECT_EQ(ReadingSettings::TextSizePercent(), 150);
    ReadingSettings::SetTextSizePercent(175);
    EXPECT_EQ(ReadingSettings::TextSizePercent(), 150);
    for (int stored : {0, -125, 120, 1000}) {
        CPrefs::SetInt(ReadingSettings::TEXT_SIZE_KEY, stored);
        EXPECT_EQ(ReadingSettings::TextSizePercent(), 100) << stored;
    }
}

TEST_F(ReadingSettingsTest, TheSettingsStepThroughEveryChoiceAndRoundAgain) {
    std::vector<std::string> seen{"en"};
    for (int i = 0; i < 5; ++i) seen.emplace_back(ReadingSettings::NextLanguage(seen.back()));
    EXPECT_EQ(seen, (std::vector<std::string>{"en", "de", "fr", "es", "ar", "en"}));
    EXPECT_EQ(ReadingSettings::NextLanguage("it"), "en");
    EXPECT_EQ(ReadingSettings::NextTextSize(100), 125);
    EXPECT_EQ(ReadingSettings::NextTextSize(125), 150);
    EXPECT_EQ(ReadingSettings::NextTextSize(150), 100);
    EXPECT_EQ(ReadingSettings::NameOf("ar"), "العربية");
    EXPECT_EQ(ReadingSettings::NameOf("it"), "it");
}

TEST_F(ReadingSettingsTest, ApplyingLoadsTheTableAndSetsTheTextSize) {
    ReadingSettings::SetTextSizePercent(125);
    ReadingSettings::Apply({"fr_FR.UTF-8"});
    EXPECT_EQ(engine::Localization::Instance().CurrentLanguage(), "fr");
    EXPECT_EQ(engine::Localization::Instance().Translate("UI/Close"), "Fermer");
    EXPECT_FLOAT_EQ(engine::Text::SizeScale(), 1.25f);
    ReadingSettings::SetChosenLanguage("es");
    ReadingSettings::Apply({"fr"});
    EXPECT_EQ(engine::Localization::Instance().Translate("UI/Close"), "Cerrar");
}

}  // namespace
}  // namespace hexfill::test
