/*
 * Puts together the dialog layer of a scene: a canvas with a dimming overlay and a controller that
 * holds one builder per dialog type. A builder makes a root with a canvas group, then the panel,
 * badge, texts and buttons, and only then the dialog component, because the click listeners bind
 * to it. FinishDialog links the texts to the dialog and adds the pop-in, which needs both the
 * root's group and the panel. Positions are measured from the panel's centre, and ReadingSide()
 * mirrors the rows and the answer buttons for readers from the right.
 */
#include "scenes/dialog_templates.h"
#include "scenes/hex_looks.h"
#include "scenes/play_dialogs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/button_music_toggle.h"
#include "framework/button_sound_toggle.h"
#include "framework/my_button.h"
#include "framework/reading_settings.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/time.h"
#include "platform/engine/objects/tween.h"
#include "platform/engine/widgets/button.h"
#include "platform/i18n/localization.h"
#include "rules/hex_grid.h"
#include "scenes/button_marks_toggle.h"
#include "scenes/scene_kit.h"
#include "screens/button_pause.h"
#include "screens/dialog_controller.h"
#include "screens/dialog_overlay.h"
#include "screens/ok_dialog.h"
#include "screens/pause_dialog.h"
#include "screens/quit_game.h"
#include "screens/quit_game_dialog.h"
#include "screens/yes_no_dialog.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;
using engine::TextAlign;
using engine::Vec2;
using engine::Vec3;

// Above the scene's own canvas, below nothing the game draws.
constexpr int DIALOG_SORT_ORDER = 10;

constexpr Color DIM = Color{0, 0, 0, 0.62f};
constexpr float PANEL_WIDTH = 840;
constexpr float PANEL_RADIUS = 56;
// The width of the rim left around a face: the piece behind it is larger by twice this.
constexpr float EDGE = 3;
// Leaves 60 pixels on either side of the 840 wide panel.
constexpr float CONTENT_WIDTH = 720;
constexpr float BUTTON_HEIGHT = 124;
constexpr float BUTTON_RADIUS = BUTTON_HEIGHT / 2;
constexpr Color SECONDARY = palette::PANEL_EDGE;
constexpr Color SWITCH_ON = Color::Rgb(0x3ec9b6);
constexpr Color SWITCH_OFF = Color::Rgb(0x45506e);

// The open and re-show of a dialog: it fades in while its panel grows to full size with a little
// overshoot. Real time, so a dialog over a paused game still opens.
class DialogPopIn : public engine::Component {
  public:
    // Set by AddDialogPopIn after the component is added. While it is empty, OnEnable returns
    // before it touches the group, so the dialog is not left invisible.
    engine::Handle<Object> panel;

  protected:
    void OnEnable() override {
        auto* group = object()->GetComponent<engine::CanvasGroup>();
        Object* p = panel.get();
        if (!group || !p) return;
        // An earlier opening may still be running when the dialog is shown again. Without this,
        // old and new tweens would both write the same alpha and scale.
        fade_.Kill();
        grow_.Kill();
        group->alpha = 0;
        p->SetLocalScale(START_SCALE);
        // The fade ends 0.08 seconds before the growth, so the overshoot and the settling of the
        // panel are seen at full opacity.
        fade_ = group->Fade(1, FADE_SECONDS).SetEase(engine::Ease::OutQuad).SetRealTime();
        grow_ =
            engine::Tweens::Scale(p, Vec3::One(), GROW_SECONDS).SetEase(engine::Ease::OutBack).SetRealTime();
    }

  private:
    static constexpr float START_SCALE = 0.9f;
    static constexpr float FADE_SECONDS = 0.14f;
    static constexpr float GROW_SECONDS = 0.22f;
    engine::Tween fade_;
    engine::Tween grow_;
};

// The knob of a switch slides to the side its button's state says: right and lit when on.
class SwitchKnob : public engine::Component {
  public:
    engine::Handle<TButton> toggle;
    engine::Handle<Object> knob;
    float travel = 0;  // from the middle to either side

