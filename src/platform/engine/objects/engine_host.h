#pragma once
// How a front end drives the engine: it owns the backends, feeds input, and calls Frame.
#include <limits>
#include <memory>
#include <optional>

#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/backend.h"

namespace engine {

class Engine;

// The front end's handle on the engine. One exists while a game runs; its destruction tears the
// engine down (objects destroyed, statics reset).
class EngineHost {
  public:
    EngineHost(RenderBackend* render, AudioBackend* audio, DeviceServices* device);
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    void LoadFirstScene(int buildIndex);
    // One whole frame: starts, input, updates, routines, tweens, late updates, drawing, end-of-frame
    // routines, destroys, scene change. deltaSeconds is unscaled; the engine applies the time scale.
    void Frame(float deltaSeconds, bool draw = true);
    void PostPointer(const PointerEvent& e);
    void PostKey(const KeyEvent& e);
    void SetApplicationPaused(bool paused);  // minimised or focus lost: true; restored: false
    void Quit();                             // runs the quit hooks once
    bool QuitRequested() const;              // the game asked to quit
    // How long the loop may sleep before the next frame is needed: 0 while anything moves or
    // waits on time soon, infinity when only input can change what is shown.
    float IdleWait() const;
    // Draws the current frame again (for captures), optionally with another clear colour.
    void DrawFrame(std::optional<Color> clearOverride, bool present);
    Engine& engine();

    static constexpr float FOREVER = std::numeric_limits<float>::infinity();

  private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace engine
