#pragma once
// The orthographic camera. 100 reference pixels make one world unit at every screen size: the
// canvas bound to the camera tells it the scale of reference pixels to screen pixels.
#include <optional>

#include "platform/engine/objects/component.h"
#include "platform/engine/values/math.h"

namespace engine {

enum class ClearMode { SolidColor, Nothing };

class Camera : public Component {
  public:
    static constexpr float REFERENCE_PIXELS_PER_UNIT = 100;

    Camera();
    ~Camera() override;

    bool isMain = true;
    ClearMode clearMode = ClearMode::SolidColor;
    Color backgroundColor = Color::Rgb(0x1b2436);

    // The first active main camera among the loaded objects, or null.
    static Camera* main();

    // Screen pixels (origin lower left) per world unit.
    float pixelsPerUnit() const;
    // Half the visible height in world units.
    float orthographicSize() const;
    Vec3 ScreenToWorldPoint(Vec2 screen) const;
    Vec2 WorldToScreenPoint(Vec3 world) const;

    // Reference pixels to screen pixels; set by the canvas bound to this camera.
    void SetReferenceScale(float scale) { referenceScale_ = scale; }
    float referenceScale() const;

    std::optional<Color> ClearColor() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::optional<float> referenceScale_;
};

}  // namespace engine