    // Uses the same half pixel as the snap in Settle, so this turns false as soon as the knob has
    // landed. Without a knob nothing moves and the answer is false.
    bool IsAnimating() const override {
        const Object* k = knob.get();
        return k && std::fabs(k->localPosition().x - Target()) > 0.5f;
    }

  protected:
    // The first placing jumps straight to the side, so a switch that is on does not slide over as
    // its dialog opens. A state that changes later is picked up by LateUpdate, with the slide.
    void Start() override { Settle(true); }
    void LateUpdate() override { Settle(false); }

  private:
    // On is the right side whichever way the reader reads: only the place of the whole switch is
    // mirrored, not its direction. A missing toggle counts as off.
    float Target() const {
        const TButton* t = toggle.get();
        return t && t->IsOn() ? travel : -travel;
    }
    void Settle(bool now) {
        Object* k = knob.get();
        if (!k) return;
        Vec3 p = k->localPosition();
        const float target = Target();
        // Eases most of the way in a tenth of a second, whatever the frame rate.
        const float step = now ? 1 : 1 - std::exp(-engine::Time::unscaledDeltaTime() * 24);
        // Covers a share of the distance left, so the speed falls as the knob nears its side. With
        // a travel of 34 a flip is 68 pixels: a frame of 1/60 second takes a third of it, and
        // after 0.1 seconds about 6 pixels remain. Unscaled time keeps the knob moving while the
        // game is paused.
        p.x += (target - p.x) * step;
        // The easing alone only comes ever closer to the target; the snap ends it, about 0.2
        // seconds after a flip.
        if (std::fabs(target - p.x) < 0.5f) p.x = target;
        k->SetLocalPosition(p);
    }
};

Object* DialogRoot(Object* parent, const std::string& name) {
    return MakeDialogRoot(parent, name);
}

template <class D>
D* FinishDialog(Object* root, Object* panel, engine::Text* title, engine::Text* message) {
    // Either text may be null, as the pause dialog has no message; the dialog's handle is then
    // left as it was. The dialog keeps the text's object, not the Text component.
    auto* dialog = root->AddComponent<D>();
    if (title) dialog->title = title->object()->handle();
    if (message) dialog->message = message->object()->handle();
    AddDialogPopIn(root, panel);
    return dialog;
}

// The two bars of a pause sign, in the badge's dark ink.
void PauseGlyph(Object* badge) {
    // Bars 18 wide with centres 16 off the middle leave a gap of 14 between them; a radius of half
    // the width rounds their ends fully.
    constexpr Vec2 BAR{18, 58};
    for (float x : {-16.f, 16.f})
        MakeImage(badge, "bar", BAR, Sprite::Rounded(BAR.x / 2), palette::BACKGROUND, {x, -2, 0});
}

void GlyphText(Object* badge, const char* glyph) {
    MakeText(badge, "glyph", glyph, 76, {120, 110}, {0, -2, 0}, palette::BACKGROUND, true);
}

// The label at the start of a settings row, on the side a reader starts from.
void RowLabel(Object* card, const std::string& name, const std::string& label, float y, float width) {
    // The label's box starts 40 pixels inside the card's edge. With a side of 1 and a width of 440
    // its centre is at -360 + 40 + 220 = -100, so it runs from -320 to 120. With -1 the box is
    // mirrored and the text aligned right, to keep it against the same edge as the reader's start.
    const float side = ReadingSide();
    MakeText(card, name + "Label", label, 46, {width, 70},
             {side * (-CONTENT_WIDTH / 2 + 40 + width / 2), y, 0}, palette::TEXT, false,
             side > 0 ? TextAlign::MiddleLeft : TextAlign::MiddleRight);
}

