/*
 * Builds the level-complete dialog and the gift dialog as templates. Each builder creates the
 * object tree, hides the parts that belong to a later moment, gives the dialog component handles
 * to what it has to change and connects the buttons to it. The components run the show afterwards;
 * the gift box's shiver is the one animation described here, as the states of an Animator.
 */
#include "scenes/play_dialogs.h"

#include <cmath>
#include <numbers>

#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/animator.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"
#include "platform/i18n/localization.h"
#include "play/complete_dialog.h"
#include "play/gift_dialog.h"
#include "play/skip_on_tap.h"
#include "rules/hex_grid.h"
#include "scenes/dialog_templates.h"
#include "scenes/hex_looks.h"
#include "scenes/scene_kit.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;
using engine::Vec2;
using engine::Vec3;

// The content is 720 wide in a panel of 840, which leaves 60 free on each side.
constexpr float PANEL_WIDTH = 840;
constexpr float CONTENT_WIDTH = 720;
constexpr Color DIM = Color{0, 0, 0, 0.62f};
// The gift box's wrapping: a warm coral that stands out on the blue panel.
constexpr Color GIFT_COLOUR = Color::Rgb(0xff5d7a);
constexpr Color GLOW = Color::Rgb(0xfff3b0);
// Uses the grid's HEIGHT. Inside the two templates a local HEIGHT, the panel's, hides that name,
// so cell sizes there must come from this constant.
constexpr Vec2 CELL{WIDTH, HEIGHT};

void Glyph(Object* badge, const char* glyph) {
    MakeText(badge, "glyph", glyph, 76, {120, 110}, {0, -2, 0}, palette::BACKGROUND, true);
}

// Returns its argument so that a part can be hidden in the expression that creates it. Children
// and components can still be added to it while it is inactive.
Object* Hidden(Object* o) {
    o->SetActive(false);
    return o;
}

// The gauge: one hexagon per first clear of a box, filling from the middle out as the count grows.
std::vector<engine::Handle<Object>> MakeGauge(Object* parent, float y) {
    // Returns the fills from left to right, one handle for each clear needed, so an index into the
    // result is the place in the row.
    constexpr float SPACING = 104;
    std::vector<engine::Handle<Object>> fills;
    Object* gauge = MakeNode(parent, "gauge", {0, y, 0});
    for (int i = 0; i < CompleteDialog::TOTAL_GAME_NEEDED_FOR_REWARD; ++i) {
        // 1.5 is the middle of the indexes 0 to 3, so four cells stand at -156, -52, 52 and 156.
        // The row is centred only for four; another total needs another middle.
        const float x = (float(i) - 1.5f) * SPACING;
        // The underlay is 1.14 times the cell's size, so it shows as a rim around the slot drawn
        // over it.
        Object* cell = MakeImage(gauge, "cell", CELL * 1.14f, Sprite::Hexagon(looks::UNDERLAY),
                                 palette::UNDERLAY, {x, 0, 0})
                           ->object();
        MakeImage(cell, "slot", CELL, Sprite::Hexagon(looks::CELL), palette::CELL);
        Object* fill =
            MakeImage(cell, "fill", CELL, Sprite::Hexagon(looks::PIECE), palette::ACCENT)->object();
        // An empty cell is a fill at scale 0 and not a hidden object, so raising the scale is
        // enough to make it grow out of the middle.
        fill->SetLocalScale(0);
        fills.push_back(fill->handle());
    }
    return fills;
}

engine::Text* MakeLabel(Object* parent, const std::string& name, const std::string& text, float size,
                        Vec2 box, Vec3 at, Color colour = palette::TEXT, bool bold = false) {
    return MakeText(parent, name, text, size, box, at, colour, bold);
}

// The box's animation: it rests closed, shivers for a second on "open", and rests open.
void AddBoxAnimator(Object* box, GiftDialog* dialog) {
    // The states hold a handle to the box and not a pointer, and look it up at every step, so an
    // animation that outlives its box does nothing.
    auto* animator = box->AddComponent<engine::Animator>();
    engine::Handle<Object> target = box->handle();
    animator->AddState("Closed");
    // The length is GiftDialog's own OPEN_DELAY, so the animation and the dialog work from one
    // number.
    animator->AddState("Opening", GiftDialog::OPEN_DELAY, [target](float t) {
        Object* o = target.get();
        if (!o) return;
        // A shiver that grows, then a squash before the lid flies.
        const float shake = std::sin(t * 7 * 2 * std::numbers::pi_v<float>) * 0.07f * t;
        // Width and height change in opposite directions. The shiver makes seven swings while t
        // goes from 0 to 1, and the squash joins in after 0.8. At t = 1 the swing is back at zero
        // and the squash is 0.2 * 0.6 = 0.12, giving a box 1.12 wide and 0.88 high.
        const float squash = t > 0.8f ? (t - 0.8f) * 0.6f : 0;
        o->SetLocalScale(Vec3{1 + shake + squash, 1 - shake - squash, 1});
    });
    // Sets the scale back to 1, as the last step of the shiver leaves the box squashed.
    animator->AddState("Open", 0, [target](float) {
        if (Object* o = target.get()) o->SetLocalScale(1);
    });
    // The "open" trigger is needed only to leave "Closed"; "Opening" passes to "Open" by itself
    // when its time is up.
    animator->AddTransition("Closed", "Opening", "open");
    animator->AddTimedTransition("Opening", "Open");
    dialog->boxAnimator = animator->handleAs<engine::Animator>();
}

}  // namespace

