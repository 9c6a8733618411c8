#pragma once
// Framework helpers: moving between scenes, the scene entry counters, the social page and list
// splitting.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/grid_coord.h"

namespace hexfill {

class CUtils {
  public:
    // The settings that make the social page's address: the page id, and the link form in which
    // "{id}" stands for it.
    static constexpr std::string_view FACEBOOK_PAGE_ID_SETTING = "facebookPageId";
    static constexpr std::string_view FACEBOOK_PAGE_URL_SETTING = "facebookPageUrl";
    static constexpr std::string_view DEFAULT_FACEBOOK_PAGE_URL = "https://www.facebook.com/{id}";

    // Replaces the current scene by the scene with this build index: behind the screen fader's fade,
    // or at the end of this frame without it. Asked for a fade while no fader lives, it loads at once.
    static void LoadScene(int sceneIndex, bool useScreenFader);
    // LoadScene with the build index of the current scene.
    static void ReloadScene(bool useScreenFader);

    // Opens the social page with this id and remembers under "like_page_" + id that it was opened.
    static void LikeFacebookPage(std::string_view faceID);
    // The page's address: the link form of the settings with the id, escaped, in place of "{id}".
    static std::string FacebookPageUrl(std::string_view faceID);
    // The settings of the game's store page: the game's application identifier, its id in the iOS
    // store, and the web host of the store's pages (used where there is no store app).
    static constexpr std::string_view APPLICATION_IDENTIFIER_SETTING = "applicationIdentifier";
    static constexpr std::string_view IOS_APP_ID_SETTING = "iosAppId";
    static constexpr std::string_view STORE_WEB_HOST_SETTING = "storeWebHost";
    static constexpr std::string_view DEFAULT_STORE_WEB_HOST = "play.google.com";

    // The rate button's action: tells the JobWorker's onLink2Store listeners, opens the game's store
    // page and remembers under "rate_game" that the player went there.
    static void RateGame();
    // The game's store page on the platform the game runs on: the store app's address on Android
    // ("market://details?id=" + identifier) and iOS (".../app/id" + iosAppId), the store's web page
    // elsewhere. Every value from the settings is escaped.
    static std::string StorePageUrl(std::string_view iosAppId);
    // Opens that page through the platform's way to the store, where the player rates the game; a
    // page that does not open is logged. False then.
    static bool OpenStorePage(std::string_view iosAppId);

    // Percent-escapes everything but letters, digits and "-._~", so a text can stand in an address as
    // one path segment or query value and never change the address around it.
    static std::string EscapeUrlComponent(std::string_view text);

    // "numof_enter_scene_" + name: how many times a scene controller of that scene has started.
    static int32_t GetNumofEnterScene(std::string_view sceneName);
    // Counts one more entry and returns the new count.
    static int32_t IncreaseNumofEnterScene(std::string_view sceneName);

    // Cuts text at every separator, dropping empty items.
    static std::vector<std::string> BuildListFromString(std::string_view text, char separator = ',') {
        return hexfill::BuildListFromString(text, separator);
    }
};

}  // namespace hexfill