// One row of the settings card: a label at the start, a switch at the end.
template <class Toggle>
void SwitchRow(Object* card, const std::string& name, const std::string& label, float y) {
    constexpr Vec2 TRACK{148, 80};
    constexpr float KNOB = 62;
    RowLabel(card, name, label, y, 440);
    // The track ends 40 pixels inside the card's other edge: its centre is at 360 - 40 - 74 = 246,
    // so it begins at 172, clear of the label's end at 120. The colour is part of the sprite,
    // since the toggle holds one sprite for on and one for off; the image itself stays white so as
    // not to tint either.
    auto* track = MakeImage(card, name, TRACK, Sprite::Rounded(TRACK.y / 2, SWITCH_OFF), Color::White(),
                            {ReadingSide() * (CONTENT_WIDTH / 2 - 40 - TRACK.x / 2), y, 0}, true);
    Object* t = track->object();
    auto* button = t->AddComponent<engine::Button>();
    button->pressedScale = 0.94f;
    auto* toggle = t->AddComponent<Toggle>();
    toggle->on = Sprite::Rounded(TRACK.y / 2, SWITCH_ON);
    toggle->off = Sprite::Rounded(TRACK.y / 2, SWITCH_OFF);
    // Leaves the same margin at the track's end as above and below the knob: 43 - 9 = 34, which
    // puts the knob's edge at 34 + 31 = 65 of the track's half width of 74, 9 pixels short, just
    // as (80 - 62) / 2 is 9.
    const float travel = (TRACK.x - KNOB) / 2 - (TRACK.y - KNOB) / 2;
    // A bare node carries the shadow and the face, so the slide moves both by one position. It is
    // built on the off side and put right by SwitchKnob's Start.
    Object* knob = MakeNode(t, "knob", {-travel, 0, 0});
    MakeImage(knob, "shadow", {KNOB + 4, KNOB + 4}, Sprite::Ellipse(), Color{0, 0, 0, 0.22f}, {0, -3, 0});
    MakeImage(knob, "face", {KNOB, KNOB}, Sprite::Ellipse(), palette::TEXT);
    auto* slide = t->AddComponent<SwitchKnob>();
    // Held as the base class, so one SwitchKnob serves the sound, music and marks switches alike.
    slide->toggle = toggle->template handleAs<TButton>();
    slide->knob = knob->handle();
    slide->travel = travel;
}

// One row of the settings card that steps through its choices: a label at the start and, at the end,
// a button showing the choice in use.
engine::Button* ChoiceRow(Object* card, const std::string& name, const std::string& label,
                          const std::string& value, float y) {
    constexpr Vec2 FACE{300, 84};
    // The label gets what the button leaves: 720 - 80 - 300 - 24 = 316. It runs from -320 to -4
    // and the button from 20 to 320, with 24 pixels between them.
    RowLabel(card, name, label, y, CONTENT_WIDTH - 80 - FACE.x - 24);
    auto* face = MakeImage(card, name, FACE, Sprite::Rounded(FACE.y / 2), SECONDARY,
                           {ReadingSide() * (CONTENT_WIDTH / 2 - 40 - FACE.x / 2), y, 0}, true);
    // The value is written once, as the row is built. The button gets no listener here: the caller
    // adds one when the dialog exists.
    MakeText(face->object(), "value", value, 40, {FACE.x - 32, FACE.y - 14}, {}, palette::TEXT, true);
    auto* button = face->object()->AddComponent<engine::Button>();
    button->pressedScale = 0.94f;
    return button;
}

// The buttons whose clicks need the dialog. They are handed back because the rows are built before
// the dialog component; the switches need no such wiring.
struct ReadingRows {
    engine::Button* language;
    engine::Button* textSize;
};

