/*
 * Runs the game's frame loop and decides when each component hook is called. Hooks that create,
 * enable or destroy things mostly set flags and push handles onto the start and destroy lists, and
 * Frame drains those lists at fixed points, so raw pointers gathered during a frame stay valid
 * until its destroy step. Activation, enabling and destruction share the per-component flags
 * awoken_, enableCalled_, startQueued_ and started_, which keep Awake and Start from running
 * twice. Scene changes are likewise only recorded when asked for and applied as the last step of a
 * frame.
 */
#include "platform/engine/objects/engine.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/routine_scheduler.h"
#include "platform/engine/objects/tween_manager.h"
#include "platform/engine/widgets/event_system.h"

namespace engine {

Engine* Engine::current_ = nullptr;

Engine::Engine(RenderBackend* render, AudioBackend* audio, DeviceServices* device)
    : render_(render),
      audio_(audio),
      device_(device),
      routines_(std::make_unique<RoutineScheduler>(clock_)),
      tweens_(std::make_unique<TweenManager>(clock_)),
      events_(std::make_unique<EventSystem>()),
      frameRenderer_(std::make_unique<FrameRenderer>()),
      active_(std::make_unique<Scene>()) {
    // Throwing here means the destructor never runs for this instance, so current_ still names the
    // engine that was already there.
    if (current_) throw std::logic_error("only one engine may run at a time");
    current_ = this;
    persistent_.persistent_ = true;
    persistent_.name_ = "DontDestroyOnLoad";
}

Engine::~Engine() {
    // Tear down while the engine is still current, so OnDestroy hooks can reach it.
    UnloadScene(*active_);
    // The persistent scene goes second, so OnDestroy hooks of the active scene can still reach
    // application-wide objects.
    UnloadScene(persistent_);
    // Cancelled after both scenes are gone, which also drops routines and tweens that the teardown
    // hooks started.
    routines_->CancelAll();
    tweens_->Clear();
    current_ = nullptr;
}

Engine& Engine::Current() {
    if (!current_) throw std::logic_error("no engine is running");
    return *current_;
}

Engine* Engine::CurrentOrNull() {
    return current_;
}

// Must be called from inside a catch block: it rethrows the exception being handled to learn its
// type, and a bare throw with none in flight ends the program. Without a component the type prefix
// is left out, as in "Exception in pointer event: ...".
void LogCurrentException(const char* what, const Component* c) {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + (c ? c->TypeName() + "." : "") + what + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("Unknown exception in ") + (c ? c->TypeName() + "." : "") + what);
    }
}

// ---- lifecycle of components ----

void Engine::OnComponentAdded(Component* c) {
    // Added to an object that is already going: it goes with it and hears nothing.
    if (c->object_->destroyRequested_) c->destroyRequested_ = true;
    if (c->destroyRequested_ || !c->object_->activeInHierarchy()) return;  // Awake waits for activation
    // Set before the call, so an Awake that switches its own object off and on again does not make
    // OnActivated run it a second time.
    c->awoken_ = true;
    Guard("Awake", c, [c] { c->Awake(); });
    // Awake may have destroyed its own object (a later copy of an application-wide component):
    // from then on the component gets no hooks but its destruction.
    if (c->destroyRequested_) return;
    if (c->enabled_ && c->object_->activeInHierarchy()) {
        c->enableCalled_ = true;
        Guard("OnEnable", c, [c] { c->OnEnable(); });
    }
    // Queued even when the component is disabled; RunStarts then takes the flag back, and enabling
    // the component queues it again.
    if (!c->startQueued_ && !c->destroyRequested_) {
        c->startQueued_ = true;
        startQueue_.push_back(c->handle());
    }
}

// Expects the parents of o to be active already, and walks down from o, stopping at children that
// are switched off themselves. It also serves components that have been active before: those skip
// Awake and get only OnEnable.
void Engine::OnActivated(Object* o) {
    if (!o->activeSelf_) return;
    // Components first, then children: a parent is ready before its children hear of it.
    std::vector<Component*> comps;
    // Works on a copy, because a hook that adds a component changes components_ and would break a
    // loop over it.
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) {
        // A hook may have switched the object off again; the remaining components and all children
        // then wait for the next activation.
        if (!o->activeInHierarchy()) return;
        if (c->destroyRequested_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            Guard("Awake", c, [c] { c->Awake(); });
        }
        if (c->enabled_ && !c->enableCalled_ && !c->destroyRequested_) {
            c->enableCalled_ = true;
            Guard("OnEnable", c, [c] { c->OnEnable(); });
        }
        if (!c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c->handle());
        }
    }
    std::vector<Object*> kids;
    for (auto& ch : o->children_) kids.push_back(ch.get());
    for (Object* ch : kids) OnActivated(ch);
}

