#pragma once
// How the desktop loop sleeps between frames: until an event arrives, the engine has something due,
// or another thread hands the main thread work (engine::WakeMainLoop, which pushes an SDL user event).
//
// Desktop video drivers (x11, wayland) block in the window system's connection, so SDL's own event
// wait costs nothing. The offscreen and dummy drivers have no such wait: SDL then polls in 1 ms naps,
// a steady cost for a game that does nothing. Under them the loop sleeps on a semaphore that the
// waker posts, and looks at the event queue when it wakes; a quit signal (SIGTERM, Ctrl-C) is seen
// within SIGNAL_CHECK_SECONDS, since a signal cannot post the semaphore.
#include <SDL.h>

namespace engine {

class SdlLoopWaiter {
  public:
    static constexpr double SIGNAL_CHECK_SECONDS = 0.5;

    // Registers the main-loop waker; the video subsystem must be running.
    SdlLoopWaiter();
    // Clears the waker: a wake from another thread after this does nothing.
    ~SdlLoopWaiter();
    SdlLoopWaiter(const SdlLoopWaiter&) = delete;
    SdlLoopWaiter& operator=(const SdlLoopWaiter&) = delete;

    // Sleeps up to `seconds` (infinity: until woken) for an event. True with the event taken from the
    // queue; false when the time passed, or when a signal check found nothing.
    bool Wait(double seconds, SDL_Event& event);
    // Whether this event is a wake from another thread (the loop draws a frame for it).
    bool IsWake(const SDL_Event& event) const;
    // True when the driver's event wait polls and the loop sleeps on the semaphore instead.
    bool SleepsOnItsOwn() const { return semaphore_ != nullptr; }

    // The part of a driver's name that decides it: whether SDL's event wait polls under it.
    static bool DriverPolls(const char* videoDriver);

  private:
    static void Wake() noexcept;

    SDL_sem* semaphore_ = nullptr;
};

}  // namespace engine
