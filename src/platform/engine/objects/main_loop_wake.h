#pragma once
// Wakes a front end's loop that sleeps until input arrives, from any thread: work handed to the main
// thread must not wait for the next key press or time-out to be seen. The front end registers how
// it is woken (an SDL user event, a condition variable); with none registered a wake does nothing.
namespace engine {

using MainLoopWaker = void (*)() noexcept;

// Safe from any thread, at any time, also before a front end exists or after it is gone.
void WakeMainLoop() noexcept;
// The front end sets its waker while its loop runs and clears it (nullptr) before it goes away.
void SetMainLoopWaker(MainLoopWaker waker) noexcept;

}  // namespace engine