// OnDisable is paired with an earlier OnEnable through enableCalled_, so a component that never
// got OnEnable hears nothing. Its routines are cancelled in either case.
void Engine::CallDisable(Component* c) {
    routines_->CancelOwnedBy(c);
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        Guard("OnDisable", c, [c] { c->OnDisable(); });
    }
}

// Mirrors OnActivated in reverse: children hear of it before their parent. Children that were
// switched off themselves were not active before, so they are passed over.
void Engine::OnDeactivated(Object* o) {
    std::vector<Object*> kids;
    for (auto& ch : o->children_) kids.push_back(ch.get());
    for (Object* ch : kids)
        if (ch->activeSelf_) OnDeactivated(ch);
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) CallDisable(c);
}

void Engine::SetComponentEnabled(Component* c, bool enabled) {
    c->enabled_ = enabled;
    // On an inactive object only the flag is recorded; OnActivated reads it when the object comes
    // on.
    if (!c->object_->activeInHierarchy() || c->destroyRequested_) return;
    if (enabled && !c->enableCalled_) {
        // Reached when a hook of another component enables this one before OnActivated has got to
        // it.
        if (!c->awoken_) {
            c->awoken_ = true;
            Guard("Awake", c, [c] { c->Awake(); });
        }
        c->enableCalled_ = true;
        Guard("OnEnable", c, [c] { c->OnEnable(); });
        if (!c->startQueued_) {
            c->startQueued_ = true;
            startQueue_.push_back(c->handle());
        }
    } else if (!enabled && c->enableCalled_) {
        // Unlike CallDisable, this does not cancel the component's routines; deactivating the
        // object or destroying the component does.
        c->enableCalled_ = false;
        Guard("OnDisable", c, [c] { c->OnDisable(); });
    }
}

void Engine::RunStarts() {
    // Starts may create components whose starts also run in this pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        // Taken out of the queue as a plain pointer, since a Start that adds components may
        // reallocate startQueue_. The handle reads null if the component is already gone.
        Component* c = startQueue_[i].get();
        if (!c || c->started_ || c->destroyRequested_) continue;
        if (!c->isActiveAndEnabled()) {
            c->startQueued_ = false;  // queued again when it becomes active
            continue;
        }
        // Set before the call, so a Start that throws is logged once and not tried again.
        // startQueued_ stays true, which keeps a started component out of the queue for good.
        c->started_ = true;
        Guard("Start", c, [c] { c->Start(); });
    }
    startQueue_.clear();
}

// Gathers parents before children, persistent objects before those of the active scene, and leaves
// out whole branches below an inactive object. Disabled components are included, so callers check
// isActiveAndEnabled right before each hook, which also catches changes made by earlier hooks.
void Engine::CollectComponents(std::vector<Component*>& out) const {
    out.clear();
    auto visit = [&out](auto& self, const Object* o) -> void {
        if (!o->activeSelf_) return;
        for (const auto& c : o->components_) out.push_back(c.get());
        for (const auto& ch : o->children_) self(self, ch.get());
    };
    for (const auto& r : persistent_.roots_) visit(visit, r.get());
    for (const auto& r : active_->roots_) visit(visit, r.get());
}

// ---- destruction ----

void Engine::QueueDestroy(Object* o) {
    // Also true for a child of an object already destroyed: it was marked with its parent and goes
    // with it, without an entry of its own.
    if (o->destroyRequested_) return;
    MarkDestroyed(o);
    destroyObjects_.push_back(o->handle());
}

// From the call to Destroy on, the object and everything below it are gone for the game: no start,
// update, routine step or pointer event reaches them, though they are still readable until the end
// of the frame. Marking the subtree once keeps every later check a flag test.
void Engine::MarkDestroyed(Object* o) {
    o->destroyRequested_ = true;
    for (auto& c : o->components_) c->destroyRequested_ = true;
    for (auto& ch : o->children_)
        if (!ch->destroyRequested_) MarkDestroyed(ch.get());
}

void Engine::OnMovedWhileDestroyed(Object* o) {
    // Taken out from under a destroyed parent, it would escape its destruction: it goes on its own.
    if (o->parent_ && o->parent_->destroyRequested_) return;
    // Pushed directly because QueueDestroy would return at once on the flag already set. If the
    // object was queued before, the second handle reads null after the first has destroyed it.
    destroyObjects_.push_back(o->handle());
}

