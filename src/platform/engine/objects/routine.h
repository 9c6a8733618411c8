#pragma once
// Routines: code that runs over several frames, written as C++20 coroutines returning Routine.
//
//   Routine Blink(Image* img) {
//       co_await Wait::Seconds(0.5f);          // game time (stops while the time scale is 0)
//       co_await Wait::RealSeconds(0.5f);      // real time
//       co_await Wait::NextFrame();
//       co_await Wait::EndOfFrame();           // after this frame has been drawn
//       co_await Wait::Until([&] { return done; });
//       co_await Wait::UntilWoken([&] { return flag.load(); });  // tested on frames that run anyway
//       co_await Wait::KeyUp(KEY_BACK);        // until a frame in which that key was released
//       co_await someTween;                    // until the tween ends or dies
//       co_await Child();                      // runs another routine to its end
//   }
//
// A routine is started by a component (Component::StartRoutine), runs its first step at once, and is
// resumed by the engine when its wait is over. It ends with its component, stops when its object is
// deactivated, and an exception inside a step is logged and ends only that routine.
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/objects/std_compat.h"

namespace engine {

class Component;
struct RoutineState;

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : coro_(std::exchange(other.coro_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    explicit operator bool() const { return bool(coro_); }
    Handle Release() { return std::exchange(coro_, {}); }

    // Awaiting a routine runs it as a child, owned by the same component, until it ends.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

  private:
    explicit Routine(Handle h) : coro_(h) {}
    Handle coro_;
};

struct Routine::ChildAwaiter {
    Routine child;
    std::shared_ptr<RoutineState> started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};

inline Routine::ChildAwaiter Routine::operator co_await() && {
    return ChildAwaiter{std::move(*this), nullptr};
}

// A weak reference to a started routine.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    bool running() const;
    // Whether one of its steps threw (the routine then ended).
    bool failed() const;
    const std::weak_ptr<RoutineState>& state() const { return state_; }

    // Awaiting a handle waits until that routine has ended.
    struct Awaiter {
        std::weak_ptr<RoutineState> target;
        bool await_ready() const noexcept;
        bool await_suspend(Routine::Handle h);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

  private:
    std::weak_ptr<RoutineState> state_;
};

namespace Wait {

struct Seconds {
    float seconds;
    // A constructor, so that Wait::Seconds(x) also builds with compilers that lack parenthesised
    // aggregate initialisation (Clang before 16).
    constexpr explicit Seconds(float s) noexcept : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct RealSeconds {
    float seconds;
    // A constructor, so that Wait::RealSeconds(x) also builds with compilers that lack parenthesised
    // aggregate initialisation (Clang before 16).
    constexpr explicit RealSeconds(float s) noexcept : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct Until {
    std::function<bool()> condition;
    // A constructor for the same reason as Seconds has one.
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Like Until, but the condition is not looked at for its own sake every frame: it is tested on the
// frames that run anyway, and whatever makes it true from another thread wakes the main loop
// (WakeMainLoop). So a wait for a flag that may never be raised lets an idle loop sleep.
struct UntilWoken {
    std::function<bool()> condition;
    explicit UntilWoken(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Ends on the frame whose input released the key. Only input can end it, so unlike a condition
// polled every frame it lets an idle loop sleep until the player does something.
struct KeyUp {
    int key;
    constexpr explicit KeyUp(int k) noexcept : key(k) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace Wait

}  // namespace engine