// The five rows of the settings card, `row` high each from the top: the sound, music and shape-mark
// switches, then the language and the text size, each showing the choice in use.
ReadingRows SettingsRows(Object* card, float row) {
    // Rows are placed from the card's centre: with a row of 125 they stand at 250, 125, 0, -125
    // and -250, which fills a card five rows high.
    SwitchRow<ButtonSoundToggle>(card, SOUND_TOGGLE, Term("UI/Sound"), 2 * row);
    SwitchRow<ButtonMusicToggle>(card, MUSIC_TOGGLE, Term("UI/Music"), row);
    SwitchRow<ButtonMarksToggle>(card, MARKS_TOGGLE, Term("UI/ShapeMarks"), 0);
    // Read while a copy is being built, so the row shows the language in use at that moment; the
    // text size below is read the same way.
    const std::string language = ReadingSettings::NameOf(engine::Localization::Instance().CurrentLanguage());
    const std::string textSize = std::to_string(ReadingSettings::TextSizePercent()) + "%";
    const ReadingRows rows{ChoiceRow(card, LANGUAGE_CHOICE, Term("UI/Language"), language, -row),
                           ChoiceRow(card, TEXT_SIZE_CHOICE, Term("UI/TextSize"), textSize, -2 * row)};
    // The dividers lie halfway between rows, at 187.5, 62.5, -62.5 and -187.5 for a row of 125:
    // four lines for five rows. A sixth row needs another one, and new factors throughout.
    for (float y : {1.5f * row, 0.5f * row, -0.5f * row, -1.5f * row})
        MakeImage(card, "divider", {CONTENT_WIDTH - 80, 2}, Sprite{}, palette::PANEL_EDGE, {0, y, 0});
    return rows;
}

// The widgets are built inside the function the template holds, so terms and settings are looked
// up per copy, not when AddDialogs stores the template.
engine::Template<Dialog> PauseTemplate() {
    return {"PauseDialog", [](Object* parent) -> Dialog* {
                Object* root = DialogRoot(parent, "PauseDialog");
                // Each settings row past the first two adds ROW to the card and the panel.
                constexpr float ROW = 125, GROWTH = 1.5f * ROW;
                // Comes to 892 + 375 = 1267. The panel grows evenly up and down from its centre,
                // so what stands above the card moves up by GROWTH (187.5) and the two buttons
                // move down by as much.
                constexpr float HEIGHT = 892 + 2 * GROWTH;
                Object* panel = MakeDialogPanel(root, {PANEL_WIDTH, HEIGHT});
                PauseGlyph(MakeDialogBadge(panel, HEIGHT / 2));
                engine::Text* title = MakeDialogTitle(panel, Term("UI/Pause"), 296 + GROWTH);

                // The settings sit together on a darker card, one row each.
                constexpr float CARD_HEIGHT = 5 * ROW, CARD_Y = 83;
                // The card is 625 high about y = 83, from -229.5 to 395.5. That leaves 40 pixels
                // below the title's box and 56 above the replay button; a change to ROW, GROWTH or
                // CARD_Y has to keep these gaps.
                Object* card = MakeImage(panel, "settings", {CONTENT_WIDTH, CARD_HEIGHT}, Sprite::Rounded(36),
                                         palette::UNDERLAY, {0, CARD_Y, 0})
                                   ->object();
                const ReadingRows reading = SettingsRows(card, ROW);

                engine::Button* replay = MakeDialogButton(panel, REPLAY_BUTTON, Term("UI/Replay"),
                                                          {0, -160 - GROWTH, 0}, CONTENT_WIDTH, true);
                // Stands at -507.5, so its lower edge is 64 pixels above the panel's, the same
                // margin as under the buttons of the question dialogs.
                engine::Button* close = MakeDialogButton(panel, CLOSE_BUTTON, Term("UI/Close"),
                                                         {0, -320 - GROWTH, 0}, CONTENT_WIDTH, false);
                // The close button clicks through the framework button; replay clicks by itself.
                close->object()->AddComponent<MyButton>();

                // Has to come before the listeners below, which bind this component.
                auto* dialog = FinishDialog<PauseDialog>(root, panel, title, nullptr);
                replay->onClick.AddListener({dialog, &PauseDialog::OnReplayClick});
                reading.language->onClick.AddListener({dialog, &PauseDialog::OnLanguageClick});
                reading.textSize->onClick.AddListener({dialog, &PauseDialog::OnTextSizeClick});
                close->onClick.AddListener({dialog, &Dialog::Close});
                return dialog;
            }};
}

