#include "scenes/showcase_scene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/audio_players.h"
#include "framework/sound.h"
#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/tween.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/number_field.h"
#include "platform/engine/widgets/scroll_rect.h"
#include "rules/hex_grid.h"
#include "scenes/hex_looks.h"
#include "scenes/scene_kit.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;
using engine::TextAlign;
using engine::Vec2;
using engine::Vec3;

// The page is laid out on the 1080 x 1920 reference screen; cards are this wide, centred.
constexpr float CARD_WIDTH = 1000;
constexpr float CARD_RADIUS = 40;
constexpr float LABEL_TO_CARD = 28;  // from a section's label to the top of its card
constexpr float SECTION_GAP = 52;    // from a card's bottom to the next section's label
// Swatches are board hexagons at a size that shows their details.
constexpr float SWATCH_SCALE = 1.75f;
constexpr Vec2 SWATCH{WIDTH * SWATCH_SCALE, HEIGHT* SWATCH_SCALE};
// Where a piece's shadow falls in the tray, in board units.
constexpr Vec3 SHADOW_OFFSET{5 * SWATCH_SCALE, -5 * SWATCH_SCALE, 0};

constexpr Color CORAL = Color::Rgb(0xff7a6b);
constexpr Color AMBER = Color::Rgb(0xffb547);
constexpr Color TEAL = Color::Rgb(0x3ec9b6);
constexpr Color VIOLET = Color::Rgb(0x8f7bff);
constexpr Color SKY = Color::Rgb(0x52a7ff);

// The group's alpha swings between these, taking FADE_SECONDS each way.
constexpr float FADE_LOW = 0.12f;
constexpr float FADE_SECONDS = 1.2f;

// The scroll view's pages fill the reference width, so a neighbour sits just off a portrait screen.
constexpr float PAGE_WIDTH = 1080;
constexpr float PAGE_HEIGHT = 320;
constexpr float SNAP_SECONDS = 0.32f;
// A release faster than this (reference pixels a second) turns the page even after a short drag.
constexpr float FLICK_SPEED = 900;
// A drag this far (in pages) turns the page without a flick.
constexpr float TURN_DISTANCE = 0.2f;

// A label that opens a section, aligned with the card below it.
void SectionLabel(Object* ui, const std::string& name, const std::string& text, float y) {
    MakeText(ui, name, text, 30, {CARD_WIDTH - 40, 44}, {0, y, 0}, palette::TEXT_DIM, true,
             TextAlign::MiddleLeft);
}

// A rounded card with a hairline edge, its top at `top`; returns the card's object, whose origin is
// the card's centre.
Object* Card(Object* ui, const std::string& name, float top, float height) {
    const Vec3 centre{0, top - height / 2, 0};
    MakeImage(ui, name + "Edge", {CARD_WIDTH + 4, height + 4}, Sprite::Rounded(CARD_RADIUS + 2),
              palette::PANEL_EDGE, centre);
    return MakeImage(ui, name, {CARD_WIDTH, height}, Sprite::Rounded(CARD_RADIUS), palette::PANEL, centre)
        ->object();
}

engine::Image* Hex(Object* parent, const std::string& name, engine::HexLookId style, Color color,
                   Vec3 at = {}) {
    return MakeImage(parent, name, SWATCH, Sprite::Hexagon(style), color, at);
}

// One swatch: a node for the hexagon layers at `at` and its caption below.
Object* Swatch(Object* card, const std::string& name, const std::string& caption, Vec3 at) {
    Object* node = MakeNode(card, name, at);
    MakeText(card, name + "Caption", caption, 28, {230, 40}, at + Vec3{0, -SWATCH.y / 2 - 30, 0},
             palette::TEXT_DIM);
    return node;
}

// A board cell as the board draws it: the darker rim beneath, the face on top.
void BoardCell(Object* node) {
    Hex(node, "underlay", looks::UNDERLAY, palette::UNDERLAY);
    Hex(node, "cell", looks::CELL, palette::CELL);
}

void PieceWithShadow(Object* node, Color colour) {
    Hex(node, "shadow", looks::SHADOW, palette::SHADOW, SHADOW_OFFSET);
    Hex(node, "piece", looks::PIECE, colour);
}

// Keeps the group fading in and out for as long as the scene lives.
class PingPongFade : public engine::Component {
  protected:
    void Start() override {
        if (auto* group = object()->GetComponent<engine::CanvasGroup>())
            group->Fade(FADE_LOW, FADE_SECONDS).SetEase(engine::Ease::InOutSine).SetPingPong();
    }
};

// Turns the scroll view into pages: a released drag settles on a whole page (the next one after a
// flick or a drag past TURN_DISTANCE), pages fade as they leave the middle, and the dots show where
// the view stands.
class PageSnap : public engine::Component {
  public:
    std::vector<engine::Handle<engine::CanvasGroup>> pages;
    std::vector<engine::Handle<engine::Image>> dots;

