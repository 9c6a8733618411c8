#pragma once
// A list of listeners that a control raises: a click, a changed value, the end of an edit. Each
// listener gets an id to remove it by; listeners run in the order they were added, each inside the
// engine's guard, so one that throws is logged and the others still run. Listeners may add or remove
// listeners while the list is raised: a removed one that has not yet run is skipped, an added one
// runs from the next raise on.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace engine {

using ListenerId = int;

template <class... Args>
class ListenerList {
  public:
    using Listener = std::function<void(Args...)>;

    // `what` names the list in error log lines ("Button.onClick").
    explicit ListenerList(std::string what = "listener") : what_(std::move(what)) {}

    ListenerId AddListener(Listener listener) {
        const ListenerId id = nextId_++;
        entries_.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    // False when no listener had this id (already removed, or never added here).
    bool RemoveListener(ListenerId id) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) return false;
        entries_.erase(it);
        return true;
    }
    void RemoveAllListeners() { entries_.clear(); }
    size_t listenerCount() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (!Contains(e.id)) continue;              // removed by an earlier listener of this raise
            const std::shared_ptr<Listener> fn = e.fn;  // stays alive even if removed while running
            if (!*fn) continue;
            Engine::Guard(what_.c_str(), [&] { (*fn)(args...); });
        }
    }

  private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> fn;
    };
    bool Contains(ListenerId id) const {
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    }

    std::string what_;
    std::vector<Entry> entries_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