void Engine::QueueDestroy(Component* c) {
    if (c->destroyRequested_) return;
    destroyComponents_.push_back(c->handle());
    c->destroyRequested_ = true;
}

void Engine::DestroyComponentNow(Component* c) {
    CallDisable(c);
    if (c->awoken_) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
    // Cancels a second time for routines that OnDisable or OnDestroy have just started.
    routines_->CancelOwnedBy(c);
}

void Engine::DestroyNow(Object* o) {
    // Children go first, so a parent's OnDestroy still sees a whole object.
    while (!o->children_.empty()) DestroyNow(o->children_.back().get());
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (Component* c : comps) DestroyComponentNow(c);
    // Hooks may have added children while we were busy: they go too.
    while (!o->children_.empty()) DestroyNow(o->children_.back().get());
    // Ownership moves out of the parent or scene first, so the object is no longer in any list
    // while its destructor runs.
    std::unique_ptr<Object> owned = o->DetachFromOwner();
    owned.reset();
}

void Engine::RunDestroys() {
    // Hooks may destroy more; keep going until the lists are empty.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        // The batch is moved out so that hooks queue into an empty list, which the outer loop
        // picks up. The clear is needed because a moved-from vector has no guaranteed contents.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c) continue;
            DestroyComponentNow(c);
            Object* o = c->object_;
            // Looked up only after the hooks, which may have added components and shifted
            // positions.
            auto it = std::find_if(o->components_.begin(), o->components_.end(),
                                   [c](const auto& p) { return p.get() == c; });
            if (it != o->components_.end()) o->components_.erase(it);
        }
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& h : objs)
            if (Object* o = h.get()) DestroyNow(o);
    }
}

// ---- scenes ----

void Engine::RegisterScene(int buildIndex, const std::string& name, SceneBuilder build) {
    registry_[buildIndex] = {name, std::move(build)};
}

bool Engine::IsSceneRegistered(int buildIndex) const {
    return registry_.count(buildIndex) > 0;
}

// Only records the wish; ApplySceneChange acts on it at the end of the frame. A later request
// replaces an earlier one, while an unknown index is logged and leaves the earlier one standing.
void Engine::RequestScene(int buildIndex) {
    if (!IsSceneRegistered(buildIndex)) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    pendingScene_ = buildIndex;
}

void Engine::RequestScene(const std::string& name) {
    // The map is ordered by build index, so of two scenes with the same name the lower index wins.
    for (const auto& [index, entry] : registry_)
        if (entry.name == name) {
            pendingScene_ = index;
            return;
        }
    Log::Error("Scene '" + name + "' is not registered");
}