  protected:
    void Start() override {
        auto* scroll = object()->GetComponent<engine::ScrollRect>();
        if (!scroll) return;
        const engine::Handle<PageSnap> self = handleAs<PageSnap>();
        scroll->onBeginDrag.AddListener([self](const engine::PointerEventData&) {
            if (PageSnap* p = self.get()) p->BeginDrag();
        });
        scroll->onEndDrag.AddListener([self](const engine::PointerEventData&) {
            if (PageSnap* p = self.get()) p->EndDrag();
        });
        scroll->onValueChanged.AddListener([self](Vec2) {
            if (PageSnap* p = self.get()) p->Refresh();
        });
        Refresh();
    }

  private:
    engine::ScrollRect* scroll() const { return object()->GetComponent<engine::ScrollRect>(); }
    int lastPage() const { return std::max(1, int(pages.size()) - 1); }
    // The view's place in pages: 0 on the first, 1 on the second, fractions between.
    float PagePosition() const { return scroll()->horizontalNormalizedPosition() * float(lastPage()); }

    void BeginDrag() {
        snap_.Kill();
        startPage_ = std::clamp(int(std::lround(PagePosition())), 0, lastPage());
    }

    void EndDrag() {
        engine::ScrollRect* s = scroll();
        const float moved = PagePosition() - float(startPage_);
        // Content moving left (negative velocity) brings the next page in.
        const float speed = -s->velocity().x;
        int target = startPage_;
        if (std::fabs(moved) > TURN_DISTANCE)
            target += (moved > 0 ? 1 : -1) * std::max(1, int(std::lround(std::fabs(moved))));
        else if (std::fabs(speed) > FLICK_SPEED)
            target += speed > 0 ? 1 : -1;
        s->StopMovement();
        SnapTo(std::clamp(target, 0, lastPage()));
    }

    void SnapTo(int page) {
        engine::ScrollRect* s = scroll();
        const engine::Handle<engine::ScrollRect> view = s->handleAs<engine::ScrollRect>();
        snap_ = engine::Tweens::Value(token(), s->horizontalNormalizedPosition(),
                                      float(page) / float(lastPage()), SNAP_SECONDS,
                                      [view](float v) {
                                          if (engine::ScrollRect* r = view.get())
                                              r->SetHorizontalNormalizedPosition(v);
                                      })
                    .SetEase(engine::Ease::OutCubic);
    }

    void Refresh() {
        const float at = PagePosition();
        for (size_t i = 0; i < pages.size(); ++i) {
            // Full strength in the middle, gone a page away: a wide window never shows a stray neighbour.
            const float d = std::fabs(at - float(i));
            const float t = std::clamp((d - 0.15f) / 0.85f, 0.f, 1.f);
            if (auto* g = pages[i].get()) g->alpha = 1 - t * t * (3 - 2 * t);
        }
        const int current = std::clamp(int(std::lround(at)), 0, lastPage());
        constexpr float DOT = 16, ACTIVE = 44, GAP = 14;
        float width = -GAP;
        for (size_t i = 0; i < dots.size(); ++i) width += (int(i) == current ? ACTIVE : DOT) + GAP;
        float x = -width / 2;
        for (size_t i = 0; i < dots.size(); ++i) {
            engine::Image* dot = dots[i].get();
            const float w = int(i) == current ? ACTIVE : DOT;
            if (dot) {
                dot->object()->SetSize({w, DOT});
                dot->object()->SetLocalPosition({x + w / 2, 0, 0});
                dot->color = int(i) == current ? palette::ACCENT : palette::TEXT_DIM.WithAlpha(0.45f);
            }
            x += w + GAP;
        }
    }

    int startPage_ = 0;
    engine::Tween snap_;
};