// These numbers fit together: the title's box spans 216 to 120, the message 90 to -100 and the
// buttons -130 to -254. That is 30 pixels between the blocks and 64 from the buttons to the
// panel's edge at -318. A taller message needs all of them moved.
constexpr float QUESTION_HEIGHT = 636;
constexpr float QUESTION_TITLE_Y = 168;
constexpr float QUESTION_MESSAGE_Y = -5;
constexpr float QUESTION_MESSAGE_HEIGHT = 190;
constexpr float QUESTION_BUTTONS_Y = -192;

// A question with No at the start and Yes, the accent, at the end (the right, or the left for a
// reader from the right).
template <class D>
D* BuildYesNo(Object* parent, const std::string& name, const std::string& titleText,
              const std::string& messageText) {
    Object* root = DialogRoot(parent, name);
    Object* panel = MakeDialogPanel(root, {PANEL_WIDTH, QUESTION_HEIGHT});
    GlyphText(MakeDialogBadge(panel, QUESTION_HEIGHT / 2), "?");
    engine::Text* title = MakeDialogTitle(panel, titleText, QUESTION_TITLE_Y);
    engine::Text* message =
        MakeDialogMessage(panel, messageText, QUESTION_MESSAGE_Y, QUESTION_MESSAGE_HEIGHT);
    // Two buttons of (720 - 32) / 2 = 344 with centres 188 off the middle: each runs from 16 to
    // 360, so together they fill the content width with a gap of 32.
    constexpr float GAP = 32, WIDTH = (CONTENT_WIDTH - GAP) / 2, X = (WIDTH + GAP) / 2;
    engine::Button* no = MakeDialogButton(panel, NO_BUTTON, Term("UI/No"),
                                          {-ReadingSide() * X, QUESTION_BUTTONS_Y, 0}, WIDTH, false);
    engine::Button* yes = MakeDialogButton(panel, YES_BUTTON, Term("UI/Yes"),
                                           {ReadingSide() * X, QUESTION_BUTTONS_Y, 0}, WIDTH, true);
    auto* dialog = FinishDialog<D>(root, panel, title, message);
    // Bound through YesNoDialog, so D must be that class or one derived from it, as QuitGameDialog
    // is here.
    yes->onClick.AddListener({static_cast<YesNoDialog*>(dialog), &YesNoDialog::OnYesClick});
    no->onClick.AddListener({static_cast<YesNoDialog*>(dialog), &YesNoDialog::OnNoClick});
    return dialog;
}

// The title and message start out empty; the handles FinishDialog stores in the dialog are the way
// to fill them for a particular question.
engine::Template<Dialog> YesNoTemplate() {
    return {"YesNoDialog",
            [](Object* parent) -> Dialog* { return BuildYesNo<YesNoDialog>(parent, "YesNoDialog", "", ""); }};
}

// The same builder with fixed words, looked up in the language in use as the copy is built.
engine::Template<Dialog> QuitGameTemplate() {
    return {"QuitGameDialog", [](Object* parent) -> Dialog* {
                return BuildYesNo<QuitGameDialog>(parent, "QuitGameDialog", Term("UI/Warning"),
                                                  Term("UI/QuitGameWarning"));
            }};
}

