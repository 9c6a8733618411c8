#include "play/gift_dialog.h"

#include <algorithm>

#include "framework/data_manager.h"
#include "framework/timer.h"
#include "platform/engine/device/settings.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/animator.h"
#include "platform/engine/objects/guard.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/random.h"
#include "platform/i18n/localization.h"
#include "rules/saturating.h"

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
    // A gift grants at least one hint, and never so many that the stock means nothing; a setting
    // beyond that is taken to the nearest end, with a line saying so.
    auto read = [&settings](const char* key, int32_t fallback) {
        const long long value = settings.GetInt(key, fallback);
        const long long kept = std::clamp<long long>(value, 1, MAX_GIFT_HINTS);
        if (kept != value)
            engine::Log::Warning(std::string("The setting \"") + key + "\" = " + std::to_string(value) +
                                 " is outside 1.." + std::to_string(MAX_GIFT_HINTS) + "; using " +
                                 std::to_string(kept));
        return static_cast<int32_t>(kept);
    };
    minHint = read(MIN_HINT_SETTING, DEFAULT_MIN_HINT);
    maxHint = read(MAX_HINT_SETTING, DEFAULT_MAX_HINT);
    // A range written the wrong way round still grants what it plainly means.
    if (maxHint < minHint) {
        engine::Log::Warning("The gift's hint range " + std::to_string(minHint) + ".." +
                             std::to_string(maxHint) + " is reversed; using " + std::to_string(maxHint) +
                             ".." + std::to_string(minHint));
        std::swap(minHint, maxHint);
    }
}

void GiftDialog::OnOkDialog() {
    if (isOpeningBox) return;
    isOpeningBox = true;
    if (engine::Animator* animator = boxAnimator.get()) animator->SetTrigger("open");
    Timer::Schedule(
        this, [this] { OpenBox(); }, OPEN_DELAY);
}

void GiftDialog::OpenBox() {
    SetShown(before, false);
    SetShown(after, true);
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
    DataManager& record = DataManager::Instance();
    record.numberOfHint = SaturatingAdd(record.numberOfHint, n);
    granted_ = n;
    // The level's gift is marked as received already: the hints must reach the store as surely.
    engine::Guard("GiftDialog.SaveProgress", this, [] { DataManager::Save(); });
}

}  // namespace hexfill
