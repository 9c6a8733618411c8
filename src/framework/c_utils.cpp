/*
 * Offers stateless helpers for scene changes, saved counters and page addresses. LoadScene hands
 * over to the fader when one is asked for and live, and otherwise goes to the scene manager. The
 * address builders read the game's settings and escape each value they insert; the opening methods
 * pass the result to the application and log a warning when it does not open. Counters and visit
 * marks go through CPrefs.
 */
#include "framework/c_utils.h"

#include "framework/c_prefs.h"
#include "framework/job_worker.h"
#include "framework/screen_fader.h"
#include "platform/engine/device/settings.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/scene.h"

namespace hexfill {
namespace {

std::string SceneKey(std::string_view sceneName) {
    return "numof_enter_scene_" + std::string(sceneName);
}

}  // namespace

void CUtils::LoadScene(int sceneIndex, bool useScreenFader) {
    if (useScreenFader) {
        if (ScreenFader* fader = ScreenFader::Live()) {
            fader->GotoScene(sceneIndex);
            return;
        }
        // Without the application-wide objects there is nothing to fade; the player still gets there.
        engine::Log::Warning("No screen fader: loading scene " + std::to_string(sceneIndex) +
                             " without a fade");
    }
    engine::SceneManager::LoadScene(sceneIndex);
}

void CUtils::ReloadScene(bool useScreenFader) {
    LoadScene(engine::SceneManager::GetActiveScene().buildIndex(), useScreenFader);
}

std::string CUtils::EscapeUrlComponent(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Works on the unsigned value, because a plain char may be negative and c >> 4 would then
        // index outside HEX. The byte 0xC3 becomes "%C3": its high half, 12, picks 'C' and its low
        // half, 3, picks '3'.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 0x0f];
        }
    }
    return out;
}

std::string CUtils::FacebookPageUrl(std::string_view faceID) {
    std::string url =
        engine::Settings::Game().GetString(FACEBOOK_PAGE_URL_SETTING, DEFAULT_FACEBOOK_PAGE_URL);
    const std::string id = EscapeUrlComponent(faceID);
    // Every placeholder is replaced, and the search resumes just past the inserted id so that
    // inserted text is not scanned again. With the id "abc", "x/{id}" becomes "x/abc"; a link form
    // without the placeholder comes back unchanged.
    static constexpr std::string_view PLACEHOLDER = "{id}";
    for (size_t at = url.find(PLACEHOLDER); at != std::string::npos;
         at = url.find(PLACEHOLDER, at + id.size()))
        url.replace(at, PLACEHOLDER.size(), id);
    return url;
}

void CUtils::LikeFacebookPage(std::string_view faceID) {
    const std::string url = FacebookPageUrl(faceID);
    // Remembered only when the page did open: a failed open is not a visit.
    if (!engine::Application::OpenURL(url)) {
        engine::Log::Warning("Could not open the social page " + url);
        return;
    }
    CPrefs::SetBool("like_page_" + std::string(faceID), true);
}

std::string CUtils::StorePageUrl(std::string_view iosAppId) {
    const engine::Settings& settings = engine::Settings::Game();
    const std::string identifier = EscapeUrlComponent(settings.GetString(APPLICATION_IDENTIFIER_SETTING));
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::Android:
            return "market://details?id=" + identifier;
        case engine::RuntimePlatform::IPhonePlayer:
            return "itms-apps://itunes.apple.com/app/id" + EscapeUrlComponent(iosAppId);
        // Platforms other than Android and iOS get a web address, whose host also comes from the
        // settings and is escaped.
        default:
            return "https://" +
                   EscapeUrlComponent(settings.GetString(STORE_WEB_HOST_SETTING, DEFAULT_STORE_WEB_HOST)) +
                   "/store/apps/details?id=" + identifier;
    }
}

bool CUtils::OpenStorePage(std::string_view iosAppId) {
    const std::string url = StorePageUrl(iosAppId);
    if (engine::Application::OpenStorePage(url)) return true;
    engine::Log::Warning("Could not open the store page " + url);
    return false;
}

void CUtils::RateGame() {
    // Listeners are told before the platform is asked to open the page; without a live JobWorker
    // this step is skipped.
    if (JobWorker* worker = JobWorker::Live()) worker->onLink2Store.Invoke();
    OpenStorePage(engine::Settings::Game().GetString(IOS_APP_ID_SETTING));
    CPrefs::SetBool("rate_game", true);
}

int32_t CUtils::GetNumofEnterScene(std::string_view sceneName) {
    return CPrefs::GetInt(SceneKey(sceneName), 0);
}

int32_t CUtils::IncreaseNumofEnterScene(std::string_view sceneName) {
    // A scene with no stored count starts from 0, so its first call stores and returns 1.
    const int32_t count = GetNumofEnterScene(sceneName) + 1;
    CPrefs::SetInt(SceneKey(sceneName), count);
    return count;
}

}  // namespace hexfill
