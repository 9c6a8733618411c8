#pragma once
// Callbacks as values: an owner and the operation to call on it.
//
//   Callback<> close(this, &Dialog::Close);           // a member function of a component
//   Callback<int> answer(panelHandle, &Panel::OnAnswer);
//   Callback<Button*> tapped(this, &Menu::OnTapped);   // takes its sender ...
//   Callback<Button*> tapped2(this, &Menu::Refresh);   // ... or ignores it (Refresh takes nothing)
//   Callback<> later([] { ... });                      // a function of its own
//   close();                                           // does nothing once the dialog is gone
//
// The owner is anything with a life token: every component and object. Once it is destroyed the
// callback does nothing. Two callbacks made from the same owner and the same member function are
// equal, wherever and whenever they were made, so a list can remove "the registration equal to this
// one". A callback made from a function (a lambda) is equal only to its own copies. An empty
// callback is absent: calling it does nothing.
//
// A callback does not catch what its operation throws: the list or the engine step that raises it
// does (see ListenerList).
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/objects/handle.h"

namespace engine {

namespace callback_detail {

template <class M>
struct MemberClass;
template <class R, class C>
struct MemberClass<R C::*> {
    using type = C;
};

template <class T>
concept HasLifeToken = requires(const T* t) {
    { t->token() } -> std::convertible_to<std::shared_ptr<LifeToken>>;
};

// Same token, alive or not: a new owner at the address of a destroyed one is another owner.
inline bool SameLife(const std::weak_ptr<LifeToken>& a, const std::weak_ptr<LifeToken>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace callback_detail

template <class... Args>
class Callback {
    // A member function that takes the arguments, or none of them (a listener may ignore its sender).
    template <class C, class Op>
    static constexpr bool CALLABLE_MEMBER = std::is_member_function_pointer_v<Op> &&
                                            (std::is_invocable_v<Op, C*, Args...> ||
                                             std::is_invocable_v<Op, C*>);
    template <class F>
    static constexpr bool CALLABLE_FUNCTION =
        !std::is_member_function_pointer_v<std::decay_t<F>> && !std::is_same_v<std::decay_t<F>, Callback> &&
        !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
        (std::is_invocable_v<std::decay_t<F>&, Args...> || std::is_invocable_v<std::decay_t<F>&>);

  public:
    Callback() = default;
    Callback(std::nullptr_t) {}  // NOLINT: an absent callback reads naturally as nullptr

    // owner->op(args...), or owner->op() for an operation without parameters.
    template <class T, class Op>
    requires callback_detail::HasLifeToken<T> && CALLABLE_MEMBER<T, Op> Callback(T* owner, Op op) {
        if (owner) target_ = std::make_shared<Member<Op>>(owner, owner->token(), op);
    }
    template <class T, class Op>
    requires callback_detail::HasLifeToken<T> && CALLABLE_MEMBER<T, Op> Callback(const Handle<T>& owner,
                                                                                 Op op)
        : Callback(owner.get(), op) {}

    // A function of its own: always called, equal only to its copies. A lambda passed where a
    // callback is taken is the common case, and CALLABLE_FUNCTION leaves callbacks to the copy and
    // move constructors, so this one hides neither.
    // NOLINTBEGIN(bugprone-forwarding-reference-overload)
    template <class F>
    requires CALLABLE_FUNCTION<F> Callback(F&& fn)
        : target_(std::make_shared<Function<std::decay_t<F>>>(std::forward<F>(fn), nullptr)) {}
    // NOLINTEND(bugprone-forwarding-reference-overload)
    // A function that lives as long as the owner: called only while it is there.
    template <class T, class F>
    requires callback_detail::HasLifeToken<T> && CALLABLE_FUNCTION<F> Callback(T* owner, F&& fn) {
        if (owner) target_ = std::make_shared<Function<std::decay_t<F>>>(std::forward<F>(fn), owner->token());
    }

    // Calls the operation; nothing when the callback is absent or its owner is gone.
    void operator()(Args... args) const {
        if (target_) target_->Call(std::forward<Args>(args)...);
    }

    // Set, and its owner (if it has one) still there.
    explicit operator bool() const { return target_ && target_->Alive(); }
    bool empty() const { return !target_; }
    void reset() { target_.reset(); }

    // Same owner and same operation; for functions, copies of one callback. Two absent ones are equal.
    friend bool operator==(const Callback& a, const Callback& b) {
        if (a.target_ == b.target_) return true;
        return a.target_ && b.target_ && a.target_->Same(*b.target_);
    }
    friend bool operator==(const Callback& a, std::nullptr_t) { return !a.target_; }

  private:
    struct Target {
        virtual ~Target() = default;
        virtual bool Alive() const = 0;
        virtual void Call(Args... args) const = 0;
        virtual bool Same(const Target& other) const = 0;
    };

    template <class Op>
    struct Member final : Target {
        using Owner = typename callback_detail::MemberClass<Op>::type;
        Member(Owner* o, const std::shared_ptr<LifeToken>& token, Op operation)
            : owner(o), life(token), op(operation) {}
        bool Alive() const override { return !life.expired(); }
        void Call(Args... args) const override {
            if (life.expired()) return;
            if constexpr (std::is_invocable_v<Op, Owner*, Args...>)
                std::invoke(op, owner, std::forward<Args>(args)...);
            else
                std::invoke(op, owner);
        }
        bool Same(const Target& other) const override {
            const auto* m = dynamic_cast<const Member*>(&other);
            return m && m->op == op && callback_detail::SameLife(m->life, life);
        }
        Owner* owner;
        std::weak_ptr<LifeToken> life;
        Op op;
    };

    template <class F>
    struct Function final : Target {
        template <class G>
        Function(G&& f, const std::shared_ptr<LifeToken>& token)
            : fn(std::forward<G>(f)), life(token), owned(token != nullptr) {}
        bool Alive() const override { return !owned || !life.expired(); }
        void Call(Args... args) const override {
            if (!Alive()) return;
            if constexpr (std::is_invocable_v<F&, Args...>)
                std::invoke(fn, std::forward<Args>(args)...);
            else
                std::invoke(fn);
        }
        bool Same(const Target& other) const override { return &other == this; }
        mutable F fn;  // a lambda with its own state may change it when called
        std::weak_ptr<LifeToken> life;
        bool owned;
    };

    std::shared_ptr<const Target> target_;
};

}  // namespace engine
