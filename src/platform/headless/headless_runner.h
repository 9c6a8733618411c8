#pragma once
// The engine without a window: fixed time steps as fast as the CPU allows, input injected at screen
// positions, the log at hand. Tests and tools drive every scene through it as a player would.
#include <functional>
#include <memory>

#include "platform/engine/objects/engine_host.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_device.h"
#include "platform/headless/headless_render.h"

namespace engine {

class Object;

class HeadlessRunner {
  public:
    static constexpr float DEFAULT_STEP = 1.f / 60;

    explicit HeadlessRunner(float fixedStep = DEFAULT_STEP);
    ~HeadlessRunner();

    EngineHost& host() { return *host_; }
    Engine& engine() { return host_->engine(); }
    HeadlessDevice& device() { return device_; }
    HeadlessAudio& audio() { return audio_; }
    HeadlessRender& render() { return render_; }
    float fixedStep() const { return step_; }

    // Loads the scene now (the first scene of a run).
    void LoadScene(int buildIndex);
    void Step(int frames = 1);
    // Steps whole frames until at least this much real time has passed.
    void StepSeconds(float seconds);
    // Steps until the condition holds; false when it did not within maxFrames.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames = 6000);

    // Input at screen pixels (origin lower left). Each call queues the event; the next Step routes it.
    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    void KeyDown(int key);
    void KeyUp(int key);
    // Down and up with a frame between them.
    void Tap(Vec2 screen);
    void KeyPress(int key);
    // Down at `from`, moves in `steps` frames to `to`, up there.
    void Drag(Vec2 from, Vec2 to, int steps = 10, bool release = true);

    // Where an object's origin is on the screen, through its canvas (or the main camera).
    Vec2 ScreenPositionOf(const Object* o) const;
    Vec2 ScreenOfWorld(Vec3 world) const;

  private:
    float step_;
    HeadlessDevice device_;
    HeadlessAudio audio_;
    HeadlessRender render_{device_};
    std::unique_ptr<EngineHost> host_;
};

}  // namespace engine
