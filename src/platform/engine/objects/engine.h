#pragma once
// The engine's process-wide state and its frame loop. Game code talks to the static facades
// (Time, Input, SceneManager, Application, Object, Tweens); front ends talk to EngineHost.
//
// The order of one frame, in one place:
//   1. starts        Start of every component created since the last frame (scene build included)
//   2. input         queued pointer and key events: key states, then pointer routing to handlers
//   3. update        Update of every active component
//   4. routines      routines whose wait is over are resumed (game and real time, next frame, conditions)
//   5. tweens        tweens advance; finished ones call their end callbacks
//   6. late update   LateUpdate of every active component
//   7. drawing       the frame is drawn (when a renderer is attached)
//   8. end of frame  routines waiting for the end of the frame are resumed
//   9. destroys      objects and components destroyed during the frame go, with OnDisable/OnDestroy
//  10. scene change  a scene asked for with LoadScene replaces the current one and is built
// Every hook, callback and routine step runs inside a guard: an exception is logged as an error and
// the frame goes on.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/backend.h"
#include "platform/engine/objects/guard.h"
#include "platform/engine/objects/scene.h"

namespace engine {

class RoutineScheduler;
class TweenManager;
class EventSystem;
class FrameRenderer;

struct Clock {
    uint64_t frame = 0;
    double time = 0;      // scaled game time
    double realTime = 0;  // unscaled
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
};

class Engine {
  public:
    Engine(RenderBackend* render, AudioBackend* audio, DeviceServices* device);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();  // throws when no engine runs
    static Engine* CurrentOrNull();

    // Backends.
    RenderBackend* render() const { return render_; }
    AudioBackend* audio() const { return audio_; }
    DeviceServices& device() const { return *device_; }
    void SetDevice(DeviceServices* device) { device_ = device; }

    // Frames.
    void Frame(float unscaledDelta, bool draw);
    void PostPointer(const PointerEvent& e) { pointerQueue_.push_back(e); }
    void PostKey(const KeyEvent& e) { keyQueue_.push_back(e); }
    void SetApplicationPaused(bool paused);
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    bool paused() const { return paused_; }
    float IdleWait() const;
    void DrawFrame(std::optional<Color> clearOverride, bool present);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // Keys, polled by the game.
    bool KeyDown(int key) const;
    bool KeyUp(int key) const;
    bool KeyHeld(int key) const;
    Vec2 pointerPosition() const { return pointerPosition_; }
    bool pointerPressed() const { return pointerPressed_; }

    // Scenes.
    void RegisterScene(int buildIndex, const std::string& name, SceneBuilder build);
    void ClearSceneRegistry() { registry_.clear(); }
    bool IsSceneRegistered(int buildIndex) const;
    void RequestScene(int buildIndex);
    void RequestScene(const std::string& name);
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }
    std::vector<const Scene*> LoadedScenes() const { return {&persistent_, active_.get()}; }
    int AddSceneLoaded(std::function<void(const Scene&)> listener);
    void RemoveSceneLoaded(int id);
    // Builds a scene now (the first scene of a run, and the scene-change step of a frame).
    void LoadSceneNow(int buildIndex);
    bool sceneChangePending() const { return pendingScene_.has_value(); }

    // Objects and components.
    void OnComponentAdded(Component* c);
    void OnActivated(Object* o);    // o became active in the hierarchy
    void OnDeactivated(Object* o);  // o stopped being active in the hierarchy
    void SetComponentEnabled(Component* c, bool enabled);
    void QueueDestroy(Object* o);
    void QueueDestroy(Component* c);
    // A destroyed object was moved to another parent before the end of the frame.
    void OnMovedWhileDestroyed(Object* o);
    void DestroyNow(Object* o);  // only at the defined points of the frame

    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }
    EventSystem& events() { return *events_; }
    FrameRenderer& renderer() { return *frameRenderer_; }

  private:
    void RunStarts();
    void CollectComponents(std::vector<Component*>& out) const;
    void RunDestroys();
    void MarkDestroyed(Object* o);
    void ApplySceneChange();
    void UnloadScene(Scene& s);
    void CallDisable(Component* c);
    void DestroyComponentNow(Component* c);
    void ProcessInput();

    static Engine* current_;
    RenderBackend* render_;
    AudioBackend* audio_;
    DeviceServices* device_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<FrameRenderer> frameRenderer_;
    Clock clock_;

    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };
    std::map<int, SceneEntry> registry_;
    std::unique_ptr<Scene> active_;
    Scene persistent_;
    std::optional<int> pendingScene_;
    std::vector<std::pair<int, std::function<void(const Scene&)>>> sceneLoaded_;
    int nextListenerId_ = 1;

    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<Object>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;
    std::vector<Component*> frameComponents_;

    std::deque<PointerEvent> pointerQueue_;
    std::deque<KeyEvent> keyQueue_;
    std::vector<int> keysDown_, keysUp_, keysHeld_;
    Vec2 pointerPosition_;
    bool pointerPressed_ = false;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool quitHooksRan_ = false;
};

}  // namespace engine