// Returns the bottom of what it laid out.
float BuildHexagons(Object* ui, float top) {
    SectionLabel(ui, "hexagonsLabel", "HEXAGONS", top);
    constexpr float CARD_HEIGHT = 460;
    Object* card = Card(ui, "hexagons", top - LABEL_TO_CARD, CARD_HEIGHT);
    constexpr float COLUMNS[] = {-360, -120, 120, 360};
    const float row1 = CARD_HEIGHT / 2 - 40 - SWATCH.y / 2;
    const float row2 = row1 - 220;

    BoardCell(Swatch(card, "cellSwatch", "Cell", {COLUMNS[0], row1, 0}));
    {
        Object* n = Swatch(card, "stoneSwatch", "Stone", {COLUMNS[1], row1, 0});
        Hex(n, "underlay", looks::UNDERLAY, palette::UNDERLAY);
        Hex(n, "stone", looks::STONE, palette::STONE);
    }
    {
        Object* n = Swatch(card, "hintSwatch", "Hint", {COLUMNS[2], row1, 0});
        BoardCell(n);
        Hex(n, "hint", looks::HINT, SKY);
    }
    {
        Object* n = Swatch(card, "highlightSwatch", "Highlight", {COLUMNS[3], row1, 0});
        BoardCell(n);
        Hex(n, "highlight", looks::HIGHLIGHT, palette::HIGHLIGHT);
    }
    Hex(Swatch(card, "traySwatch", "Tray slot", {COLUMNS[0], row2, 0}), "slot", looks::TRAY_OUTLINE,
        palette::TRAY_OUTLINE);
    PieceWithShadow(Swatch(card, "coralSwatch", "Coral piece", {COLUMNS[1], row2, 0}), CORAL);
    PieceWithShadow(Swatch(card, "amberSwatch", "Amber piece", {COLUMNS[2], row2, 0}), AMBER);
    PieceWithShadow(Swatch(card, "tealSwatch", "Teal piece", {COLUMNS[3], row2, 0}), TEAL);
    return top - LABEL_TO_CARD - CARD_HEIGHT;
}

// Returns the bottom of what it laid out.
float BuildType(Object* ui, float top) {
    SectionLabel(ui, "typeLabel", "TYPE", top);
    constexpr float CARD_HEIGHT = 250;
    Object* card = Card(ui, "type", top - LABEL_TO_CARD, CARD_HEIGHT);
    struct Line {
        const char* name;
        const char* text;
        float size;
        bool bold;
        Color colour;
        float y;
    };
    const Line lines[] = {
        {"headline", "Headline", 72, true, palette::TEXT, 68},
        {"body", "Body text for rules and dialogs", 40, false, palette::TEXT, -10},
        {"caption", "Caption for hints and small print", 28, false, palette::TEXT_DIM, -76},
    };
    for (const Line& l : lines) {
        MakeText(card, l.name, l.text, l.size, {780, l.size * 1.4f}, {-70, l.y, 0}, l.colour, l.bold,
                 TextAlign::MiddleLeft);
        MakeText(card, std::string(l.name) + "Size", std::to_string(int(l.size)) + " px", 28, {120, 40},
                 {400, l.y, 0}, palette::TEXT_DIM, false, TextAlign::MiddleRight);
    }
    return top - LABEL_TO_CARD - CARD_HEIGHT;
}

// Returns the bottom of what it laid out.
float BuildControls(Object* ui, float top) {
    SectionLabel(ui, "controlsLabel", "CONTROLS", top);
    constexpr float CARD_HEIGHT = 250;
    Object* card = Card(ui, "controls", top - LABEL_TO_CARD, CARD_HEIGHT);
    constexpr float ROW = 22, CAPTION = -80;

    // A button that clicks through the game's sound player.
    auto* face = MakeImage(card, SHOWCASE_SOUND_BUTTON, {280, 104}, Sprite::Rounded(52), palette::ACCENT,
                           {-320, ROW, 0}, true);
    MakeText(face->object(), "label", "Play sound", 38, {260, 60}, {}, palette::BACKGROUND, true);
    auto* button = face->object()->AddComponent<engine::Button>();
    button->onClick.AddListener([] {
        if (Sound* sound = Sound::Live()) sound->PlayButton();
    });
    MakeText(card, "buttonCaption", "Button", 28, {280, 40}, {-320, CAPTION, 0}, palette::TEXT_DIM);

    // A number field: tap it, type digits, return.
    auto* field =
        MakeImage(card, "numberField", {220, 104}, Sprite::Rounded(24), palette::UNDERLAY, {0, ROW, 0}, true);
    MakeText(field->object(), "value", "128", 46, {200, 70}, {}, palette::TEXT, true);
    auto* number = field->object()->AddComponent<engine::NumberField>();
    number->allowNegative = false;
    number->characterLimit = 4;
    MakeText(card, "fieldCaption", "Number field", 28, {280, 40}, {0, CAPTION, 0}, palette::TEXT_DIM);

    // A group of three tiles that fades in and out as one.
    Object* group = MakeNode(card, SHOWCASE_FADING_GROUP, {320, ROW, 0});
    group->AddComponent<engine::CanvasGroup>();
    group->AddComponent<PingPongFade>();
    constexpr float S = 0.62f;
    const Vec2 tile{SWATCH.x * S, SWATCH.y * S};
    const float dx = tile.x * 0.75f, dy = tile.y / 2;
    const Vec3 at[] = {{-dx, -dy / 2, 0}, {0, dy / 2, 0}, {dx, -dy / 2, 0}};
    for (int i = 0; i < 3; ++i)
        MakeImage(group, "tile" + std::to_string(i), tile, Sprite::Hexagon(looks::PIECE), VIOLET, at[i]);
    MakeText(card, "groupCaption", "Fading group", 28, {280, 40}, {320, CAPTION, 0}, palette::TEXT_DIM);
    return top - LABEL_TO_CARD - CARD_HEIGHT;
}

