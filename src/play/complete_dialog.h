#pragma once
// The dialog that opens when a level is complete. On a first clear it runs the reward-box gauge one
// step on (every fourth first clear opens the box, which grants one or two hints); its buttons show
// only once the gauge and the box are done, and lead to the next level or to the world list. A tap
// on the dialog while the gauge and the box animate skips to their end, counting exactly what the
// whole show would have counted.
//
// It is part of the play scene (not a copy from the dialog stack): the play controller shows it,
// and leaving for the next level reloads the scene, so it is never hidden or destroyed by itself.
// The next level goes through the rate prompt first; when the prompt does not come up, through a
// paced interstitial.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/data_manager.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/routine.h"
#include "platform/engine/objects/tween.h"
#include "screens/dialog.h"

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

namespace hexfill {

class SkipOnTap;

class CompleteDialog : public Dialog {
  public:
    // First clears per reward box.
    static constexpr int32_t TOTAL_GAME_NEEDED_FOR_REWARD = DataManager::GAMES_PER_REWARD_BOX;
    // The show routine's timing, in game seconds.
    static constexpr float FIRST_WAIT = 2.5f;
    static constexpr float GAUGE_SHOWN_WAIT = 0.5f;
    static constexpr float REPLAY_BUTTONS_WAIT = 0.3f;
    static constexpr float PULSE_HALF = 0.5f;
    static constexpr float PULSE_SCALE = 1.2f;
    static constexpr float GAUGE_RUN = 1;
    static constexpr float BOX_SQUEEZE = 0.2f;
    static constexpr float BOX_SQUEEZE_SCALE = 0.7f;
    static constexpr float BOX_BURST = 0.1f;
    static constexpr float BOX_BURST_SCALE = 2;
    static constexpr float REWARD_WAIT = 1;

    // Set by the scene. The containers start hidden; the routine shows them.
    engine::Handle<engine::Object> boxContainer;
    engine::Handle<engine::Image> imgBox;
    engine::Handle<engine::Text> txtBoxProgress;
    engine::Handle<engine::Object> effectOpenBox;
    engine::Handle<engine::Object> rewardContainer;
    engine::Handle<engine::Text> txtRewardQuantity;
    engine::Handle<engine::Object> buttonContainer;
    // Optional: the drawn gauge, one cell per first clear of a box; each cell's filling grows from
    // nothing to full size as the value passes through its quarter.
    std::vector<engine::Handle<engine::Object>> gaugeCells;
    // Optional: what hears the taps that skip the show; enabled only while the show runs.
    engine::Handle<SkipOnTap> skipTap;

    // Answers the back key, shows the dialog, sounds the completion and starts the show routine.
    void Show(bool isNewMap);
    void Show() override { Show(false); }
    void OnNextClick();
    // Leaves for the next level: through the rate prompt when it comes up now, else past a paced
    // interstitial. Once only.
    void Close() override;
    // Goes to the world list behind the screen fader.
    void OnLevelClick();
    // Ends the show at once, as it would have ended: the gauge at its last value, the box opened
    // and its hints granted when this clear fills it, the buttons shown. Nothing once they are.
    void Skip();
    // Whether the show routine still runs (the buttons have not come yet).
    bool animating() const { return stage_ != Stage::Done && isShowing; }

    // The gauge's text: the nearest whole percentage, halves to the even neighbour ("75%").
    static std::string ProgressText(float progress);
    // The hints the last box opening granted; 0 when no box opened.
    int32_t hintReward() const { return hintReward_; }

  private:
    // How far the show has come; a skip finishes from there.
    enum class Stage { Waiting, GaugeShown, Counted, Rewarded, Done };

    engine::Routine ShowRoutine();
    // The steps that count, shared by the show and by a skip so both count the same.
    void ShowGauge();
    void CountClear();
    void OpenBox();
    void ShowButtons();
    void SetProgress(float progress);
    void ReloadForNextLevel();

    int32_t hintReward_ = 0;
    bool leaving_ = false;
    bool isNewMap_ = false;
    Stage stage_ = Stage::Done;
    float startProgress_ = 0, endProgress_ = 0;
    engine::RoutineHandle show_;
    engine::Tween gauge_;
    engine::Tween box_;
};

}  // namespace hexfill
