#pragma once
// A paging list: it sits next to a scroll view and makes it rest on whole pages. A slow drag settles
// on the page nearest to where it was let go; a quick swipe turns to the next page in the swipe's
// direction. Page indicators, a page caption and the scaling of the current page follow the page.
//
// Pages are spread evenly over the scroll view's normalized position: with n pages, page i rests at
// i / (n - 1). The content is laid out so that this holds: n pages, each as wide (or high) as the
// viewport.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/scale_item.h"
#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/values/math.h"
#include "platform/engine/widgets/pointer_events.h"

namespace engine {
class ScrollRect;
class Text;
class Object;
}  // namespace engine

namespace hexfill {

class SnapScrollRect : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
  public:
    // A drag shorter than this, in seconds, is a quick swipe.
    static constexpr float FAST_SWIPE_SECONDS = 0.15f;
    // How long after a quick swipe the list looks where the swipe has carried it.
    static constexpr float FAST_SWIPE_SETTLE_SECONDS = 0.1f;
    // Within this share of a page step of a page's point, a quick swipe counts as resting on it.
    static constexpr float FAST_SWIPE_REST_SHARE = 0.2f;

    SnapScrollRect() = default;
    // The number of pages, known when the list is created (its creation step lays out the points).
    explicit SnapScrollRect(int32_t pages) : screens(pages) {}

    int32_t screens = 0;
    std::vector<float> points;
    int32_t speed = 10;
    float stepSize = 0;
    engine::Handle<engine::ScrollRect> scroll;
    bool lerp = false;
    float target = 0;
    int32_t index = 0;
    std::vector<engine::Handle<engine::Object>> indicators;
    engine::Handle<engine::Text> tabName;
    std::string tabNamePrefix;
    ScaleItem scaleItem;
    engine::Callback<int32_t> onPageChanged;
    float beginDragTimer = 0;
    int32_t direction = 1;

    void InitPoints(int32_t _screens);
    // Jumps to a page (clamped to the pages there are).
    void SetPage(int32_t pageIndex);
    // Glides to a page (clamped likewise).
    void MoveToPage(int32_t pageIndex);
    void NextPage();
    void PreviousPage();
    void UpdateIndicator();
    void ScaleEffect(int32_t pageIndex, bool immediate);

    // The index of the point nearest to f; the first one on ties.
    int32_t FindNearest_SlowSwipe(float f, const std::vector<float>& array) const;
    // Walks from the current page in the swipe's direction to the first page at or past f.
    int32_t FindNearest_FastSwipe(float f, const std::vector<float>& array) const;

    bool IsAnimating() const override { return lerp; }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    int32_t Clamp(int32_t pageIndex) const;
    float Position() const;
    void SetPosition(float value);
    void PageSet(bool immediate);

    // The viewport's size when the list last rested on a page: a window that changes size moves the
    // pages under it, so the list puts its page back in place.
    engine::Vec2 restingView_;
};

}  // namespace hexfill
