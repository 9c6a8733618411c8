/*
 * Drives an EngineHost by hand, with the headless audio, render and device standing behind it.
 * Step is the only place where time moves; the other stepping calls and the input gestures go
 * through it. Pointer and key calls merely post events to the host, so gestures put a Step after
 * each one to give it a frame of its own.
 */
#include "platform/headless/headless_runner.h"

#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/object.h"

namespace engine {

HeadlessRunner::HeadlessRunner(float fixedStep)
    : step_(fixedStep), host_(std::make_unique<EngineHost>(&render_, &audio_, &device_)) {}

HeadlessRunner::~HeadlessRunner() {
    // The host was given plain pointers to render_, audio_ and device_, so it goes while all three
    // still exist.
    host_.reset();
}

void HeadlessRunner::LoadScene(int buildIndex) {
    host_->LoadFirstScene(buildIndex);
}

void HeadlessRunner::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Audio time moves first, so the frame already sees a voice that runs out in this step as
        // ended.
        audio_.Advance(step_);
        host_->Frame(step_, false);
    }
}

void HeadlessRunner::StepSeconds(float seconds) {
    // The small slack keeps a clock that rounding left a hair short of the goal from costing one
    // more frame.
    const double end = engine().clock().realTime + double(seconds) - 1e-6;
    while (engine().clock().realTime < end) Step();
}

bool HeadlessRunner::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        Step();
    }
    // Checks once more, as the last step may have met the condition.
    return condition();
}

void HeadlessRunner::PointerDown(Vec2 s) {
    host_->PostPointer({PointerPhase::Down, s});
}
void HeadlessRunner::PointerMove(Vec2 s) {
    host_->PostPointer({PointerPhase::Move, s});
}
void HeadlessRunner::PointerUp(Vec2 s) {
    host_->PostPointer({PointerPhase::Up, s});
}
void HeadlessRunner::KeyDown(int key) {
    host_->PostKey({key, true});
}
void HeadlessRunner::KeyUp(int key) {
    host_->PostKey({key, false});
}

void HeadlessRunner::Tap(Vec2 s) {
    PointerDown(s);
    Step();
    PointerUp(s);
    Step();
}

void HeadlessRunner::KeyPress(int key) {
    KeyDown(key);
    Step();
    KeyUp(key);
    Step();
}

void HeadlessRunner::Drag(Vec2 from, Vec2 to, int steps, bool release) {
    PointerDown(from);
    Step();
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps the moves land at 1/4, 1/2, 3/4 and 1, so the last one is at the end point
        // before the release.
        const float t = float(i) / float(steps);
        PointerMove({Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)});
        Step();
    }
    if (release) {
        PointerUp(to);
        Step();
    }
}

Vec2 HeadlessRunner::ScreenOfWorld(Vec3 world) const {
    if (const Camera* cam = Camera::main()) return cam->WorldToScreenPoint(world);
    return world.xy();
}

Vec2 HeadlessRunner::ScreenPositionOf(const Object* o) const {
    if (const Canvas* c = o->GetComponentInParent<Canvas>()) {
        // The outermost canvas decides the projection.
        const Canvas* root = c;
        for (const Object* p = c->object()->parent(); p; p = p->parent())
            if (const Canvas* up = p->GetComponent<Canvas>()) root = up;
        // The projection reads the layout, so that is refreshed first; the cast is needed because
        // UpdateLayout changes the canvas.
        const_cast<Canvas*>(root)->UpdateLayout();
        return root->WorldToScreen(o->position());
    }
    return ScreenOfWorld(o->position());
}

}  // namespace engine