// The box with its gauge, the burst, the reward and the buttons all start hidden, so a new dialog
// shows just its panel, badge and title until the component turns the others on through their
// handles.
engine::Template<Dialog> CompleteTemplate() {
    return {COMPLETE_DIALOG, [](Object* parent) -> Dialog* {
                Object* root = MakeDialogRoot(parent, COMPLETE_DIALOG);
                // Its own dimming, since it is shown outside the dialog stack; it also keeps the
                // finished board from being touched.
                MakeImage(root, "dim", {4000, 4000}, Sprite{}, DIM, {}, true);
                constexpr float HEIGHT = 920;
                Object* panel = MakeDialogPanel(root, {PANEL_WIDTH, HEIGHT});
                Glyph(MakeDialogBadge(panel, HEIGHT / 2), "\u2713");
                MakeDialogTitle(panel, Term("UI/LevelComplete"), 322);

                auto* dialog = root->AddComponent<CompleteDialog>();
                // A tap anywhere on the dialog skips its show; it listens only while the show runs.
                auto* skip = root->AddComponent<SkipOnTap>();
                skip->SetEnabled(false);
                dialog->skipTap = skip->handleAs<SkipOnTap>();

                // Box picture, gauge, percentage and caption share this parent, so they appear and
                // vanish together. They start in agreement: every fill at scale 0 and the text at
                // "0%".
                Object* box = Hidden(MakeNode(panel, "boxContainer"));
                auto* boxImage = MakeImage(box, "box", {236, 236}, Sprite::Hexagon(looks::GIFT_BOX),
                                           GIFT_COLOUR, {0, 150, 0});
                dialog->gaugeCells = MakeGauge(box, -30);
                engine::Text* progress =
                    MakeLabel(box, "progress", "0%", 60, {320, 72}, {0, -118, 0}, palette::ACCENT, true);
                MakeLabel(box, "caption", Term("UI/BoxProgress"), 36, {CONTENT_WIDTH, 56}, {0, -184, 0},
                          palette::TEXT_DIM);

                // Centred on the same point as the reward and made before it, so the rays lie
                // behind the bulb and the number.
                Object* effect = Hidden(MakeImage(panel, "effectOpenBox", {600, 600},
                                                  Sprite::Hexagon(looks::BURST), GLOW, {0, 110, 0})
                                            ->object());
                Object* reward = Hidden(MakeNode(panel, "rewardContainer", {0, 110, 0}));
                MakeImage(reward, "bulb", {190, 190}, Sprite::Hexagon(looks::BULB), Color::White(),
                          {-100, 10, 0});
                engine::Text* quantity =
                    MakeLabel(reward, "quantity", "+1", 130, {260, 160}, {100, 10, 0}, palette::ACCENT, true);
                MakeLabel(reward, "label", Term("UI/HintsWon"), 44, {CONTENT_WIDTH, 64}, {0, -150, 0});

                Object* buttons = Hidden(MakeNode(panel, BUTTON_CONTAINER, {0, -328, 0}));
                // Two buttons and the gap fill the content width: (720 - 32) / 2 = 344 each, with
                // centres at (344 + 32) / 2 = 188 on either side of the middle.
                constexpr float GAP = 32, BUTTON = (CONTENT_WIDTH - GAP) / 2, X = (BUTTON + GAP) / 2;
                engine::Button* worlds = MakeDialogButton(buttons, WORLD_LIST_BUTTON, Term("UI/Worlds"),
                                                          {-X, 0, 0}, BUTTON, false);
                engine::Button* next =
                    MakeDialogButton(buttons, NEXT_BUTTON, Term("UI/Next"), {X, 0, 0}, BUTTON, true);

                // The component reaches its parts through these handles, so a part added to the
                // show needs its own handle set here.
                dialog->boxContainer = box->handle();
                dialog->imgBox = boxImage->handleAs<engine::Image>();
                dialog->txtBoxProgress = progress->handleAs<engine::Text>();
                dialog->effectOpenBox = effect->handle();
                dialog->rewardContainer = reward->handle();
                dialog->txtRewardQuantity = quantity->handleAs<engine::Text>();
                dialog->buttonContainer = buttons->handle();
                next->onClick.AddListener({dialog, &CompleteDialog::OnNextClick});
                worlds->onClick.AddListener({dialog, &CompleteDialog::OnLevelClick});
                AddDialogPopIn(root, panel);
                return dialog;
            }};
}