int Engine::AddSceneLoaded(std::function<void(const Scene&)> listener) {
    sceneLoaded_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void Engine::RemoveSceneLoaded(int id) {
    std::erase_if(sceneLoaded_, [id](const auto& p) { return p.first == id; });
}

void Engine::UnloadScene(Scene& s) {
    while (!s.roots_.empty()) DestroyNow(s.roots_.back().get());
}

// Throws for an unknown index before anything is unloaded. The same Scene object is emptied and
// refilled, so references to the active scene stay valid. A builder that throws is logged, and the
// listeners are still called.
void Engine::LoadSceneNow(int buildIndex) {
    auto it = registry_.find(buildIndex);
    if (it == registry_.end())
        throw std::logic_error("scene " + std::to_string(buildIndex) + " is not registered");
    UnloadScene(*active_);
    // Flushes what the unload hooks queued, persistent objects included, before the new scene is
    // built.
    RunDestroys();
    active_->buildIndex_ = buildIndex;
    active_->name_ = it->second.name;
    Guard("scene build", it->second.build);
    const Scene& loaded = *active_;
    // Copied so listeners may add or remove listeners; one removed during this round is still
    // called this once.
    auto listeners = sceneLoaded_;
    // A plain element rather than a structured binding: Clang 14 lets no lambda capture a binding.
    for (auto& listener : listeners) Guard("scene loaded", [&] { listener.second(loaded); });
}

void Engine::ApplySceneChange() {
    if (!pendingScene_) return;
    const int index = *pendingScene_;
    // Cleared before loading, so a scene requested while this one is being built is kept for the
    // next frame.
    pendingScene_.reset();
    LoadSceneNow(index);
}

// ---- input ----

bool Engine::KeyDown(int key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}
bool Engine::KeyUp(int key) const {
    return std::find(keysUp_.begin(), keysUp_.end(), key) != keysUp_.end();
}
bool Engine::KeyHeld(int key) const {
    return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
}

void Engine::ProcessInput() {
    // Canvases and their cameras follow the screen of this frame, so that updates (and input) that
    // map screen positions see a resized window at once, with or without drawing.
    frameRenderer_->UpdateLayouts();
    // Down and up last for one frame, held lasts until release. A key pressed and released between
    // two frames reads true for KeyDown and KeyUp, and false for KeyHeld.
    keysDown_.clear();
    keysUp_.clear();
    while (!keyQueue_.empty()) {
        const KeyEvent k = keyQueue_.front();
        keyQueue_.pop_front();
        if (k.down) {
            if (!KeyHeld(k.key)) keysHeld_.push_back(k.key);
            keysDown_.push_back(k.key);
        } else {
            std::erase(keysHeld_, k.key);
            keysUp_.push_back(k.key);
        }
    }
    while (!pointerQueue_.empty()) {
        const PointerEvent p = pointerQueue_.front();
        pointerQueue_.pop_front();
        // Updated per event, so a handler polling the pointer sees the position of the event it is
        // handling.
        pointerPosition_ = p.screenPosition;
        if (p.phase == PointerPhase::Down) pointerPressed_ = true;
        if (p.phase == PointerPhase::Up) pointerPressed_ = false;
        Guard("pointer event", [&] { events_->Process(p); });
    }
}

// ---- the frame ----

void Engine::Frame(float unscaledDelta, bool draw) {
    clock_.frame += 1;
    clock_.unscaledDeltaTime = unscaledDelta;
    // With a time scale of 0.5 and a delta of 0.02, deltaTime is 0.01: time gains 0.01 and
    // realTime 0.02.
    clock_.deltaTime = unscaledDelta * clock_.timeScale;
    clock_.realTime += unscaledDelta;
    clock_.time += clock_.deltaTime;

    // Runs before ProcessInput, so keys polled in Start still show the previous frame's presses.
    RunStarts();
    ProcessInput();
    // One list serves Update and LateUpdate. A component created by an input handler is in it but
    // not yet started, so the started_ test holds it back until the next frame.
    CollectComponents(frameComponents_);
    for (Component* c : frameComponents_)
        if (c->started_ && c->isActiveAndEnabled()) Guard("Update", c, [c] { c->Update(); });
    routines_->RunPhase(false);
    tweens_->Tick();
    for (Component* c : frameComponents_)
        if (c->started_ && c->isActiveAndEnabled()) Guard("LateUpdate", c, [c] { c->LateUpdate(); });
    if (draw && render_) Guard("drawing", [&] { frameRenderer_->Draw(*render_, std::nullopt, true); });
    routines_->RunPhase(true);
    // Emptied before the destroys, which would leave its raw pointers dangling.
    frameComponents_.clear();
    RunDestroys();
    ApplySceneChange();
}

// Draws without moving the clock or running hooks, and without a guard, so a drawing error reaches
// the caller.
void Engine::DrawFrame(std::optional<Color> clearOverride, bool present) {
    if (render_) frameRenderer_->Draw(*render_, clearOverride, present);
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused == paused_) return;
    // Set before the hooks so they read the new state. The flag itself does not stop Frame.
    paused_ = paused;
    std::vector<Component*> comps;
    CollectComponents(comps);
    for (Component* c : comps)
        if (c->isActiveAndEnabled())
            Guard("OnApplicationPause", c, [c, paused] { c->OnApplicationPause(paused); });
}

void Engine::Quit() {
    if (quitHooksRan_) return;
    // Set first, so a hook that calls Quit again returns at once.
    quitHooksRan_ = true;
    quitRequested_ = true;
    std::vector<Component*> comps;
    CollectComponents(comps);
    for (Component* c : comps)
        if (c->isActiveAndEnabled()) Guard("OnApplicationQuit", c, [c] { c->OnApplicationQuit(); });
}

float Engine::IdleWait() const {
    if (!pointerQueue_.empty() || !keyQueue_.empty() || pendingScene_ || !startQueue_.empty()) return 0;
    // The earlier wake-up wins: 0.5 for routines and 2 for tweens gives 0.5, unless an animating
    // component below forces 0.
    float wait = std::min(routines_->NextWake(), tweens_->NextWake());
    if (wait <= 0) return 0;
    std::vector<Component*> comps;
    CollectComponents(comps);
    for (const Component* c : comps)
        if (c->isActiveAndEnabled() && c->IsAnimating()) return 0;
    return wait;
}

}  // namespace engine
