#pragma once
// The look of the ad network's ads in the game's window: a full-screen card (a dimmed backdrop that
// takes every tap, a panel marked as an ad, a title, a caption and a close button) and a banner strip,
// on an overlay canvas above everything else, the alert panel included: on a phone an ad covers the
// whole app. The presenter that shows them sits on the canvas object.
namespace engine {
class Object;
}
namespace hexfill {
class AdCardPresenter;
}

namespace hexfill::scenes {

// Above the alert panel and the screen fader.
inline constexpr int AD_CARD_SORT_ORDER = 1100;

// An object "AdCard" under `parent` with the presenter and both looks, hidden until an ad shows.
AdCardPresenter* BuildAdCard(engine::Object* parent);

}  // namespace hexfill::scenes