void BuildPages(Object* ui, float top) {
    SectionLabel(ui, "pagesLabel", "SCROLL VIEW", top);
    const float centre = top - LABEL_TO_CARD - PAGE_HEIGHT / 2;
    // The viewport spans the whole reference width; a clear image lets it be grabbed anywhere.
    auto* view = MakeImage(ui, SHOWCASE_PAGES, {PAGE_WIDTH, PAGE_HEIGHT}, Sprite{}, Color::Clear(),
                           {0, centre, 0}, true);
    Object* viewObj = view->object();
    auto* scroll = viewObj->AddComponent<engine::ScrollRect>();
    scroll->horizontal = true;
    scroll->vertical = false;
    Object* content = MakeNode(viewObj, "content", {-PAGE_WIDTH / 2, 0, 0});
    content->SetPivot({0, 0.5f});
    content->SetSize({PAGE_WIDTH * SHOWCASE_PAGE_COUNT, PAGE_HEIGHT});
    scroll->content = content->handle();

    struct Page {
        const char* title;
        const char* body;
        Color colour;
    };
    const Page pageData[SHOWCASE_PAGE_COUNT] = {
        {"Swipe", "The view follows your finger", CORAL},
        {"Snap", "Let go and the nearest page settles", AMBER},
        {"Spring back", "Pull past the last page and it returns", TEAL},
    };
    auto* snap = viewObj->AddComponent<PageSnap>();
    for (int i = 0; i < SHOWCASE_PAGE_COUNT; ++i) {
        Object* page =
            MakeNode(content, "page" + std::to_string(i + 1), {PAGE_WIDTH * (float(i) + 0.5f), 0, 0});
        snap->pages.push_back(page->AddComponent<engine::CanvasGroup>()->handleAs<engine::CanvasGroup>());
        Card(page, "panel", PAGE_HEIGHT / 2, PAGE_HEIGHT);
        // A little piece in the page's colour on the left, the words on the right.
        const Vec2 tile{SWATCH.x * 0.7f, SWATCH.y * 0.7f};
        const float dx = tile.x * 0.75f, dy = tile.y / 2;
        const Vec3 base{-300, 0, 0};
        const Vec3 cells[] = {{-dx / 2, -dy, 0}, {-dx / 2, dy, 0}, {dx / 2, 0, 0}};
        for (Vec3 c : cells)
            MakeImage(page, "shadow", tile, Sprite::Hexagon(looks::SHADOW), palette::SHADOW,
                      base + c + SHADOW_OFFSET * 0.7f);
        for (Vec3 c : cells)
            MakeImage(page, "tile", tile, Sprite::Hexagon(looks::PIECE), pageData[i].colour, base + c);
        MakeText(page, "number",
                 "PAGE " + std::to_string(i + 1) + " OF " + std::to_string(SHOWCASE_PAGE_COUNT), 26,
                 {600, 40}, {160, 80, 0}, palette::TEXT_DIM, true, TextAlign::MiddleLeft);
        MakeText(page, "title", pageData[i].title, 56, {600, 80}, {160, 20, 0}, palette::TEXT, true,
                 TextAlign::MiddleLeft);
        MakeText(page, "body", pageData[i].body, 32, {600, 90}, {160, -70, 0}, palette::TEXT_DIM, false,
                 TextAlign::UpperLeft);
    }
    Object* dots = MakeNode(ui, "pageDots", {0, centre - PAGE_HEIGHT / 2 - 40, 0});
    for (int i = 0; i < SHOWCASE_PAGE_COUNT; ++i)
        snap->dots.push_back(
            MakeImage(dots, "dot" + std::to_string(i + 1), {16, 16}, Sprite::Rounded(8), palette::TEXT_DIM)
                ->handleAs<engine::Image>());
}

}  // namespace

void BuildShowcaseScene() {
    // The application-wide sound player: made once, kept across scene loads; a later copy goes.
    MakeSoundTemplate().Instantiate(nullptr);
    const Stage stage = MakeStage("Canvas");
    Object* ui = stage.root;

    MakeText(ui, "title", "Style guide", 72, {1000, 100}, {0, 850, 0}, palette::TEXT, true);
    MakeText(ui, "subtitle", "Every sprite style and widget of hexfill", 32, {1000, 50}, {0, 780, 0},
             palette::TEXT_DIM);

    float bottom = BuildHexagons(ui, 710);
    bottom = BuildType(ui, bottom - SECTION_GAP);
    bottom = BuildControls(ui, bottom - SECTION_GAP);
    BuildPages(ui, bottom - SECTION_GAP);
}

}  // namespace hexfill::scenes
