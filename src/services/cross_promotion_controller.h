#pragma once
// A banner that advertises another of our apps. Which apps may be shown comes from the remote value
// "cross_promption", a JSON object {"crossPromotionItems": [{"bundleId": ..., "icon": ...}, ...]}.
// When the banner's object becomes active it picks one app at random (never this game itself, never
// one the player has tapped before), downloads its picture, fades in for ten seconds and out again.
// A tap opens the app's store page, remembers the app so it is never offered again, and reports
// "Cross_Promotion_Click". Banners show at most once every five minutes.
//
// The chosen app and its picture are shared by every banner of the run and kept across screens, so
// the picture is downloaded once and reused while it is at least 50 pixels wide. A download is
// refused unless its address is http or https, and ends as a failure after 10 seconds, beyond 1 MB,
// for a picture larger than 1024 x 1024 or one of a format whose size is not read before decoding
// (only PNG, JPEG and GIF are); a failed download logs one line and leaves a 1 x 1 transparent
// picture. The next showing downloads it again, unless what came was no picture the banner takes
// (too large, another format): that address is not asked again in this run.
//
// A tapped app is remembered in the preference store under TappedKey(its store id), never under the
// bare id: an id from outside must not name a key the game keeps its own values under ("Data" would
// replace the player's progress). Marks of earlier versions under the bare id are still read.
//
// The store address is built from remote data, so every value in it is percent-encoded and only an
// https address on the configured store host is ever opened.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/backend.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/tween.h"

namespace hexfill {

struct CrossPromotionItem {
    std::string bundleId;  // the app's store id
    std::string icon;      // the address of its picture
    friend bool operator==(const CrossPromotionItem&, const CrossPromotionItem&) = default;
};

struct CrossPromotion {
    // Absent when the description has no item list.
    std::optional<std::vector<CrossPromotionItem>> crossPromotionItems;
};

class CrossPromotionController : public engine::Component {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr double MINUTES_BETWEEN_SHOWINGS = 5;
    static constexpr float SHOWN_SECONDS = 10;
    static constexpr float FADE_SECONDS = 0.3f;
    // A picture narrower than this is downloaded again at the next showing.
    static constexpr int MIN_REUSED_WIDTH = 50;
    static constexpr engine::Vec2i MAX_PICTURE{1024, 1024};
    static constexpr std::size_t MAX_DOWNLOAD_BYTES = 1024 * 1024;
    static constexpr std::chrono::milliseconds DOWNLOAD_TIMEOUT{10000};
    static constexpr std::string_view CLICK_EVENT = "Cross_Promotion_Click";
    // Settings: this game's own store id, its product name (the campaign of the referrer) and the
    // store's web host.
    static constexpr std::string_view APPLICATION_ID_SETTING = "applicationIdentifier";
    static constexpr std::string_view PRODUCT_NAME_SETTING = "productName";
    static constexpr std::string_view STORE_HOST_SETTING = "crossPromotionStoreHost";
    static constexpr std::string_view DEFAULT_STORE_HOST = "play.google.com";
    static constexpr std::string_view TAPPED_KEY_PREFIX = "cross_promotion_tapped_";

    // The preference key that marks the app as tapped.
    static std::string TappedKey(std::string_view bundleId);

    // The banner's container, whose alpha is faded. Set in the scene.
    engine::Handle<engine::CanvasGroup> canvasGroup;
    // Shows the picture. Set in the scene.
    engine::Handle<engine::Image> rawImage;

    CrossPromotionController();
    ~CrossPromotionController() override;

    // The banner's button: opens the chosen app's store page (see above).
    void OnClick();

    // Shared by every banner of the run.
    struct Picture {
        engine::TextureId texture = 0;
        engine::Vec2i size;
    };
    static const std::optional<CrossPromotionItem>& selectedPromotionItem();
    static const std::optional<Picture>& downloadedTexture();
    // When a banner last faded in; none before the first showing of the run.
    static const std::optional<std::chrono::system_clock::time_point>& lastShowTime();
    // The local clock the five minutes are measured with (the system clock unless a test sets one).
    static void SetClock(Clock clock);

    // The remote description read: field names exact, other fields ignored, fields of another kind
    // read as missing. None, with the reason in *error, when the text is not a JSON object.
    static std::optional<CrossPromotion> Parse(std::string_view json, std::string* error = nullptr);
    // The items that may be offered: not this game itself, not one already tapped, none without a
    // store id (it has no page to open).
    static std::vector<CrossPromotionItem> Eligible(const std::vector<CrossPromotionItem>& items,
                                                    std::string_view ownId,
                                                    const std::function<bool(const std::string&)>& tapped);
    // https://HOST/store/apps/details?id=ID&referrer=utm_source%3DCrossPromotion%26utm_medium%3D
    // CrossPromotion%26utm_campaign%3DNAME, each value percent-encoded (the campaign twice, as it
    // stands in a query inside the referrer). Empty when the host is not a plain host name.
    static std::string StoreUrl(std::string_view host, std::string_view bundleId,
                                std::string_view productName);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Download;

    engine::Routine Show();
    engine::Routine DownloadPicture(std::string url);
    void FadeTo(float alpha);
    void SelectItem();

    std::shared_ptr<Download> download_;  // the one in flight, also held by its routine
    engine::Tween fade_;
};

}  // namespace hexfill