// Shares the measures of the question dialogs, but one button takes the full content width. Both
// texts start out empty here too.
engine::Template<Dialog> OkTemplate() {
    return {"OkDialog", [](Object* parent) -> Dialog* {
                Object* root = DialogRoot(parent, "OkDialog");
                Object* panel = MakeDialogPanel(root, {PANEL_WIDTH, QUESTION_HEIGHT});
                GlyphText(MakeDialogBadge(panel, QUESTION_HEIGHT / 2), "!");
                engine::Text* title = MakeDialogTitle(panel, "", QUESTION_TITLE_Y);
                engine::Text* message =
                    MakeDialogMessage(panel, "", QUESTION_MESSAGE_Y, QUESTION_MESSAGE_HEIGHT);
                engine::Button* ok = MakeDialogButton(panel, OK_BUTTON, Term("UI/Ok"),
                                                      {0, QUESTION_BUTTONS_Y, 0}, CONTENT_WIDTH, true);
                auto* dialog = FinishDialog<OkDialog>(root, panel, title, message);
                ok->onClick.AddListener({dialog, &OkDialog::OnOkClick});
                return dialog;
            }};
}

}  // namespace

Object* MakeDialogRoot(Object* parent, const std::string& name) {
    // A group the pop-in fades, at the controller's place.
    Object* root = Object::Create(name, parent);
    // DialogPopIn looks for this group on its own object. On a root without one it would give up
    // and the dialog would open with no animation.
    root->AddComponent<engine::CanvasGroup>();
    return root;
}

// The root must already have its canvas group, as one from MakeDialogRoot does. Only the panel is
// scaled; the fade covers all that hangs on the root.
void AddDialogPopIn(Object* root, Object* panel) {
    root->AddComponent<DialogPopIn>()->panel = panel->handle();
}

Object* MakeDialogPanel(Object* root, Vec2 size) {
    // A soft drop shadow, a hairline edge, then the face.
    MakeImage(root, "panelShadow", {size.x + 24, size.y + 24}, Sprite::Rounded(PANEL_RADIUS + 12),
              Color{0, 0, 0, 0.28f}, {0, -14, 0});
    // The object returned is the edge, 3 pixels larger on each side than the face, and its radius
    // is larger by the same 3 so that the rim keeps an even width around the corners. Contents are
    // added to it after the face and so lie above it. The shadow hangs on the root instead, so it
    // fades with the dialog but does not grow with the panel.
    Object* panel = MakeImage(root, "panel", {size.x + 2 * EDGE, size.y + 2 * EDGE},
                              Sprite::Rounded(PANEL_RADIUS + EDGE), palette::PANEL_EDGE, {}, true)
                        ->object();
    MakeImage(panel, "face", size, Sprite::Rounded(PANEL_RADIUS), palette::PANEL);
    return panel;
}

// Callers pass half the panel's height as `top`, which puts the badge's centre on the edge.
Object* MakeDialogBadge(Object* panel, float top) {
    // A hexagon like a piece of the board, standing half above the panel's top edge.
    constexpr float SCALE = 2;
    // WIDTH and HEIGHT here are those of a board hexagon, not the local constants of the same
    // names in the builders above.
    constexpr Vec2 SIZE{WIDTH * SCALE, HEIGHT * SCALE};
    // The rim is made first so the badge covers its middle, which leaves 7 pixels showing at the
    // sides and 6 at the top and bottom.
    MakeImage(panel, "badgeRim", SIZE + Vec2{14, 12}, Sprite::Hexagon(looks::UNDERLAY), palette::PANEL_EDGE,
              {0, top, 0});
    return MakeImage(panel, "badge", SIZE, Sprite::Hexagon(looks::PIECE), palette::ACCENT, {0, top, 0})
        ->object();
}

engine::Text* MakeDialogTitle(Object* panel, const std::string& text, float y) {
    return MakeText(panel, "title", text, 68, {CONTENT_WIDTH, 96}, {0, y, 0}, palette::TEXT, true);
}

engine::Text* MakeDialogMessage(Object* panel, const std::string& text, float y, float height) {
    return MakeText(panel, "message", text, 42, {CONTENT_WIDTH, height}, {0, y, 0}, palette::TEXT_DIM);
}

