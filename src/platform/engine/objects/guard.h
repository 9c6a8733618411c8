#pragma once
// The engine's boundary around every hook, event, callback and routine step: an exception is written
// to the error log with its context, and the frame goes on.
#include <utility>

namespace engine {

class Component;

// Writes the exception being handled to the error log: "Exception in <Type>.<what>: <message>".
void LogCurrentException(const char* what, const Component* c);

// A template, so guarding every hook of every frame costs no wrapping of the call.
template <class F>
void Guard(const char* what, const Component* c, F&& call) {
    try {
        std::forward<F>(call)();
    } catch (...) {
        LogCurrentException(what, c);
    }
}
template <class F>
void Guard(const char* what, F&& call) {
    Guard(what, nullptr, std::forward<F>(call));
}

}  // namespace engine