// The dialog has two faces under one panel: "before" with the closed box and the open button, and
// "after" with the open box and the collect button. Only "before" is visible at first.
engine::Template<Dialog> LevelGiftTemplate() {
    return {
        GIFT_DIALOG, [](Object* parent) -> Dialog* {
            Object* root = MakeDialogRoot(parent, GIFT_DIALOG);
            constexpr float HEIGHT = 900;
            Object* panel = MakeDialogPanel(root, {PANEL_WIDTH, HEIGHT});
            Glyph(MakeDialogBadge(panel, HEIGHT / 2), "\u2605");
            engine::Text* title = MakeDialogTitle(panel, Term("UI/GiftTitle"), 312);
            auto* dialog = root->AddComponent<GiftDialog>();
            dialog->title = title->object()->handle();
            dialog->ReadSettings();

            Object* before = MakeNode(panel, "before");
            // The animator sits on this box alone. The opened box is a separate picture under
            // "after", so the shiver never touches it.
            Object* closedBox = MakeImage(before, "box", {330, 330}, Sprite::Hexagon(looks::GIFT_BOX),
                                          GIFT_COLOUR, {0, 50, 0})
                                    ->object();
            AddBoxAnimator(closedBox, dialog);
            MakeLabel(before, "message", Term("UI/GiftMessage"), 40, {CONTENT_WIDTH, 64}, {0, -180, 0},
                      palette::TEXT_DIM);
            engine::Button* open =
                MakeDialogButton(before, OPEN_BUTTON, Term("UI/Open"), {0, -318, 0}, CONTENT_WIDTH, true);

            Object* after = Hidden(MakeNode(panel, "after"));
            MakeImage(after, "glow", {560, 560}, Sprite::Hexagon(looks::BURST), GLOW, {0, 90, 0});
            MakeImage(after, "box", {300, 300}, Sprite::Hexagon(looks::GIFT_BOX_OPEN), GIFT_COLOUR,
                      {0, 80, 0});
            // This node and "multipleHints" put their bulb and message at the same heights and
            // neither is hidden here, so one of them has to be switched off before "after" is
            // shown.
            Object* one = MakeNode(after, "oneHint");
            MakeImage(one, "bulb", {120, 120}, Sprite::Hexagon(looks::BULB), Color::White(), {0, -110, 0});
            MakeLabel(one, "message", Term("UI/GiftOneHint"), 40, {CONTENT_WIDTH, 64}, {0, -200, 0});
            Object* many = MakeNode(after, "multipleHints");
            engine::Text* number =
                MakeLabel(many, "number", "2 x", 64, {200, 90}, {-50, -110, 0}, palette::ACCENT, true);
            MakeImage(many, "bulb", {120, 120}, Sprite::Hexagon(looks::BULB), Color::White(), {70, -110, 0});
            // Starts empty, and the dialog gets a handle to it and to the number beside the bulb,
            // because both depend on how many hints are given.
            engine::Text* manyText = MakeLabel(many, "message", "", 40, {CONTENT_WIDTH, 64}, {0, -200, 0});
            engine::Button* collect = MakeDialogButton(after, COLLECT_BUTTON, Term("UI/Collect"),
                                                       {0, -318, 0}, CONTENT_WIDTH, true);

            dialog->before = before->handle();
            dialog->after = after->handle();
            dialog->oneHint = one->handle();
            dialog->multipleHints = many->handle();
            dialog->multipleHintText = manyText->handleAs<engine::Text>();
            dialog->multipleHintNumberText = number->handleAs<engine::Text>();
            open->onClick.AddListener({dialog, &GiftDialog::OnOkDialog});
            // The cast gives the object the same type as the method, which belongs to the base
            // class Dialog. Collecting closes the dialog, while the open button goes through
            // GiftDialog's own OnOkDialog.
            collect->onClick.AddListener({static_cast<Dialog*>(dialog), &Dialog::Close});
            AddDialogPopIn(root, panel);
            return dialog;
        }};
}

}  // namespace hexfill::scenes
