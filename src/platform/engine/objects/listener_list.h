#pragma once
// A list of listeners that something raises: a click, a changed value, the end of an edit. The one
// listener list of the game and the engine.
//
// Listeners are callbacks (see callback.h): a member function of an owner, which is skipped once the
// owner is gone, or a function of its own. Each gets an id to remove it by; a callback made from an
// owner and an operation can also be removed by an equal one. Listeners run in the order they were
// added, each inside the engine's guard, so one that throws is logged and the others still run.
// Listeners may add or remove listeners while the list is raised: a removed one that has not yet run
// is skipped, an added one runs from the next raise on.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/guard.h"

namespace engine {

using ListenerId = int;

template <class... Args>
class ListenerList {
  public:
    using Listener = Callback<Args...>;

    // `what` names the list in error log lines ("Button.onClick").
    explicit ListenerList(std::string what = "listener") : what_(std::move(what)) {}

    ListenerId AddListener(Listener listener) {
        // Listeners whose owners are gone are never called again: they go when the list grows.
        std::erase_if(entries_, [](const Entry& e) { return !e.listener; });
        const ListenerId id = nextId_++;
        entries_.push_back({id, std::move(listener)});
        return id;
    }
    // False when no listener had this id (already removed, or never added here).
    bool RemoveListener(ListenerId id) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    // Removes the oldest listener equal to this one; false when there is none.
    bool RemoveListener(const Listener& listener) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&listener](const Entry& e) { return e.listener == listener; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    void RemoveAllListeners() { entries_.clear(); }
    // The listeners that would still be called.
    size_t listenerCount() const {
        return size_t(
            std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.listener); }));
    }
    bool empty() const { return listenerCount() == 0; }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (!Contains(e.id)) continue;  // removed by an earlier listener of this raise
            // The snapshot keeps the listener alive even if it is removed while it runs.
            Guard(what_.c_str(), [&] { e.listener(args...); });
        }
    }

  private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    bool Contains(ListenerId id) const {
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    }

    std::string what_;
    std::vector<Entry> entries_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
