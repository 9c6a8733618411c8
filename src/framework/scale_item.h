#pragma once
// How a paging list shows its current page: the page's item at one scale, every other item at
// another, set at once or eased over a short time.
namespace engine {
class Object;
}  // namespace engine

namespace hexfill {

struct ScaleItem {
    bool enabled = false;
    float scaleNormal = 1;
    float scaleTo = 1;
    float time = 0.25f;  // seconds of game time

    // The scale of the item at `item` while the page `current` is shown.
    float ScaleFor(int item, int current) const { return item == current ? scaleTo : scaleNormal; }
    // Scales every child of `content`, counted from 0, for the page `current`.
    void Apply(engine::Object* content, int current, bool immediate) const;
};

}  // namespace hexfill
