/*
 * Mirrors the ad network's events onto one card and one banner strip. The handlers added in
 * OnClaimed only queue work, so the card's state, with shown_ as the ad on it, is touched on the
 * main thread alone. A close by the player tells the network and then hides the card, while a
 * dismissal by the network only hides it. Both end in HideCard, which stops the countdown and
 * gives up the back key.
 */
#include "services/ad_card_presenter.h"

#include <string>

#include "framework/main_thread_dispatcher.h"
#include "platform/outside/ad_network_registry.h"
#include "services/application_controller.h"

namespace hexfill {

using engine::PresentedAd;

void AdCardPresenter::OnClaimed() {
    network_ = engine::AdNetworkRegistry::Shared();
    if (!network_) return;
    // On the network's thread: only the dispatcher, and a handle read on the main thread.
    const engine::Handle<AdCardPresenter> self = handleAs<AdCardPresenter>();
    // The ad is captured by value because the queued call runs after this handler has returned.
    // The handle is resolved only there, so a presenter destroyed in between is simply skipped.
    presentId_ = network_->onPresent.Add([self](const PresentedAd& ad) {
        MainThreadDispatcher::Enqueue([self, ad] {
            if (AdCardPresenter* presenter = self.get()) presenter->Present(ad);
        });
    });
    dismissId_ = network_->onDismiss.Add([self](const PresentedAd& ad) {
        MainThreadDispatcher::Enqueue([self, ad] {
            if (AdCardPresenter* presenter = self.get()) presenter->Dismiss(ad);
        });
    });
    bannerId_ = network_->onBannerChanged.Add([self](const engine::BannerState& state) {
        MainThreadDispatcher::Enqueue([self, state] {
            if (AdCardPresenter* presenter = self.get()) presenter->ShowBanner(state);
        });
    });
}

void AdCardPresenter::OnDestroy() {
    if (!network_) return;
    network_->onPresent.Remove(presentId_);
    network_->onDismiss.Remove(dismissId_);
    network_->onBannerChanged.Remove(bannerId_);
    // An ad still up when the presenter goes would never be closed: the network would refuse every
    // later one.
    if (shown_) network_->Close(shown_->id);
    network_ = nullptr;
}

bool AdCardPresenter::isShowing() const {
    const engine::Object* c = card.get();
    return c && c->activeSelf();
}

void AdCardPresenter::Present(const PresentedAd& ad) {
    shown_ = ad;
    const bool video = ad.format == engine::AdFormat::RewardedVideo;
    if (engine::Text* t = title.get()) t->text = video ? "Rewarded video" : "Advertisement";
    if (engine::Text* t = caption.get()) t->text = video ? "" : "A test ad of the simulated ad network";
    if (engine::Object* c = card.get()) c->SetActive(true);
    // The flag keeps a second ad, presented while the card is up, from registering the back key
    // twice. It stays false when there is no application controller, so the next ad tries again.
    if (!backRegistered_)
        if (ApplicationController* app = ApplicationController::Instance()) {
            app->RegisterBackKeyCallback(engine::Callback<>(this, &AdCardPresenter::OnCloseClick),
                                         BackKeyLayer::AdCard);
            backRegistered_ = true;
        }
    // An earlier countdown must stop first, or it would go on writing the caption and report its
    // own ad as watched.
    StopRoutine(video_);
    if (video) video_ = StartRoutine(PlayVideo(ad));
}

// The ad is taken by value because the routine outlives the call that starts it, and a reference
// could dangle across the waits.
engine::Routine AdCardPresenter::PlayVideo(PresentedAd ad) {
    for (int left = VIDEO_SECONDS; left > 0; --left) {
        if (engine::Text* t = caption.get()) t->text = "Reward in " + std::to_string(left) + " s";
        co_await engine::Wait::RealSeconds(1);
    }
    // Reached only after the full countdown, 5 down to 1 with one real second each. HideCard stops
    // the routine before that when the ad is closed early, so no reward is reported.
    if (network_) network_->Watched(ad.id);
    if (engine::Text* t = caption.get()) t->text = "Reward earned";
}

void AdCardPresenter::OnCloseClick() {
    if (!shown_) return;
    // The network is told first because HideCard clears shown_, which holds the id.
    if (network_) network_->Close(shown_->id);
    HideCard();
}

void AdCardPresenter::Dismiss(const PresentedAd& ad) {
    // The network closed it on its own; a card already closed by the player has nothing left to do.
    if (shown_ && shown_->id == ad.id) HideCard();
}

// Runs for whichever side closes the ad and leaves the presenter ready for the next one.
void AdCardPresenter::HideCard() {
    StopRoutine(video_);
    shown_.reset();
    if (engine::Object* c = card.get()) c->SetActive(false);
    if (backRegistered_) {
        if (ApplicationController* app = ApplicationController::Instance())
            app->RemoveBackKeyCallback(engine::Callback<>(this, &AdCardPresenter::OnCloseClick));
        backRegistered_ = false;
    }
}

void AdCardPresenter::ShowBanner(const engine::BannerState& state) {
    engine::Object* b = banner.get();
    if (!b) return;
    // The strip spans the full width, with anchors and pivot on the same edge, so a zero offset
    // rests it against the top (1) or, for any other position, the bottom (0).
    const float edge = state.position == engine::AdPosition::Top ? 1.f : 0.f;
    b->SetAnchors({0, edge}, {1, edge});
    b->SetPivot({0.5f, edge});
    b->SetAnchoredPosition({0, 0});
    b->SetActive(state.visible);
}

}  // namespace hexfill