engine::Button* MakeDialogButton(Object* panel, const std::string& name, const std::string& label, Vec3 at,
                                 float width, bool primary) {
    // The face itself carries `name` and the Button, so finding the object by its name finds what
    // is clicked. BUTTON_RADIUS is half the height, which makes the ends half circles.
    auto* face = MakeImage(panel, name, {width, BUTTON_HEIGHT}, Sprite::Rounded(BUTTON_RADIUS),
                           primary ? palette::ACCENT : SECONDARY, at, true);
    // The label's box stays 20 pixels in from the sides and 10 from the top and bottom: 304 by 104
    // on a button 344 wide.
    MakeText(face->object(), "label", label, 46, {width - 40, BUTTON_HEIGHT - 20}, {},
             primary ? palette::BACKGROUND : palette::TEXT, true);
    // Returned without a listener: the caller adds the action once its dialog exists.
    return face->object()->AddComponent<engine::Button>();
}

DialogController* AddDialogs(engine::Camera* camera) {
    Object* canvasObj = Object::Create("DialogCanvas");
    canvasObj->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 1;
    auto* canvas = canvasObj->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->SetWorldCamera(camera);
    canvas->sortOrder = DIALOG_SORT_ORDER;

    // The overlay covers the whole screen, whatever its shape.
    auto* dim = MakeImage(canvasObj, DIALOG_OVERLAY, {}, Sprite{}, DIM, {}, true);
    // Anchors at opposite corners with no offsets stretch the image over the canvas, which is why
    // it was made with an empty size.
    dim->object()->SetAnchors({0, 0}, {1, 1});
    dim->object()->SetOffsets({0, 0}, {0, 0});
    // Only the image is switched off. The object stays active, so the DialogOverlay on it can
    // still run while no dialog is open.
    dim->SetEnabled(false);
    dim->object()->AddComponent<DialogOverlay>();

    // Made after the overlay, so the dialogs under it are drawn above the dimming.
    Object* holder = MakeNode(canvasObj, "dialogs");
    auto* controller = holder->AddComponent<DialogController>();
    holder->AddComponent<QuitGame>();
    // Templates are found by the number of their DialogType, and LevelGift sets the size. A type
    // numbered above it would need a larger list before its template is stored; a type given no
    // template below keeps an empty one.
    controller->baseDialogs.resize(size_t(DialogType::LevelGift) + 1);
    controller->baseDialogs[size_t(DialogType::QuitGame)] = QuitGameTemplate();
    controller->baseDialogs[size_t(DialogType::Pause)] = PauseTemplate();
    controller->baseDialogs[size_t(DialogType::YesNo)] = YesNoTemplate();
    controller->baseDialogs[size_t(DialogType::Ok)] = OkTemplate();
    controller->baseDialogs[size_t(DialogType::Complete)] = CompleteTemplate();
    controller->baseDialogs[size_t(DialogType::LevelGift)] = LevelGiftTemplate();
    return controller;
}

ButtonPause* AddPauseButton(Object* canvas) {
    constexpr float SIZE = 112;
    // Follows the reading side: centred at x = 430 for a reader from the left, at -430 for one
    // from the right. The ring is the rim, of which the smaller face leaves 3 pixels showing.
    auto* ring = MakeImage(canvas, PAUSE_BUTTON, {SIZE, SIZE}, Sprite::Ellipse(), palette::PANEL_EDGE,
                           {ReadingSide() * 430, 850, 0}, true);
    Object* o = ring->object();
    MakeImage(o, "face", {SIZE - 2 * EDGE, SIZE - 2 * EDGE}, Sprite::Ellipse(), palette::PANEL);
    // A smaller pause sign than the badge's: bars 14 wide, 12 off the middle, with a gap of 10
    // between them.
    constexpr Vec2 BAR{14, 44};
    for (float x : {-12.f, 12.f})
        MakeImage(o, "bar", BAR, Sprite::Rounded(BAR.x / 2), palette::TEXT, {x, 0, 0});
    o->AddComponent<engine::Button>();
    return o->AddComponent<ButtonPause>();
}

}  // namespace hexfill::scenes
