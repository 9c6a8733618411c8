#pragma once
// A list of parameterless listeners that add and remove themselves. Invoking calls every listener
// registered when the call began, in the order they were added; a listener removed by an earlier
// one during the call is skipped.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace hexfill {

class CallbackList {
  public:
    using Id = int;

    Id Add(std::function<void()> listener) {
        entries_.push_back({nextId_, std::move(listener)});
        return nextId_++;
    }
    void Remove(Id id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void Clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    void Invoke() const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            const bool stillThere =
                std::any_of(entries_.begin(), entries_.end(), [&e](const Entry& x) { return x.id == e.id; });
            if (stillThere && e.listener) e.listener();
        }
    }

  private:
    struct Entry {
        Id id;
        std::function<void()> listener;
    };
    std::vector<Entry> entries_;
    Id nextId_ = 1;
};

}  // namespace hexfill
