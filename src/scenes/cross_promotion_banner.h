#pragma once
// The cross-promotion banner as scene data: a square tile that shows another of our apps' picture,
// invisible until the banner's controller fades it in, and opens that app's store page when tapped.
// It stands at the centre of `parent`, the slot a screen keeps for it.
namespace engine {
class Object;
}

namespace hexfill::scenes {

// The banner's side in reference pixels.
inline constexpr float CROSS_PROMOTION_BANNER_SIZE = 240;

void BuildCrossPromotionBanner(engine::Object* parent);

}  // namespace hexfill::scenes
