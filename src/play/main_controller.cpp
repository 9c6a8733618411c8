#include "play/main_controller.h"

#include <cmath>

#include "framework/c_utils.h"
#include "framework/common_utils.h"
#include "framework/data_manager.h"
#include "framework/game_information.h"
#include "framework/game_state.h"
#include "framework/progress_totals.h"
#include "framework/sound.h"
#include "framework/timer.h"
#include "framework/world_info.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/statics.h"
#include "platform/engine/objects/tween.h"
#include "platform/engine/widgets/button.h"
#include "play/complete_dialog.h"
#include "puzzle/board_assets.h"
#include "puzzle/piece.h"
#include "puzzle/pooler.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "screens/dialog_controller.h"
#include "services/ads_manager.h"
#include "services/application_controller.h"

namespace hexfill {
namespace {

// The world list's build index in the scene table.
constexpr int WORLD_LIST_SCENE = 1;
// The tutorial hand's timing, in game seconds.
constexpr float HAND_FIRST_WAIT = 3;
constexpr float HAND_FADE = 0.5f;
constexpr float HAND_MOVE = 2;
// The hand loops for as long as the first level stays open, and every picture of it redraws the
// whole screen: it glides at a rate that still reads as smooth motion, and fades (slow, and only
// in alpha) at about half that, rather than at the display's rate.
constexpr float HAND_GLIDE_FRAME_RATE = 20;
constexpr float HAND_FADE_FRAME_RATE = 12;
// Board units per world unit.
constexpr float BOARD_UNITS_PER_WORLD_UNIT = 100;

engine::Handle<MainController>& live() {
    static engine::Resettable<engine::Handle<MainController>> h;
    return h.value;
}

void LogEvent(const std::string& name) {
    if (ApplicationController* app = ApplicationController::Instance()) app->LogEvent(name);
}

std::string LevelEvent(int32_t worldId, int32_t levelIndex, const char* what) {
    return "World_" + std::to_string(worldId) + "_Level_" + std::to_string(levelIndex) + "_" + what;
}

// The record's entry of a world; null when it has none.
WorldData* EntryOf(DataManager& record, int32_t worldId) {
    for (WorldData& w : record.worldDatas)
        if (w.worldId == worldId) return &w;
    return nullptr;
}

int CataloguePosition(const GameInformation& catalogue, const WorldInfo* world) {
    for (size_t i = 0; i < catalogue.worldInfos.size(); ++i)
        if (&catalogue.worldInfos[i] == world) return int(i);
    return -1;
}

}  // namespace

MainController* MainController::Live() {
    return live().get();
}

void MainController::Awake() {
    BaseController::Awake();
    live() = handleAs<MainController>();
    BoardOwner::SetCurrent(this);
    LevelReplay::SetCurrent(this);
}

void MainController::OnDestroy() {
    // The board's handle on its owner empties by itself; only a live look-up is left to clear.
    if (live().get() == this) live().reset();
}

Pooler* MainController::pooler() {
    return object()->GetComponent<Pooler>();
}

float MainController::CompleteDelay(int numTile) {
    return float(numTile) * COMPLETE_DELAY_PER_TILE + COMPLETE_DELAY;
}

void MainController::ChooseLevel() {
    DataManager& record = DataManager::Instance();
    const GameInformation* catalogue = GameInformation::Instance();
    loose_ = false;
    if (request && !(request->worldId && request->levelIndex)) {
        // A level file from outside the catalogue: played as it is, for no world.
        loose_ = true;
        gameLevel = request->level;
        looseTitle_ = request->title;
        worldInfo = nullptr;
        worldId = record.selectedWorldId;
        levelIndex = record.selectedLevelIndex;
        return;
    }
    worldId = request ? *request->worldId : record.selectedWorldId;
    levelIndex = request ? *request->levelIndex : record.selectedLevelIndex;
    worldInfo = catalogue ? catalogue->FindWorld(worldId) : nullptr;

    // A choice that names no world with levels (a save from another version of the catalogue, or a
    // record changed by hand) opens the first world rather than an empty board.
    if (!worldInfo || worldInfo->gameLevels.empty()) {
        const WorldInfo* first = nullptr;
        if (catalogue)
            for (const WorldInfo& w : catalogue->worldInfos)
                if (!w.gameLevels.empty()) {
                    first = &w;
                    break;
                }
        if (!first) throw std::runtime_error("the catalogue holds no world with levels to play");
        engine::Log::Warning("The selected world " + std::to_string(worldId) +
                             " has no levels in the catalogue; opening world " +
                             std::to_string(first->worldId));
        worldInfo = first;
        worldId = first->worldId;
        levelIndex = 0;
    }
    // Completion counts this world's clears in the record: a world without an entry (the save was
    // cleared since the record was read) gets one now.
    if (!EntryOf(record, worldId)) {
        engine::Log::Warning("The saved progress has no entry for world " + std::to_string(worldId) +
                             "; starting one with no level cleared");
        record.worldDatas.push_back({worldId, 0});
    }
    const int count = int(worldInfo->gameLevels.size());
    if (levelIndex >= count) levelIndex = count - 1;
    if (levelIndex < 0) levelIndex = 0;
    gameLevel = worldInfo->gameLevels[size_t(levelIndex)];
}

void MainController::Start() {
    BaseController::Start();
    HideHand();
    ChooseLevel();
    // Every level starts with all pieces in the tray: a new, empty placement record.
    levelPrefs_ = std::make_shared<LevelPrefs>();
    if (TileRegion* board = tileRegion.get()) board->Load(gameLevel);
    GameState::canPlay = true;

    DataManager& record = DataManager::Instance();
    if (engine::Text* label = levelText.get())
        label->text = loose_ ? looseTitle_ : worldInfo->worldName() + " - " + std::to_string(levelIndex + 1);
    if (engine::Text* label = starReceived.get())
        label->text = ProgressTotals::Count(record, GameInformation::Instance()).Text();
    engine::Log::Info("HINT = " + std::to_string(record.numberOfHint));
    RefreshHintCount();

    if (!loose_) {
        LogEvent(LevelEvent(worldId, levelIndex, "Start"));
        const GameInformation* catalogue = GameInformation::Instance();
        if (levelIndex == 0 && catalogue && !catalogue->worldInfos.empty() &&
            worldInfo == &catalogue->worldInfos.front())
            StartRoutine(HandTutorial());
    }
    if (AdsManager* ads = AdsManager::Instance()) ads->LoadAdIfNeeded();
}

void MainController::RefreshHintCount() {
    const int32_t n = DataManager::Instance().numberOfHint;
    if (engine::Text* label = txtHint.get()) label->text = std::to_string(n);
    if (engine::Button* button = btnHint.get()) button->interactable = n > 0;
}

engine::Routine MainController::HandTutorial() {
    co_await engine::Wait::Seconds(HAND_FIRST_WAIT);
    engine::Image* hand = handTutorial.get();
    TileRegion* board = tileRegion.get();
    if (!hand || !board || board->pieces.empty()) co_return;
    Piece* piece = board->pieces.front().get();
    if (!piece) co_return;
    hand->object()->SetActive(true);
    const engine::Vec3 from{0, piece->object()->position().y, 0};
    const engine::Vec3 to{0,
                          board->object()->position().y + std::trunc(piece->center.y) * HEIGHT /
                                                              BOARD_UNITS_PER_WORLD_UNIT *
                                                              BoardAssets::Scale(),
                          0};
    for (;;) {
        hand->object()->SetPosition(from);
        hand->SetAlpha(0);
        co_await hand->Fade(1, HAND_FADE).SetFrameRate(HAND_FADE_FRAME_RATE);
        co_await engine::Tweens::Move(hand->object(), to, HAND_MOVE)
            .SetEase(engine::Ease::InOutQuart)
            .SetFrameRate(HAND_GLIDE_FRAME_RATE);
        co_await hand->Fade(0, HAND_FADE).SetFrameRate(HAND_FADE_FRAME_RATE);
        co_await engine::Wait::NextFrame();
    }
}

void MainController::HideHand() {
    if (engine::Image* hand = handTutorial.get()) hand->object()->SetActive(false);
}

void MainController::ShowHint() {
    TileRegion* board = tileRegion.get();
    DataManager& record = DataManager::Instance();
    if (!board || !board->CanShowHint() || record.numberOfHint <= 0) return;
    board->ShowHint();
    --record.numberOfHint;
    RefreshHintCount();
}

void MainController::Replay() {
    if (complete_) return;
    GameState::canPlay = true;
    if (TileRegion* board = tileRegion.get())
        for (const engine::Handle<Piece>& piece : board->pieces)
            if (Piece* p = piece.get()) p->MoveToBottom();
    if (Sound* sound = Sound::Live()) sound->Play(Sound::Others::Replay, 1);
}

void MainController::OnComplete(int numTile) {
    complete_ = true;
    GameState::canPlay = false;
    bool isNewMap = false;
    DataManager& record = DataManager::Instance();
    if (!loose_) {
        WorldData* entry = EntryOf(record, worldId);
        if (entry && levelIndex == entry->numberOfLevelCleared) {
            isNewMap = true;
            entry->numberOfLevelCleared += 1;
            LogEvent(LevelEvent(worldId, levelIndex, "Complete"));
        } else {
            LogEvent("Game_Complete");
        }

        // The next level: the following one of this world, or after its last level the first level
        // of the world two places on in the catalogue (the same world again near the end).
        const GameInformation* catalogue = GameInformation::Instance();
        int32_t next = levelIndex + 1;
        int w = catalogue ? CataloguePosition(*catalogue, worldInfo) : -1;
        if (next >= int32_t(worldInfo->gameLevels.size())) {
            next = 0;
            if (w >= 0 && w + 2 < int(catalogue->worldInfos.size())) w += 2;
        }
        record.selectedWorldId = w >= 0 ? catalogue->worldInfos[size_t(w)].worldId : worldId;
        record.selectedLevelIndex = next;
    }
    // The clear and the next level reach the store now, so a crash or a kill before the next pause
    // loses nothing the player has done.
    engine::Guard("MainController.SaveProgress", this, [] { DataManager::Save(); });

    const auto showDialog = [this, isNewMap] {
        if (CompleteDialog* dialog = completeDialog.get()) dialog->Show(isNewMap);
    };
    Timer::Schedule(this, showDialog, CompleteDelay(numTile));
    HideHand();
    if (!loose_) LogEvent(LevelEvent(worldId, levelIndex, "Complete"));
}

void MainController::OnLevelClick() {
    CUtils::LoadScene(WORLD_LIST_SCENE, true);
}

void MainController::ProcessLevelGift() {
    if (loose_) return;
    if (levelIndex % GIFT_LEVEL_SPACING != GIFT_LEVEL_SPACING - 1 ||
        CommonUtils::IsGiftReceived(worldId, levelIndex))
        return;
    CommonUtils::ReceiveGift(worldId, levelIndex);
    const auto showGift = [this] {
        DialogController* dialogs = DialogController::Live();
        if (!dialogs) return;
        dialogs->ShowDialog(DialogType::LevelGift, DialogShow::REPLACE_CURRENT);
        // Once the gift box has closed, the label shows the new stock. Only this controller's own
        // earlier listener is replaced: the dimming overlay listens here too, and must still clear.
        const engine::Callback<> refresh(this, &MainController::RefreshHintCount);
        dialogs->onDialogsClosed.RemoveListener(refresh);
        dialogs->onDialogsClosed.AddListener(refresh);
    };
    Timer::Schedule(this, showGift, GIFT_DELAY);
}

}  // namespace hexfill
