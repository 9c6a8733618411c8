#pragma once
// Weak references between objects and components. A handle reads as empty once its target has been
// destroyed, so game code can ask "is it set" instead of holding a pointer that may dangle.
#include <memory>

namespace engine {

// Every object and component owns one token; handles watch it.
struct LifeToken {};

template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}  // NOLINT: an empty handle reads naturally as nullptr
    Handle(T* target, const std::shared_ptr<LifeToken>& token) : target_(target), token_(token) {}
    template <class U>
    Handle(const Handle<U>& other)  // NOLINT: a handle to a derived class is a handle to its base
        : target_(other.target_), token_(other.token_) {}

    T* get() const { return token_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool expired() const { return token_.expired(); }
    void reset() {
        target_ = nullptr;
        token_.reset();
    }
    // Two handles are equal when they name the same target; two empty handles are equal.
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }
    // Whether the handle names this live target ("am I the current one?").
    friend bool operator==(const Handle& a, const T* b) { return b && a.get() == b; }

  private:
    template <class U>
    friend class Handle;
    T* target_ = nullptr;
    std::weak_ptr<LifeToken> token_;
};

}  // namespace engine
