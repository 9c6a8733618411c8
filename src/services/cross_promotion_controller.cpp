#include "services/cross_promotion_controller.h"

#include <atomic>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "framework/c_utils.h"
#include "platform/engine/device/settings.h"
#include "platform/engine/drawing/textures.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/main_loop_wake.h"
#include "platform/engine/objects/random.h"
#include "platform/engine/objects/statics.h"
#include "platform/engine/values/json_depth.h"
#include "platform/net/http_client.h"
#include "platform/outside/worker_thread.h"
#include "platform/store/key_value_store.h"
#include "services/application_controller.h"
#include "services/remote_config_key.h"
#include "services/services_init.h"

namespace hexfill {
namespace {

using SystemTime = std::chrono::system_clock::time_point;

engine::Resettable<std::optional<CrossPromotionItem>> selected;
engine::Resettable<std::optional<CrossPromotionController::Picture>> picture;
engine::Resettable<std::optional<SystemTime>> lastShown;
engine::Resettable<CrossPromotionController::Clock> clock;
// Picture addresses whose answer was no picture the banner can take (too large, or of a format that
// is not read): downloading them again at every showing would only cost the same again.
engine::Resettable<std::set<std::string>> refusedPictures;

SystemTime Now() {
    return clock.value ? clock.value() : std::chrono::system_clock::now();
}

// Does nothing when there is no picture. The texture has to be destroyed explicitly, because
// resetting the optional only forgets its id.
void DestroyPicture() {
    if (picture.value) engine::Textures::Destroy(picture.value->texture);
    picture.value.reset();
}

// A missing field and one of another kind both read as empty. The type is checked first because
// get<std::string> throws on, say, a number.
std::string StringField(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts ASCII letters, digits, dots and hyphens only, so the setting cannot bring a port, path
// or user part into the address: "a.b" passes, "a.b:80" fails at the colon. A leading dot or
// hyphen and a trailing dot are refused too.
bool IsPlainHost(std::string_view host) {
    if (host.empty() || host.front() == '.' || host.front() == '-' || host.back() == '.') return false;
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool Tapped(const std::string& bundleId) {
    if (!engine::KeyValueStore::HasCurrent()) return false;
    const engine::KeyValueStore& store = engine::KeyValueStore::Current();
    // Earlier versions kept the mark under the bare store id: still read, never written again.
    return store.GetInt(CrossPromotionController::TappedKey(bundleId), 0) == 1 ||
           store.GetInt(bundleId, 0) == 1;
}

}  // namespace

// One picture on its way: the transfer runs on a thread of its own, and the banner's routine looks
// at `done` once a frame. Dropping it cuts the transfer short and joins the thread at once, so a
// banner that goes away never waits on a stalled server.
struct CrossPromotionController::Download {
    engine::HttpClient client;
    engine::WorkerThread worker{"cross promotion picture"};
    engine::HttpResponse response;
    std::atomic<bool> done{false};

    // The job is posted from the constructor's body, when client, response and done already exist,
    // since the worker may start on them at once.
    explicit Download(std::string url) {
        worker.Post([this, url = std::move(url)] {
            engine::HttpRequest request;
            request.url = url;
            request.timeout = DOWNLOAD_TIMEOUT;
            request.maxResponseBytes = MAX_DOWNLOAD_BYTES;
            response = client.Perform(request);
            // Set only after the response is complete: once the main thread reads true here, it
            // may read the response without a lock.
            done = true;
            engine::WakeMainLoop();
        });
    }
    ~Download() {
        client.Abort();
        worker.Stop();
    }
};

CrossPromotionController::CrossPromotionController() = default;
CrossPromotionController::~CrossPromotionController() = default;

std::string CrossPromotionController::TappedKey(std::string_view bundleId) {
    return std::string(TAPPED_KEY_PREFIX) + std::string(bundleId);
}

const std::optional<CrossPromotionItem>& CrossPromotionController::selectedPromotionItem() {
    return selected.value;
}

const std::optional<CrossPromotionController::Picture>& CrossPromotionController::downloadedTexture() {
    return picture.value;
}

const std::optional<SystemTime>& CrossPromotionController::lastShowTime() {
    return lastShown.value;
}

// An empty function brings back the system clock, see Now.
void CrossPromotionController::SetClock(Clock c) {
    clock.value = std::move(c);
}

std::optional<CrossPromotion> CrossPromotionController::Parse(std::string_view json, std::string* error) {
    if (const auto deep = engine::JsonTooDeep(json)) {
        if (error) *error = *deep;
        return std::nullopt;
    }
    const nlohmann::json value = nlohmann::json::parse(json, nullptr, false);
    if (value.is_discarded() || !value.is_object()) {
        if (error) *error = value.is_discarded() ? "not JSON" : "not a JSON object";
        return std::nullopt;
    }
    CrossPromotion promotion;
    const auto items = value.find("crossPromotionItems");
    if (items == value.end() || !items->is_array()) return promotion;
    promotion.crossPromotionItems.emplace();
    for (const nlohmann::json& item : *items) {
        CrossPromotionItem read;
        if (item.is_object()) read = {StringField(item, "bundleId"), StringField(item, "icon")};
        promotion.crossPromotionItems->push_back(std::move(read));
    }
    return promotion;
}

// Keeps the order and any duplicates, so an app listed twice is twice as likely to be among the
// candidates' slots. An empty tapped function means nothing was tapped. With own id "me" and "b"
// tapped, the ids "a", "me", "", "b" leave only "a".
std::vector<CrossPromotionItem> CrossPromotionController::Eligible(
    const std::vector<CrossPromotionItem>& items, std::string_view ownId,
    const std::function<bool(const std::string&)>& tapped) {
    std::vector<CrossPromotionItem> out;
    for (const CrossPromotionItem& item : items)
        if (!item.bundleId.empty() && item.bundleId != ownId && !(tapped && tapped(item.bundleId)))
            out.push_back(item);
    return out;
}

std::string CrossPromotionController::StoreUrl(std::string_view host, std::string_view bundleId,
                                               std::string_view productName) {
    if (!IsPlainHost(host)) return {};
    constexpr std::string_view SOURCE = "CrossPromotion";
    // The referrer is a query of its own, carried as one value: its values are escaped within it,
    // and then the whole of it once more.
    const std::string referrer = "utm_source=" + CUtils::EscapeUrlComponent(SOURCE) +
                                 "&utm_medium=" + CUtils::EscapeUrlComponent(SOURCE) +
                                 "&utm_campaign=" + CUtils::EscapeUrlComponent(productName);
    // The second escaping turns the referrer's own = and & into %3D and %26, so they do not end
    // the outer value. An & in the product name is %26 after the first pass and %2526 here, and so
    // survives both decodings.
    return "https://" + std::string(host) + "/store/apps/details?id=" + CUtils::EscapeUrlComponent(bundleId) +
           "&referrer=" + CUtils::EscapeUrlComponent(referrer);
}

void CrossPromotionController::OnEnable() {
    if (engine::CanvasGroup* group = canvasGroup.get()) {
        // The object may have been disabled in the middle of a fade; a tween left running would
        // overwrite the alpha set next.
        fade_.Kill();
        group->alpha = 0;
        // An invisible banner takes no taps: nothing the player cannot see opens a store page.
        group->blocksRaycasts = false;
    }
    StartRoutine(Show());
}

void CrossPromotionController::OnDisable() {
    // The routine stops with the object; a transfer still running is of no use to anyone.
    if (download_) download_->client.Abort();
    // The routine holds a share of its own, so this need not be the last one; the abort above ends
    // the transfer either way.
    download_.reset();
}

// Taps are switched at the start of the fade, not its end: a banner fading out stops taking them
// at once. The previous tween is killed so that two never drive the same alpha.
void CrossPromotionController::FadeTo(float alpha) {
    engine::CanvasGroup* group = canvasGroup.get();
    if (!group) return;
    fade_.Kill();
    group->blocksRaycasts = alpha > 0;
    fade_ = group->Fade(alpha, FADE_SECONDS);
}

// Leaves the selection empty whenever nothing can be offered; Show checks for that afterwards.
// Only an unreadable description is logged.
void CrossPromotionController::SelectItem() {
    const std::string text = ServicesInit::GetValueRemoteConfig(RemoteConfigKey::kCrossPromotion);
    std::string error;
    const std::optional<CrossPromotion> promotion = Parse(text, &error);
    if (!promotion) {
        engine::Log::Warning("Cross promotion: the remote description is " + error + "; nothing is shown");
        return;
    }
    if (!promotion->crossPromotionItems) return;
    const std::string ownId = engine::Settings::Game().GetString(APPLICATION_ID_SETTING);
    const std::vector<CrossPromotionItem> items = Eligible(*promotion->crossPromotionItems, ownId, Tapped);
    if (items.empty()) return;
    selected.value = items[size_t(engine::Random::Range(0, int(items.size())))];
}

engine::Routine CrossPromotionController::Show() {
    if (const std::optional<SystemTime>& last = lastShown.value) {
        const double minutes = std::chrono::duration<double, std::ratio<60>>(Now() - *last).count();
        if (minutes < MINUTES_BETWEEN_SHOWINGS) co_return;
    }
    if (!engine::Application::internetReachable()) co_return;
    // Without services the fetch never finishes: the banner waits without looking every frame.
    co_await engine::Wait::UntilWoken([] { return ServicesInit::isRemoteConfigFetched.load(); });

    if (!selected.value) SelectItem();
    if (!selected.value) {
        co_await engine::Wait::Seconds(SHOWN_SECONDS);
        FadeTo(0);
        co_await fade_;
        co_return;
    }

    const bool reused = picture.value && picture.value->size.x >= MIN_REUSED_WIDTH;
    if (!reused && !refusedPictures.value.contains(selected.value->icon))
        co_await DownloadPicture(selected.value->icon);
    if (engine::Image* image = rawImage.get(); image && picture.value) {
        image->sprite.kind = engine::Sprite::Kind::Texture;
        image->sprite.texture = picture.value->texture;
        image->sprite.textureSize = picture.value->size;
    }

    lastShown.value = Now();
    FadeTo(1);
    co_await engine::Wait::Seconds(SHOWN_SECONDS);
    FadeTo(0);
    co_await fade_;
}

engine::Routine CrossPromotionController::DownloadPicture(std::string url) {
    DestroyPicture();
    // A placeholder until the picture is in: one transparent pixel, which is what stays when the
    // download fails, so the next showing tries again.
    engine::RgbaImage blank{1, 1, {0, 0, 0, 0}};
    picture.value = Picture{engine::Textures::Create(blank), {1, 1}};

    std::shared_ptr<Download> download = std::make_shared<Download>(url);
    download_ = download;
    // A named awaiter: the compiler must not copy or destroy it behind our back, and the condition
    // looks at the download through a plain pointer that `download` keeps valid.
    Download* inFlight = download.get();
    engine::Wait::Until finished([inFlight] { return inFlight->done.load(); });
    co_await finished;

    const engine::HttpResponse& response = download->response;
    std::string failure;
    bool refused = response.outcome == engine::HttpResponse::Outcome::TooLarge;
    if (!response.Succeeded()) {
        failure = response.Describe();
    } else {
        const auto* bytes = reinterpret_cast<const uint8_t*>(response.body.data());
        engine::Vec2i size;
        const engine::TextureId texture = engine::Textures::CreateFromEncoded(
            std::span<const uint8_t>(bytes, response.body.size()), MAX_PICTURE, &size, &failure);
        if (texture) {
            DestroyPicture();
            picture.value = Picture{texture, size};
        }
        refused = !texture;
    }
    download_.reset();
    if (refused) refusedPictures.value.insert(url);
    if (!failure.empty())
        engine::Log::Warning("Cross promotion: the picture " + engine::HttpClient::Redacted(url) +
                             " could not be downloaded: " + failure +
                             (refused ? "; it is not downloaded again in this run" : ""));
}

void CrossPromotionController::OnClick() {
    if (!selected.value) return;
    const CrossPromotionItem item = *selected.value;
    if (engine::KeyValueStore::HasCurrent())
        engine::KeyValueStore::Current().SetInt(TappedKey(item.bundleId), 1);
    DestroyPicture();
    if (engine::Image* image = rawImage.get()) image->sprite.texture = 0;

    const engine::Settings& settings = engine::Settings::Game();
    const std::string url = StoreUrl(settings.GetString(STORE_HOST_SETTING, DEFAULT_STORE_HOST),
                                     item.bundleId, settings.GetString(PRODUCT_NAME_SETTING, "hexfill"));
    if (url.empty())
        engine::Log::Error("Cross promotion: the store host setting is not a host name; no page is opened");
    else if (!engine::Application::OpenURL(url))
        engine::Log::Warning("Cross promotion: could not open the store page " +
                             engine::HttpClient::Redacted(url));

    if (ApplicationController* app = ApplicationController::Instance())
        app->LogEvent(std::string(CLICK_EVENT));

    if (engine::CanvasGroup* group = canvasGroup.get()) {
        fade_.Kill();
        group->alpha = 0;
        group->blocksRaycasts = false;
    }
    selected.value.reset();
}

}  // namespace hexfill
