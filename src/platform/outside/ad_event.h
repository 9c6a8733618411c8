#pragma once
// A list of handlers that any thread may change while another raises it: an ad network calls back on
// its own thread while the game adds and removes its handlers on the main one.
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/engine/objects/guard.h"

namespace engine {

// A raise calls a snapshot taken under the lock, outside it, so a handler may add or remove handlers,
// or raise other events.
template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Handler handler) {
        std::lock_guard lock(mutex_);
        const Id id = ++nextId_;
        handlers_.emplace_back(id, std::move(handler));
        return id;
    }
    // False when no handler had this id.
    bool Remove(Id id) {
        std::lock_guard lock(mutex_);
        return std::erase_if(handlers_, [id](const auto& h) { return h.first == id; }) > 0;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    bool HasHandlers() const {
        std::lock_guard lock(mutex_);
        return !handlers_.empty();
    }
    // Handlers run in the order they were added; one that throws is logged and the others still run.
    void Raise(Args... args) const {
        std::vector<std::pair<Id, Handler>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (const auto& entry : snapshot) Guard("AdEvent", [&] { entry.second(args...); });
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Id, Handler>> handlers_;
    Id nextId_ = 0;
};

}  // namespace engine
