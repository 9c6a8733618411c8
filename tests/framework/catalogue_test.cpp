// The world catalogue: one per run, found or made before the progress record needs it, read from
// its file with every level, and looked up by world id in catalogue order.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "framework/data_manager.h"
#include "framework/game_information.h"
#include "framework/play_test_support.h"
#include "framework/world_data.h"
#include "platform/engine/files/resources.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/statics.h"
#include "platform/i18n/localization.h"
#include "rules/level_file.h"

namespace hexfill::test {
namespace {

using engine::Log;
using engine::LogLevel;

// Tests bring their catalogue in one of two ways: PlaceCatalogue puts an object in the scene, or
// UseAssets writes files for the loader. Either must happen before the first Instance() call,
// which would otherwise settle on another catalogue.
class CatalogueTest : public StoreAndEngineTest {
  protected:
    // A folder of assets of our own: files given as path -> text.
    void UseAssets(const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path root = dir() / "assets";
        for (const auto& [path, text] : files) {
            // An ofstream does not create directories, so for "levels/a/1.json" the folder
            // levels/a has to exist first. A later call overwrites files of the same name and
            // leaves the others in place.
            fs::create_directories((root / path).parent_path());
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before the loader can look for it.
            std::ofstream(root / path) << text;
        }
        engine::Resources::SetAssetsDirectory(root.string());
    }
    // The text goes in unescaped, so it must hold no quote or backslash. Level("a1") gives
    // {"positions": "0,0", "pieces": "a1"}.
    static std::string Level(const std::string& pieces) {
        return R"({"positions": "0,0", "pieces": ")" + pieces + R"("})";
    }
};

TEST_F(CatalogueTest, LookUpFindsTheFirstWorldOfAnIdAndNothingForAnUnknownOne) {
    PlaceCatalogue({World(0, "World/Beginner"), World(5, "World/Advanced"), World(5, "World/Master")});
    const WorldData unknown{7, 0};
    EXPECT_EQ(unknown.info(), nullptr);
    // The 2 is not an index into worldInfos: the lookup goes by id 5 and must stop at index 1,
    // although index 2 has the same id.
    const WorldData duplicated{5, 2};
    ASSERT_NE(duplicated.info(), nullptr);
    EXPECT_EQ(duplicated.info()->worldNameTerm, "World/Advanced");
    // Comparing addresses shows that info() points into the catalogue's own list, so the pointer
    // is good only as long as that list is unchanged.
    EXPECT_EQ(duplicated.info(), &GameInformation::Instance()->worldInfos[1]);
}

TEST_F(CatalogueTest, LaterCatalogueDestroysItselfAndTheFirstOneLivesOnAcrossScenes) {
    engine::SceneManager::Register(0, "first", [] { PlaceCatalogue({World(0, "World/Beginner")}); });
    engine::SceneManager::Register(1, "second", [] { PlaceCatalogue({World(1, "World/Expert")}); });
    runner().LoadScene(0);
    runner().Step();
    GameInformation* first = GameInformation::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->object()->persistent());

    engine::SceneManager::LoadScene(1);
    runner().Step(3);
    EXPECT_EQ(GameInformation::Instance(), first);
    const auto all = engine::SceneManager::FindObjectsOfType<GameInformation>();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], first);
    // Id 0 rather than 1 shows that the second scene's data was not copied into the surviving
    // catalogue.
    EXPECT_EQ(first->worldInfos[0].worldId, 0);
}

TEST_F(CatalogueTest, InstanceAdoptsACatalogueAlreadyLoadedWhenItsSlotIsEmpty) {
    GameInformation* placed = PlaceCatalogue({World(3)});
    engine::Statics::ResetAll();  // the slot forgets it; the object stays loaded
    EXPECT_EQ(GameInformation::Instance(), placed);
    // The count catches what the pointer check cannot: a stray second catalogue made alongside the
    // adopted one.
    EXPECT_EQ(engine::SceneManager::FindObjectsOfType<GameInformation>().size(), 1u) << "no second one made";
    EXPECT_TRUE(placed->object()->persistent());
}

TEST_F(CatalogueTest, WithoutAPlacedCatalogueTheFileIsReadBeforeTheRecordNeedsIt) {
    UseAssets({
        {"catalogue.json", R"({"worlds": [
            {"worldId": 0, "worldNameTerm": "World/Beginner", "levels": ["levels/a/1.json", "levels/a/2.json"]},
            {"worldId": 4, "worldNameTerm": "World/Expert", "levels": ["levels/b/1.json"]}]})"},
        {"levels/a/1.json", Level("a1")},
        {"levels/a/2.json", Level("a2")},
        {"levels/b/1.json", Level("b1")},
    });
    DataManager& record = DataManager::Instance();
    // A new record takes its entries from the catalogue, in file order and by id: 0 and 4, not the
    // indexes 0 and 1.
    EXPECT_EQ(record.worldDatas, (std::vector<WorldData>{{0, 0}, {4, 0}}));

    GameInformation* catalogue = GameInformation::Instance();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_TRUE(catalogue->object()->persistent());
    ASSERT_EQ(catalogue->worldInfos.size(), 2u);
    EXPECT_EQ(catalogue->worldInfos[0].gameLevels, (std::vector<GameLevel>{{"0,0", "a1"}, {"0,0", "a2"}}));
    EXPECT_EQ(catalogue->worldInfos[1].worldNameTerm, "World/Expert");
    EXPECT_EQ(catalogue->worldInfos[1].gameLevels.at(0).pieces, "b1");

    // A scene's own catalogue placed later does not replace it.
    const engine::Handle<GameInformation> late = PlaceCatalogue({World(9)})->handleAs<GameInformation>();
    // The late object is destroyed by this step. It is held by a handle because that then tests
    // false, where a raw pointer would dangle.
    runner().Step();
    EXPECT_FALSE(late);
    EXPECT_EQ(GameInformation::Instance(), catalogue);
}

