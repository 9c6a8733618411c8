#include "platform/sdl/sdl_loop_waiter.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/engine/objects/main_loop_wake.h"

namespace engine {
namespace {

// The waker is a plain function that any thread may call at any time, so what it reaches lives here,
// under a lock that the waiter's teardown also takes: after it, no wake touches SDL.
struct WakeTarget {
    std::mutex lock;
    bool active = false;
    Uint32 eventType = 0;
    SDL_sem* semaphore = nullptr;
    // Set while a wake event waits in the queue, so a burst of hand-overs pushes one event.
    std::atomic<bool> pending{false};
};

WakeTarget& Target() {
    static WakeTarget target;
    return target;
}

Uint32 WakeEventType() {
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

int Milliseconds(double seconds) {
    if (!(seconds < double(INT_MAX) / 1000)) return INT_MAX;
    return std::max(1, int(std::ceil(seconds * 1000)));
}

}  // namespace

bool SdlLoopWaiter::DriverPolls(const char* videoDriver) {
    return videoDriver &&
           (std::strcmp(videoDriver, "offscreen") == 0 || std::strcmp(videoDriver, "dummy") == 0);
}

SdlLoopWaiter::SdlLoopWaiter() {
    if (DriverPolls(SDL_GetCurrentVideoDriver())) semaphore_ = SDL_CreateSemaphore(0);
    WakeTarget& target = Target();
    {
        std::lock_guard<std::mutex> hold(target.lock);
        target.eventType = WakeEventType();
        target.semaphore = semaphore_;
        target.pending = false;
        target.active = target.eventType != Uint32(-1);
    }
    SetMainLoopWaker(&SdlLoopWaiter::Wake);
}

SdlLoopWaiter::~SdlLoopWaiter() {
    SetMainLoopWaker(nullptr);
    WakeTarget& target = Target();
    {
        std::lock_guard<std::mutex> hold(target.lock);
        target.active = false;
        target.semaphore = nullptr;
    }
    if (semaphore_) SDL_DestroySemaphore(semaphore_);
}

void SdlLoopWaiter::Wake() noexcept {
    WakeTarget& target = Target();
    std::lock_guard<std::mutex> hold(target.lock);
    if (!target.active) return;
    if (!target.pending.exchange(true)) {
        SDL_Event event{};
        event.type = target.eventType;
        SDL_PushEvent(&event);  // thread-safe; it also ends a desktop driver's blocking wait
    }
    if (target.semaphore) SDL_SemPost(target.semaphore);
}

bool SdlLoopWaiter::IsWake(const SDL_Event& event) const {
    if (event.type != Target().eventType) return false;
    // Taken from the queue: the next hand-over needs a new event.
    Target().pending = false;
    return true;
}

bool SdlLoopWaiter::Wait(double seconds, SDL_Event& event) {
    if (!semaphore_) {
        if (std::isinf(seconds)) return SDL_WaitEvent(&event) == 1;
        return SDL_WaitEventTimeout(&event, Milliseconds(seconds)) == 1;
    }
    SDL_PumpEvents();
    if (SDL_PollEvent(&event)) return true;
    SDL_SemWaitTimeout(semaphore_, Uint32(Milliseconds(std::min(seconds, SIGNAL_CHECK_SECONDS))));
    while (SDL_SemTryWait(semaphore_) == 0) {
    }
    SDL_PumpEvents();
    return SDL_PollEvent(&event) == 1;
}

}  // namespace engine
