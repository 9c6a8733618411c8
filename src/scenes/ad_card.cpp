/*
 * Builds the objects of an ad card and a banner, both hidden at first, and returns the presenter
 * that holds handles to their parts. BuildAdCard makes a root with its own overlay canvas and adds
 * the presenter, then BuildCard and BuildBanner hang their parts below the root and store the
 * handles. Card and banner are separate children, so each can be shown without the other.
 */
#include "scenes/ad_card.h"

#include <string>

#include "framework/sound.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/widgets/button.h"
#include "scenes/scene_kit.h"
#include "services/ad_card_presenter.h"

namespace hexfill::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Sprite;
using engine::Vec2;

constexpr Vec2 PANEL_SIZE{900, 1300};
constexpr float PANEL_RADIUS = 40;
constexpr Vec2 CLOSE_SIZE{120, 120};
constexpr float BANNER_HEIGHT = 160;
constexpr Color BACKDROP = Color{0, 0, 0, 0.88f};
constexpr Color AD_FACE = Color::Rgb(0xf4f1e8);
constexpr Color AD_INK = Color::Rgb(0x1d2433);
constexpr Color AD_MARK = Color::Rgb(0xf2c230);

void BuildCard(Object* root, AdCardPresenter* presenter) {
    Object* card = Object::Create("card", root);
    // Anchors at opposite corners with zero offsets stretch the card over its whole parent,
    // whatever the size.
    card->SetAnchors({0, 0}, {1, 1});
    card->SetOffsets({0, 0}, {0, 0});
    presenter->card = card->handle();

    // The backdrop takes every tap on the screen, so nothing of the game can be touched under the ad.
    auto* backdrop = MakeImage(card, "backdrop", {}, Sprite(), BACKDROP, {}, true);
    backdrop->object()->SetAnchors({0, 0}, {1, 1});
    backdrop->object()->SetOffsets({0, 0}, {0, 0});

    Object* panel =
        MakeImage(card, "panel", PANEL_SIZE, Sprite::Rounded(PANEL_RADIUS), AD_FACE, {}, true)->object();
    // The "Ad" mark in the corner, as every ad carries one.
    auto* mark = MakeImage(panel, "mark", {110, 64}, Sprite::Rounded(12), AD_MARK,
                           {-PANEL_SIZE.x / 2 + 95, PANEL_SIZE.y / 2 - 72, 0});
    MakeText(mark->object(), "label", "Ad", 40, {100, 60}, {}, AD_INK, true);
    // Title and caption start empty; their handles are kept so that the text can be set later.
    presenter->title = MakeText(panel, "title", "", 76, {PANEL_SIZE.x - 120, 120}, {0, 220, 0}, AD_INK, true)
                           ->handleAs<engine::Text>();
    presenter->caption = MakeText(panel, "caption", "", 46, {PANEL_SIZE.x - 140, 200}, {0, 40, 0}, AD_INK)
                             ->handleAs<engine::Text>();
    // A stand-in for the advertiser's picture: three discs in the network's colours.
    for (int i = 0; i < 3; ++i)
        MakeImage(panel, "art" + std::to_string(i), {160, 160}, Sprite::Ellipse(), i == 1 ? AD_MARK : AD_INK,
                  {static_cast<float>(i - 1) * 200, -260, 0});

    // Offsets count from the panel's centre: 900 / 2 - 90 = 360 across and 1300 / 2 - 90 = 560 up.
    // At 120 wide the button leaves 30 units free to the right and above, and a radius of half its
    // size makes it a circle.
    auto* close = MakeImage(panel, "close", CLOSE_SIZE, Sprite::Rounded(CLOSE_SIZE.x / 2), AD_INK,
                            {PANEL_SIZE.x / 2 - 90, PANEL_SIZE.y / 2 - 90, 0}, true);
    MakeText(close->object(), "label", "X", 56, CLOSE_SIZE, {}, AD_FACE, true);
    auto* button = close->object()->AddComponent<engine::Button>();
    // The sound is looked up at the click and may be missing; closing has a listener of its own
    // and does not depend on it.
    button->onClick.AddListener([] {
        if (Sound* sound = Sound::Live()) sound->PlayButton();
    });
    button->onClick.AddListener(engine::Callback<>(presenter, &AdCardPresenter::OnCloseClick));
    presenter->closeButton = button->handleAs<engine::Button>();
}

void BuildBanner(Object* root, AdCardPresenter* presenter) {
    // The width of 0 adds nothing to the stretch: anchors from (0,0) to (1,0) give the strip its
    // parent's width, and the pivot at the bottom centre lets it rise from the lower edge.
    auto* strip = MakeImage(root, "banner", {0, BANNER_HEIGHT}, Sprite(), AD_FACE, {}, true);
    Object* banner = strip->object();
    banner->SetAnchors({0, 0}, {1, 0});
    banner->SetPivot({0.5f, 0});
    banner->SetAnchoredPosition({0, 0});
    // The mark reaches from -485 to -395 and the label's box from -340 to 460, so the two do not
    // overlap.
    MakeImage(banner, "mark", {90, 52}, Sprite::Rounded(10), AD_MARK, {-440, 0, 0});
    MakeText(banner, "label", "Banner ad of the simulated ad network", 40, {800, 80}, {60, 0, 0}, AD_INK);
    presenter->banner = banner->handle();
}

}  // namespace

AdCardPresenter* BuildAdCard(Object* parent) {
    Object* root = Object::Create("AdCard", parent);
    auto* scaler = root->AddComponent<engine::CanvasScaler>();
    scaler->matchWidthOrHeight = 1;
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortOrder = AD_CARD_SORT_ORDER;
    // A copy destroys its object as it wakes; what is built below it goes with it.
    auto* presenter = root->AddComponent<AdCardPresenter>();
    // The presenter must exist before the builders write into it, and both must run before the
    // SetActive calls below, which go through the handles they store.
    BuildCard(root, presenter);
    BuildBanner(root, presenter);
    // Nothing shows until the network presents an ad.
    presenter->card->SetActive(false);
    presenter->banner->SetActive(false);
    return presenter;
}

}  // namespace hexfill::scenes
