/*
 * A coroutine plays the completion show in steps, and a tap runs whatever steps are left at once;
 * both go through the same helper methods. Each helper moves stage_ on, and that field tells a tap
 * which steps are still owed, so no clear or reward is counted twice. The lasting counters live in
 * DataManager and are saved in the step that changes them, ahead of the animation that displays
 * the change. Closing is separate from the show: it offers the rate prompt or an ad, then reloads
 * the scene.
 */
#include "play/complete_dialog.h"

#include <algorithm>
#include <cmath>

#include "framework/c_utils.h"
#include "framework/data_manager.h"
#include "framework/sound.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/guard.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/random.h"
#include "platform/engine/objects/tween.h"
#include "play/skip_on_tap.h"
#include "rules/saturating.h"
#include "services/ads_manager.h"
#include "services/application_controller.h"
#include "services/rate_us_manager.h"

namespace hexfill {
namespace {

// The world list's build index in the scene table.
constexpr int WORLD_LIST_SCENE = 1;

void SetShown(const engine::Handle<engine::Object>& o, bool shown) {
    if (engine::Object* obj = o.get()) obj->SetActive(shown);
}

// What the box and the gauge change belongs to the player at once: a crash before the next pause
// must not take the won hints or the counted clear away again.
void SaveRecord(const engine::Component* owner) {
    engine::Guard("CompleteDialog.SaveProgress", owner, [] { DataManager::Save(); });
}

}  // namespace

// Halves go to the even side: 0.125 becomes 12.5 and reads "12%", while 0.375 becomes 37.5 and
// reads "38%".
std::string CompleteDialog::ProgressText(float progress) {
    // nearbyint rounds in the default mode, to nearest with halves to the even neighbour.
    const float percent = std::nearbyint(progress * 100.0f);
    // The cast drops the decimals that to_string would print for a float, as in "75.000000%".
    return std::to_string(static_cast<long>(percent)) + "%";
}

void CompleteDialog::SetProgress(float progress) {
    if (engine::Text* label = txtBoxProgress.get()) label->text = ProgressText(progress);
    for (size_t i = 0; i < gaugeCells.size(); ++i)
        if (engine::Object* cell = gaugeCells[i].get()) {
            // With four cells and progress 0.625 the product is 2.5, so the cells get 1, 1, 0.5
            // and 0; the clamp keeps passed cells at full size and later ones from going negative.
            const float fill = std::clamp(progress * float(gaugeCells.size()) - float(i), 0.f, 1.f);
            cell->SetLocalScale(fill);
        }
}

void CompleteDialog::Show(bool isNewMap) {
    Dialog::Show();
    leaving_ = false;
    isNewMap_ = isNewMap;
    // Skip ignores taps while the stage is Done, so the stage has to leave Done before the tap
    // catcher is enabled.
    stage_ = Stage::Waiting;
    hintReward_ = 0;
    if (SkipOnTap* tap = skipTap.get()) {
        tap->onTap = {this, &CompleteDialog::Skip};
        tap->SetEnabled(true);
    }
    if (Sound* sound = Sound::Live()) sound->Play(Sound::Others::Complete, 1);
    show_ = StartRoutine(ShowRoutine());
}

// Must run before CountClear, since the start value is the count without this clear. Both ends are
// equal until a clear is counted.
void CompleteDialog::ShowGauge() {
    SetShown(boxContainer, true);
    const DataManager& record = DataManager::Instance();
    startProgress_ = float(record.numberOfGameForRewardBox) / float(TOTAL_GAME_NEEDED_FOR_REWARD);
    endProgress_ = startProgress_;
    SetProgress(startProgress_);
    stage_ = Stage::GaugeShown;
}

// With four clears to a box, a stored 2 becomes 3 and the gauge's end moves from 0.5 to 0.75.
void CompleteDialog::CountClear() {
    DataManager& record = DataManager::Instance();
    record.numberOfGameForRewardBox = SaturatingAdd(record.numberOfGameForRewardBox, 1);
    SaveRecord(this);
    endProgress_ = float(record.numberOfGameForRewardBox) / float(TOTAL_GAME_NEEDED_FOR_REWARD);
    stage_ = Stage::Counted;
}

// The hints and the emptied gauge go into one save, so the store can't keep one without the other.
void CompleteDialog::OpenBox() {
    DataManager& record = DataManager::Instance();
    hintReward_ = engine::Random::Range(1, 3);  // 1 or 2
    SetShown(effectOpenBox, true);
    if (engine::Text* label = txtRewardQuantity.get()) label->text = "+" + std::to_string(hintReward_);
    record.numberOfHint = SaturatingAdd(record.numberOfHint, hintReward_);
    SetShown(rewardContainer, true);
    record.numberOfGameForRewardBox = 0;
    SaveRecord(this);
    stage_ = Stage::Rewarded;
}

void CompleteDialog::ShowButtons() {
    SetShown(buttonContainer, true);
    stage_ = Stage::Done;
    if (SkipOnTap* tap = skipTap.get()) tap->SetEnabled(false);
}

// Handles are resolved again after a wait, because their objects may be gone by then. With the
// default timing the buttons come after 3.3 seconds on a replay, 4 on a first clear, and 5.2 when
// the box opens.
engine::Routine CompleteDialog::ShowRoutine() {
    co_await engine::Wait::Seconds(FIRST_WAIT);
    ShowGauge();
    co_await engine::Wait::Seconds(GAUGE_SHOWN_WAIT);

    if (!isNewMap_) {
        co_await engine::Wait::Seconds(REPLAY_BUTTONS_WAIT);
        ShowButtons();
        co_return;
    }

    CountClear();
    if (engine::Text* label = txtBoxProgress.get()) {
        engine::Object* o = label->object();
        const engine::Vec3 rest = o->localScale();
        engine::Tweens::Scale(o, {rest.x, PULSE_SCALE, rest.z}, PULSE_HALF)
            .OnComplete([h = o->handle(), rest] {
                if (engine::Object* obj = h.get())
                    engine::Tweens::Scale(obj, {rest.x, 1, rest.z}, PULSE_HALF);
            });
    }
    gauge_ = engine::Tweens::Value(token(), startProgress_, endProgress_, GAUGE_RUN,
                                   [this](float value) { SetProgress(value); });
    co_await gauge_;

    // Three clears of four give 0.75 and end here; four of four divide to exactly 1 and go on to
    // the box.
    if (endProgress_ < 1) {
        ShowButtons();
        co_return;
    }

    // The box opens: it gives a little, then bursts.
    if (engine::Image* box = imgBox.get()) {
        box_ = engine::Tweens::Scale(box->object(), engine::Vec3::One() * BOX_SQUEEZE_SCALE, BOX_SQUEEZE);
        co_await box_;
        if (engine::Image* still = imgBox.get())
            box_ = engine::Tweens::Scale(still->object(), engine::Vec3::One() * BOX_BURST_SCALE, BOX_BURST)
                       .OnComplete([h = boxContainer] { SetShown(h, false); });
    } else {
        SetShown(boxContainer, false);
    }

    OpenBox();
    co_await engine::Wait::Seconds(REWARD_WAIT);
    ShowButtons();
}

void CompleteDialog::Skip() {
    if (!animating()) return;
    // Stopped first, or the routine would wake later and repeat steps finished below.
    StopRoutine(show_);
    if (stage_ == Stage::Waiting) ShowGauge();
    if (isNewMap_) {
        if (stage_ == Stage::GaugeShown) CountClear();
        gauge_.Kill();
        // The percentage stops pulsing, at its resting height.
        if (engine::Text* label = txtBoxProgress.get()) {
            engine::Object* o = label->object();
            engine::Tweens::KillAll(o->token());
            o->SetLocalScale({o->localScale().x, 1, o->localScale().z});
        }
        // Set after the gauge tween is killed, which could otherwise overwrite the final value.
        SetProgress(endProgress_);
        if (endProgress_ >= 1) {
            box_.Kill();
            // Hidden here because the burst that normally hides the box may have been cut short or
            // never started.
            SetShown(boxContainer, false);
            if (stage_ != Stage::Rewarded) OpenBox();
        }
    }
    ShowButtons();
}

void CompleteDialog::OnNextClick() {
    Close();
}

void CompleteDialog::Close() {
    // The button and the back key may both ask; the rate prompt must count one leave only.
    if (leaving_ || !isShowing) return;
    leaving_ = true;
    // The prompt and the ad pacing write their counters on the way out; whatever goes wrong there,
    // the player still gets the next level, or this dialog would never leave again.
    bool waitsForAnswer = false;
    // If the prompt fails before it answers, waitsForAnswer stays false and the ad and reload
    // still follow.
    engine::Guard("CompleteDialog.Close", this, [&] {
        RateUsManager* rate = RateUsManager::Instance();
        waitsForAnswer = rate && rate->CheckIfPromptRateDialogue(
                                     engine::Callback<>(this, &CompleteDialog::ReloadForNextLevel));
    });
    if (!waitsForAnswer) {
        engine::Guard("CompleteDialog.Close", this, [] {
            if (AdsManager* ads = AdsManager::Instance()) ads->ShowInterstitial();
        });
        ReloadForNextLevel();
    }
    if (ApplicationController* app = ApplicationController::Instance())
        app->RemoveBackKeyCallback(engine::Callback<>(this, &Dialog::Close));
}

// Called by Close directly or by the rate prompt as its callback; Close leaves it to the prompt
// when that one is waiting, so the scene reloads once.
void CompleteDialog::ReloadForNextLevel() {
    CUtils::ReloadScene(true);
}

void CompleteDialog::OnLevelClick() {
    CUtils::LoadScene(WORLD_LIST_SCENE, true);
}

}  // namespace hexfill
