#pragma once
// How the game sends the player to a place outside it: a web page (the social page, a promoted app's
// store page) in the system's browser or store app, and the game's own store page, where the player
// rates it. Every front end's device implements it: the SDL front end with SDL_OpenURL, the headless
// runner by writing down what would have opened, a browser in a new tab. Game code reaches it through
// Application::OpenURL and Application::OpenStorePage and never knows which one answered.
//
// The addresses come built and escaped: whatever part of them came from outside data can no longer
// change what they open.
#include <string>

namespace engine {

class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    // False when nothing could open it.
    virtual bool OpenURL(const std::string& url) = 0;
    // The game's own store page, to be rated; `url` is that page's address on this platform. A
    // platform with a way of its own to the page (the store app's review sheet, the activity of the
    // app) takes it here; the rest open the address.
    virtual bool OpenStorePage(const std::string& url) { return OpenURL(url); }
};

}  // namespace engine