TEST_F(CatalogueTest, CatalogueFileErrorsNameTheEntry) {
    struct Case {
        const char* catalogue;
        const char* named;  // a fragment the error must hold
    };
    // Each entry breaks one rule. Worlds and levels are counted from 0 in the messages, so a bad
    // entry after a good one must be named "world 1". The id 9999999999 is above 2147483647, the
    // most a 32-bit int holds.
    const std::vector<Case> cases = {
        {"[1]", "\"worlds\""},
        {R"({"worlds": [], "extra": 1})", "extra"},
        {R"({"worlds": [{"worldNameTerm": "W", "levels": []}]})", "world 0: \"worldId\""},
        {R"({"worlds": [{"worldId": 0, "worldNameTerm": "W", "levels": []}, {"worldId": "1"}]})", "world 1"},
        {R"({"worlds": [{"worldId": 0, "worldNameTerm": 3, "levels": []}]})", "worldNameTerm"},
        {R"({"worlds": [{"worldId": 0, "worldNameTerm": "W", "level": []}]})", "\"level\""},
        {R"({"worlds": [{"worldId": 0, "worldNameTerm": "W", "levels": [7]}]})", "level 0"},
        {R"({"worlds": [{"worldId": 0, "worldNameTerm": "W", "levels": ["levels/none.json"]}]})",
         "none.json"},
        {R"({"worlds": [{"worldId": 9999999999, "worldNameTerm": "W", "levels": []}]})", "out of range"},
        {"{not json", "catalogue.json"},
    };
    for (const Case& c : cases) {
        UseAssets({{"catalogue.json", c.catalogue}});
        try {
            // Called directly because Instance() turns a failed load into a log entry, while here
            // the exception itself is wanted and the file must be read anew for each case.
            GameInformation::LoadCatalogue();
            ADD_FAILURE() << "accepted " << c.catalogue;
        } catch (const CatalogueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    // A level file that is absent is caught above as a CatalogueError; one that is present but
    // lacks "pieces" raises LevelFileError instead.
    UseAssets(
        {{"catalogue.json", R"({"worlds": [{"worldId": 0, "worldNameTerm": "W", "levels": ["l.json"]}]})"},
         {"l.json", R"({"positions": "0,0"})"}});
    EXPECT_THROW(GameInformation::LoadCatalogue(), LevelFileError);
}

TEST_F(CatalogueTest, ABrokenCatalogueFileIsReportedAndLeavesAnEmptyCatalogue) {
    UseAssets({{"catalogue.json", "{not json"}});
    // The loader's exception must not reach the caller: Instance() still returns an object, with
    // no worlds in it, and logs the failure once.
    GameInformation* catalogue = GameInformation::Instance();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_TRUE(catalogue->worldInfos.empty());
    const auto errors = Log::Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("catalogue.json"), std::string::npos) << errors[0];
}

TEST_F(CatalogueTest, ShippedCatalogueStartsWithWorldZeroAndEveryWorldHasLevels) {
    const std::vector<WorldInfo> worlds = GameInformation::LoadCatalogue();
    const engine::Localization english = engine::Localization::Load(HEXFILL_TEST_ASSETS_DIR, {"en"});
    ASSERT_FALSE(worlds.empty());
    EXPECT_EQ(worlds[0].worldId, 0) << "a new record opens world 0, and its tutorial wants it first";
    for (const WorldInfo& w : worlds) {
        EXPECT_FALSE(w.gameLevels.empty()) << w.worldId;
        // A term without an English text would be shown to the player as the raw term, since
        // English is the last fallback.
        EXPECT_TRUE(english.HasTerm(w.worldNameTerm)) << w.worldNameTerm;
    }
}

TEST_F(CatalogueTest, WorldNameFollowsThePlayersLanguageWithEnglishAsTheFallback) {
    const WorldInfo master = World(2, "World/Master");
    struct Case {
        std::vector<std::string> languages;
        const char* name;
    };
    // Languages are tried in order of preference, and region and encoding are ignored. Italian has
    // no text here, so {"it", "de"} moves on to German and {"it"} alone ends at English. {"en-GB",
    // "de"} stops at English, its first choice.
    const std::vector<Case> cases = {
        {{"de_DE.UTF-8"}, "Meister"},     {{"it", "de"}, "Meister"},   {{"it"}, "Master"},
        {{"ar_EG.UTF-8", "de"}, "محترف"}, {{"en-GB", "de"}, "Master"}, {{}, "Master"},
    };
    for (const Case& c : cases) {
        // The world was built before this loop, so its name must be looked up at each call and not
        // stored when it is made.
        engine::Localization::SetInstance(engine::Localization::Load(HEXFILL_TEST_ASSETS_DIR, c.languages));
        EXPECT_EQ(master.worldName(), c.name) << (c.languages.empty() ? "no language" : c.languages[0]);
    }
    // Emptied so that the count below covers just the unknown term, which comes back unchanged
    // with one warning.
    Log::Clear();
    EXPECT_EQ(World(8, "World/Unknown").worldName(), "World/Unknown");
    EXPECT_EQ(Log::Texts(LogLevel::Warning).size(), 1u);
}

}  // namespace
}  // namespace hexfill::test
