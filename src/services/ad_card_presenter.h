#pragma once
// Draws the ad network's full-screen ads inside the game's window: when the network presents an ad,
// a card covers the whole screen with a close button, and closing it tells the network. A rewarded
// video plays for VIDEO_SECONDS of real time (shown as a countdown) before the network grants its
// reward; closed earlier, it is skipped. The card answers the back key while it is up, as a phone's
// ad does, and takes every tap, so nothing underneath is touched. A banner the network shows is a
// strip along its edge of the screen.
//
// Only a network that asks for its ads to be drawn (the simulated one) needs the card; one that draws
// its own never raises what the card listens to, and with ads off there is nothing to listen to.
// The network speaks on its own thread; everything it says reaches the card through the dispatcher.
// The card and its elements are scene data; one presenter lives for the whole run.
#include <optional>

#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/singleton.h"
#include "platform/engine/widgets/button.h"
#include "platform/outside/ad_network.h"

namespace hexfill {

class AdCardPresenter : public engine::Singleton<AdCardPresenter> {
  public:
    // Real seconds a simulated rewarded video plays before its reward is granted.
    static constexpr int VIDEO_SECONDS = 5;

    // Scene data: the card (hidden while no ad is up), its texts and its close button, and the banner.
    engine::Handle<engine::Object> card;
    engine::Handle<engine::Text> title, caption;
    engine::Handle<engine::Button> closeButton;
    engine::Handle<engine::Object> banner;

    // Bound to the close button; also the back key while the card is up.
    void OnCloseClick();

    bool isShowing() const;
    // The ad on the card, if any.
    const std::optional<engine::PresentedAd>& shown() const { return shown_; }

  protected:
    void OnClaimed() override;
    void OnDestroy() override;

  private:
    void Present(const engine::PresentedAd& ad);
    void Dismiss(const engine::PresentedAd& ad);
    void ShowBanner(const engine::BannerState& state);
    void HideCard();
    engine::Routine PlayVideo(engine::PresentedAd ad);

    engine::AdNetwork* network_ = nullptr;
    engine::AdEvent<const engine::PresentedAd&>::Id presentId_ = 0, dismissId_ = 0;
    engine::AdEvent<const engine::BannerState&>::Id bannerId_ = 0;
    std::optional<engine::PresentedAd> shown_;
    engine::RoutineHandle video_;
    bool backRegistered_ = false;
};

}  // namespace hexfill
