#include "platform/engine/objects/main_loop_wake.h"

#include <atomic>

namespace engine {

namespace {
// A plain function pointer in an atomic: no lock, no object that could be destroyed under a caller.
std::atomic<MainLoopWaker> currentWaker{nullptr};
}  // namespace

void WakeMainLoop() noexcept {
    if (MainLoopWaker waker = currentWaker.load(std::memory_order_acquire)) waker();
}

void SetMainLoopWaker(MainLoopWaker waker) noexcept {
    currentWaker.store(waker, std::memory_order_release);
}

}  // namespace engine
