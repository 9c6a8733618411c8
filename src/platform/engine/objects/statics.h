#pragma once
// The one reset point for process-wide state. Every static instance or flag of the game registers a
// reset here, so tests (and a cleared save) can bring the process back to its first-start state.
#include <functional>

namespace engine {

class Statics {
  public:
    // Adds a reset; returns true so it can initialise a static: `static bool r = Statics::OnReset(...)`.
    static bool OnReset(std::function<void()> reset);
    // Runs every registered reset, newest first.
    static void ResetAll();
};

// A process-wide value that the reset point returns to its first state. This is how every static
// of the game is kept, so that all of them reset the same way:
//   Handle<Sound>& slot() { static Resettable<Handle<Sound>> s; return s.value; }
//   static Resettable<int> chosenWorld{1};   // back to 1 at every reset
template <class T>
class Resettable {
  public:
    Resettable() {
        Statics::OnReset([this] { value = T{}; });
    }
    explicit Resettable(const T& first) : value(first) {
        Statics::OnReset([this, first] { value = first; });
    }
    Resettable(const Resettable&) = delete;
    Resettable& operator=(const Resettable&) = delete;
    T value{};
};

}  // namespace engine
