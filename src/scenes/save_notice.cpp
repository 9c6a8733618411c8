#include "scenes/save_notice.h"

#include <cctype>

#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/statics.h"
#include "platform/store/key_value_store.h"
#include "scenes/scene_kit.h"

namespace hexfill::scenes {
namespace {

// Once per run, not once per scene: the play scene is built again for every level.
bool& ShownThisRun() {
    static engine::Resettable<bool> shown;
    return shown.value;
}

constexpr engine::Color BANNER = engine::Color::Rgb(0x3a2a17, 0.96f);
constexpr engine::Color BANNER_EDGE = engine::Color::Rgb(0xffb547);

}  // namespace

std::string SaveNotice::SentenceOf(const std::string& reason) {
    std::string sentence = reason.empty() ? std::string("the save file cannot be used") : reason;
    // The fallback above guarantees at least one character, so the first and last can be read. The
    // cast matters for bytes above 127, which a signed char would hand to toupper as negative
    // values. "disk full" becomes "Disk full."
    sentence[0] = char(std::toupper(static_cast<unsigned char>(sentence[0])));
    if (sentence.back() != '.') sentence += '.';
    return sentence;
}

void SaveNotice::Start() {
    // A run that saves nothing, or one whose saves wait in memory for room on the disk.
    std::string reason;
    if (engine::KeyValueStore::HasCurrent()) {
        const engine::KeyValueStore& store = engine::KeyValueStore::Current();
        if (!store.SavesToDisk())
            reason = SentenceOf(store.NotSavingReason());
        else if (!store.HeldBackReason().empty())
            reason = SentenceOf(store.HeldBackReason());
    }
    if (reason.empty() || ShownThisRun()) {
        object()->SetActive(false);
        return;
    }
    ShownThisRun() = true;
    if (engine::Text* label = reasonLabel.get()) label->text = reason;
    StartRoutine(ShowThenFade());
}

engine::Routine SaveNotice::ShowThenFade() {
    co_await engine::Wait::RealSeconds{showSeconds};
    if (engine::CanvasGroup* g = group.get()) co_await g->Fade(0, fadeSeconds).SetRealTime();
    object()->SetActive(false);
}

SaveNotice* MakeSaveNotice(engine::Object* canvas) {
    // Over the header, where it covers no piece and no cell; drawn after everything else.
    engine::Object* root = MakeNode(canvas, "saveNotice", {0, 835, 0});
    auto* group = root->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    MakeImage(root, "edge", {1004, 164}, engine::Sprite::Rounded(30), BANNER_EDGE);
    MakeImage(root, "panel", {1000, 160}, engine::Sprite::Rounded(28), BANNER);
    MakeText(root, "title", Term("UI/CannotSave"), 42, {940, 56}, {0, 30, 0}, palette::ACCENT, true);
    engine::Text* reason = MakeText(root, "reason", "", 32, {940, 48}, {0, -32, 0}, palette::TEXT);
    auto* notice = root->AddComponent<SaveNotice>();
    notice->reasonLabel = reason->handleAs<engine::Text>();
    notice->group = group->handleAs<engine::CanvasGroup>();
    return notice;
}

}  // namespace hexfill::scenes
