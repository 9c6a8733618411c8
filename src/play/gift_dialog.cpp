/*
 * Grants a random number of hints when the player opens a gift box. ReadSettings fixes the range,
 * OnOkDialog starts the animation and schedules OpenBox, and OpenBox swaps the looks, draws the
 * number, adds it to the record and saves.
 */
#include "play/gift_dialog.h"

#include <algorithm>

#include "framework/data_manager.h"
#include "framework/timer.h"
#include "platform/engine/animator.h"
#include "platform/engine/guard.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/settings.h"
#include "platform/engine/text.h"
#include "platform/i18n/localization.h"

namespace hexfill {
namespace {

void SetShown(const engine::Handle<engine::Object>& o, bool shown) {
    if (engine::Object* obj = o.get()) obj->SetActive(shown);
}

// The search resumes after the inserted text, so a replacement that contains the searched text
// isn't replaced again. The searched text must not be empty, as an empty string matches
// everywhere.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

void GiftDialog::ReadSettings() {
    const engine::Settings& settings = engine::Settings::Game();
    minHint = int32_t(settings.GetInt(MIN_HINT_SETTING, DEFAULT_MIN_HINT));
    maxHint = int32_t(settings.GetInt(MAX_HINT_SETTING, DEFAULT_MAX_HINT));
    // A range written the wrong way round still grants what it plainly means.
    if (maxHint < minHint) {
        engine::Log::Warning("The gift's hint range " + std::to_string(minHint) + ".." +
                             std::to_string(maxHint) + " is reversed; using " + std::to_string(maxHint) +
                             ".." + std::to_string(minHint));
        // The draw in OpenBox needs the lower end first: 5..2 becomes 2..5.
        std::swap(minHint, maxHint);
    }
}

void GiftDialog::OnOkDialog() {
    if (isOpeningBox) return;
    // Set before the delay, so a second press while the animation plays schedules no second grant.
    isOpeningBox = true;
    if (engine::Animator* animator = boxAnimator.get()) animator->SetTrigger("open");
    Timer::Schedule(this, OPEN_DELAY, [this] { OpenBox(); });
}

void GiftDialog::OpenBox() {
    SetShown(before, false);
    SetShown(after, true);
    // The upper end of Range is excluded, hence the + 1: a range of 1..3 draws from Range(1, 4).
    const int32_t n = engine::Random::Range(minHint, maxHint + 1);
    if (n < 2) {
        SetShown(multipleHints, false);
        SetShown(oneHint, true);
    } else {
        SetShown(multipleHints, true);
        SetShown(oneHint, false);
        const std::string text = engine::Localization::Instance().Translate(MULTIPLE_HINTS_TERM);
        if (engine::Text* label = multipleHintText.get())
            label->text = Replace(text, "{0}", std::to_string(n));
        if (engine::Text* label = multipleHintNumberText.get()) label->text = std::to_string(n) + " x";
    }
    DataManager::Instance().numberOfHint += n;
    granted_ = n;
    // The level's gift is marked as received already: the hints must reach the store as surely.
    engine::Guard("GiftDialog.SaveProgress", this, [] { DataManager::Save(); });
}

}  // namespace hexfill
