#pragma once
// Small parts shared by the engine tests: a journal that components write their hooks into, a
// script component whose hooks are lambdas, and a few scene helpers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/widgets/pointer_events.h"
#include "platform/headless/headless_runner.h"

namespace engine::test {

using Journal = std::vector<std::string>;

// A component that writes "<tag>.<Hook>" into a journal for every hook and runs an optional lambda
// in each. Awake and OnEnable run inside AddComponent, before a test could set the lambdas, so the
// constructor takes the journal and tag.
class Script : public Component {
  public:
    Script(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

    std::function<void(Script&)> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;

    const std::string& tag() const { return tag_; }
    void Note(const std::string& what) {
        if (journal_) journal_->push_back(tag_ + "." + what);
    }

  protected:
    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Hook("OnEnable", onEnable); }
    void Start() override { Hook("Start", onStart); }
    void Update() override { Hook("Update", onUpdate); }
    void LateUpdate() override { Hook("LateUpdate", onLateUpdate); }
    void OnDisable() override { Hook("OnDisable", onDisable); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override { Note(paused ? "paused" : "resumed"); }
    void OnApplicationQuit() override { Note("quit"); }

  private:
    void Hook(const char* name, const std::function<void(Script&)>& fn) {
        Note(name);
        if (fn) fn(*this);
    }
    Journal* journal_;
    std::string tag_;
};

// A component that records every pointer event it receives.
class PointerProbe : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  public:
    PointerProbe(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("begin drag"); }
    void OnDrag(PointerEventData& e) override {
        Note("drag");
        lastDrag = e.position;
    }
    void OnEndDrag(PointerEventData&) override { Note("end drag"); }
    Vec2 lastDrag;

  private:
    void Note(const std::string& what) { journal_->push_back(tag_ + " " + what); }
    Journal* journal_;
    std::string tag_;
};

// Only a click handler: the shape of a button inside a scroll list.
class ClickProbe : public Component, public IPointerClickHandler {
  public:
    ClickProbe(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void OnPointerClick(PointerEventData&) override { journal_->push_back(tag_ + " click"); }

  private:
    Journal* journal_;
    std::string tag_;
};

// Only drag handlers: the shape of a scroll view.
class DragProbe : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  public:
    DragProbe(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void OnBeginDrag(PointerEventData&) override { journal_->push_back(tag_ + " begin drag"); }
    void OnDrag(PointerEventData&) override { journal_->push_back(tag_ + " drag"); }
    void OnEndDrag(PointerEventData&) override { journal_->push_back(tag_ + " end drag"); }

  private:
    Journal* journal_;
    std::string tag_;
};

// A screen-space canvas scaled on the width, as the game's screens are.
inline Canvas* MakeCanvas(const std::string& name, int sortOrder = 0) {
    Object* o = Object::Create(name);
    auto* scaler = o->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = 0;
    auto* canvas = o->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    return canvas;
}

// An image of `size` reference pixels centred at `at` (reference pixels from the parent's origin).
inline Image* MakeImage(Object* parent, const std::string& name, Vec2 at, Vec2 size, Sprite sprite = {},
                        Color color = Color::White()) {
    Object* o = Object::Create(name, parent);
    o->SetLocalPosition({at.x, at.y, 0});
    o->SetSize(size);
    auto* img = o->AddComponent<Image>();
    img->sprite = std::move(sprite);
    img->color = color;
    return img;
}

// Hexagon looks for the engine's tests, one of every kind of layer: a plain hexagon; a ring over a
// translucent face; a layered one with an offset hexagon, a slanted polygon, an ellipse and a fixed
// colour. The game's own looks are its scene data's.
inline constexpr HexLookId PLAIN_HEX = 1, RING_HEX = 2, LAYERED_HEX = 3;
inline constexpr HexLookId TEST_LOOKS[] = {PLAIN_HEX, RING_HEX, LAYERED_HEX};
inline HexLook TestLook(HexLookId id) {
    HexColour faded, darker, lit, white;
    faded.alpha = 0.5f;
    darker.darken = 0.3f;
    lit.lighten = 0.2f;
    lit.alpha = 0.8f;
    white.base = Color::White();
    white.alpha = 0.3f;
    switch (id) {
        case PLAIN_HEX:
            return {{{HexShape::Hexagon(1), std::nullopt, {}}}};
        case RING_HEX:
            return {{{HexShape::Hexagon(0.9f), std::nullopt, faded},
                     {HexShape::Hexagon(0.98f), HexShape::Hexagon(0.84f), {}}}};
        default:
            return {{{HexShape::Hexagon(0.96f), std::nullopt, darker},
                     {HexShape::Hexagon(0.8f, {0, 0.03f}), std::nullopt, {}},
                     {HexShape::Polygon(
                          {{-0.3f, 0.1f}, {0.3f, 0.1f}, {0.3f, 0.35f, -0.12f}, {-0.3f, 0.35f, 0.12f}}),
                      std::nullopt, lit},
                     {HexShape::Ellipse({-0.12f, -0.15f}, {0.08f, 0.06f}, 20), std::nullopt, white}}};
    }
}
inline void RegisterTestLooks() {
    for (HexLookId id : TEST_LOOKS) Engine::Current().renderer().looks().Register(id, TestLook(id));
}

// Registers a scene built by `build` and loads it now.
inline void LoadTestScene(HeadlessRunner& runner, const std::function<void()>& build, int index = 0,
                          const std::string& name = "Test") {
    RegisterTestLooks();
    SceneManager::Register(index, name, build);
    runner.LoadScene(index);
}

inline std::vector<std::string> Errors() {
    return Log::Texts(LogLevel::Error);
}

// Every test gets a fresh runner and an empty log; expected errors stay off the console.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        Log::Clear();
        Log::SetEchoToStderr(false);
    }
    ~EngineTest() override { Log::SetEchoToStderr(true); }
    Journal journal;  // before the runner: teardown hooks still write to it
    HeadlessRunner runner;
};

// Counts how often `entry` occurs in the journal.
inline int CountOf(const Journal& j, const std::string& entry) {
    int n = 0;
    for (const auto& e : j)
        if (e == entry) ++n;
    return n;
}

}  // namespace engine::test
