#pragma once
// A small least-recently-used map. Drawn text and opened fonts are cached with it so that a label
// whose text changes every frame (a timer, a counter) cannot make the caches grow without bound.
#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace engine {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class SdlLruCache {
  public:
    explicit SdlLruCache(size_t capacity) : capacity_(capacity < 1 ? 1 : capacity) {}

    // The cached value, marked as the most recently used; nullptr when absent.
    Value* Find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->second;
    }

    // Stores the value as the most recently used, dropping the least recently used entry when full.
    Value& Insert(const Key& key, Value value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_.erase(it->second);
            index_.erase(it);
        }
        while (entries_.size() >= capacity_) {
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        entries_.emplace_front(key, std::move(value));
        index_.emplace(key, entries_.begin());
        return entries_.front().second;
    }

    void Clear() {
        index_.clear();
        entries_.clear();
    }
    size_t Size() const { return entries_.size(); }
    size_t Capacity() const { return capacity_; }

  private:
    using Entry = std::pair<Key, Value>;
    size_t capacity_;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace engine
