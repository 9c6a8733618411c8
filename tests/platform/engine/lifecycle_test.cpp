// The frame loop and the life of objects and components: hook order, deferred destruction, scene
// loads and exceptions inside hooks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <stdexcept>

#include "platform/engine/drawing/canvas_group.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/engine_test_support.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/routine_scheduler.h"
#include "platform/engine/objects/statics.h"
#include "platform/engine/objects/time.h"
#include "platform/engine/objects/tween.h"
#include "platform/headless/headless_device.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Adds nothing to the base fixture. Each test below works on the shared `runner` and `journal`:
// hooks write short notes into the journal, and the test compares the notes with the exact
// expected sequence, so a change in hook order shows up as a failed comparison.
class LifecycleTest : public EngineTest {};

// The text is taken by value because a coroutine keeps its own copy of its parameters. A reference
// would dangle after the first suspension, when the caller's temporary string is gone. The wait
// comes before the note, so a routine started in frame 1 first notes in frame 2. The loop has no
// exit: the routine ends when the engine drops it with its owner.
Routine EveryFrame(Script* s, std::string what) {
    for (;;) {
        co_await Wait::NextFrame();
        s->Note(what);
    }
}

// Unlike a wait for the next frame, this wait is met in the frame that starts the routine: begun
// in Start of frame 1, it already notes at the end of frame 1.
Routine EveryEndOfFrame(Script* s) {
    for (;;) {
        co_await Wait::EndOfFrame();
        s->Note("end of frame");
    }
}

TEST_F(LifecycleTest, OneFrameRunsItsPhasesInOrder) {
    Script* a = nullptr;
    Script* b = nullptr;
    Object* bObject = nullptr;
    // Registering only stores the build function under its index. Nothing here runs until the
    // scene with index 1 is loaded, so "Next built" marks the moment of the scene change.
    SceneManager::Register(1, "Next", [&] {
        journal.push_back("Next built");
        Object::Create("next root")->AddComponent<Script>(&journal, "n");
    });
    SceneManager::AddSceneLoaded([&](const Scene& s) { journal.push_back("loaded " + s.name()); });
    LoadTestScene(runner, [&] {
        Canvas* canvas = MakeCanvas("canvas");
        Image* target = MakeImage(canvas->object(), "target", {0, 0}, {200, 200});
        target->object()->AddComponent<PointerProbe>(&journal, "p");
        a = Object::Create("a")->AddComponent<Script>(&journal, "a");
        bObject = Object::Create("b");
        b = bObject->AddComponent<Script>(&journal, "b");
    });
    // Awake and OnEnable run while the scene is being built, object by object, so a is fully
    // enabled before b wakes. The load listeners follow the build. There is no Start here because
    // that belongs to the first Step.
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "loaded Test"));

    a->onStart = [](Script& s) {
        s.StartRoutine(EveryFrame(&s, "routine"));
        s.StartRoutine(EveryEndOfFrame(&s));
        // The tween is bound to the script's token, which ties its life to the script. After the
        // scene change has destroyed a, the running count is expected to be zero, though nothing
        // stops the tween by hand.
        Tweens::Value(s.token(), 0, 1, 0.5f, [&s](float) { s.Note("tween"); }).SetPingPong();
    };
    // A component added during an update waits for the next frame to start.
    a->onUpdate = [&](Script& s) {
        // The frame count is 1 during the first Step, so c is added once. Without the guard a
        // further component would be added by each later update of a.
        if (Time::frameCount() == 1) s.object()->AddComponent<Script>(&journal, "c");
    };
    journal.clear();
    runner.Step();
    // Each phase covers the whole tree before the next begins. c wakes in the middle of a.Update,
    // yet gets neither Update nor LateUpdate in this frame because it has not started. The routine
    // and the tween were begun in Start and first note in frame 2.
    EXPECT_THAT(journal, ElementsAre("a.Start", "b.Start", "a.Update", "c.Awake", "c.OnEnable", "b.Update",
                                     "a.LateUpdate", "b.LateUpdate", "a.end of frame"));

    b->onUpdate = [&](Script&) {
        Object::Destroy(bObject);
        // The destroy and the load are both pending after this line. At the end of the frame the
        // destroys are carried out first, which is why b goes ahead of a and c even though the
        // scene change would have taken it too.
        SceneManager::LoadScene(1);
        // Both take effect at the end of the frame: the object is still whole until then.
        journal.push_back(bObject->name + (bObject->destroyRequested() ? " marked" : " not marked"));
    };
    journal.clear();
    runner.PointerDown({540, 960});
    runner.Step();
    // c sits on a's object, so it comes before b in tree order.
    EXPECT_THAT(journal, ElementsAre("c.Start", "p down", "a.Update", "c.Update", "b.Update", "b marked",
                                     "a.routine", "a.tween", "a.LateUpdate", "c.LateUpdate", "a.end of frame",
                                     // destroys
                                     "b.OnDisable", "b.OnDestroy",
                                     // scene change: the old scene goes, the new one is built, then told
                                     "a.OnDisable", "a.OnDestroy", "c.OnDisable", "c.OnDestroy", "Next built",
                                     "n.Awake", "n.OnEnable", "loaded Next"));

    journal.clear();
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("n.Start", "n.Update", "n.LateUpdate"));
    // The routines and the tween have no end of their own, so a zero count here shows that
    // destroying their owner removed them. A leak would keep calling into a dead script.
    EXPECT_EQ(Tweens::RunningCount(), 0u);
    EXPECT_EQ(runner.engine().routines().activeCount(), 0u);
}

// A backend that only notes when a frame is drawn.
class NotingBackend : public RenderBackend {
  public:
    explicit NotingBackend(Journal* j) : journal_(j) {}
    // A fixed size, so layout has a real output to work with although nothing is ever shown.
    Vec2i OutputSize() const override { return {1080, 1920}; }
    // One note at the start of the frame stands for the whole drawing pass. The other drawing
    // calls do nothing, so the journal holds one "draw" per drawn frame however much the scene
    // contains.
    void BeginFrame(std::optional<Color>) override { journal_->push_back("draw"); }
    void DrawTriangles(std::span<const Vertex>, std::span<const int>, TextureId) override {}
    void DrawText(const TextDraw&) override {}
    void SetClip(std::optional<Rect>) override {}
    void EndFrame(bool) override {}
    // Returns id 0 and leaves the size argument unwritten, so a scene used with this backend must
    // not depend on the size of a loaded image.
    TextureId LoadTexture(const std::string&, Vec2i*) override { return 0; }
    TextureId CreateTexture(const RgbaImage&) override { return 0; }
    bool UpdateTexture(TextureId, Vec2i, const RgbaImage&) override { return false; }
    void DestroyTexture(TextureId) override {}
    bool ReadPixels(RgbaImage&) override { return false; }

  private:
    // Borrowed, not owned: the journal has to outlive the backend.
    Journal* journal_;
};

// The headless runner never draws, so this one test drives the engine through a front end's host.
TEST(FrameDrawing, DrawingComesAfterLateUpdateAndBeforeEndOfFrame) {
    // The order of these locals matters. They are destroyed in reverse, so the host goes first,
    // while the device, the backend and the journal it may still reach are alive.
    Journal journal;
    NotingBackend backend(&journal);
    HeadlessDevice device;
    EngineHost host(&backend, nullptr, &device);
    SceneManager::Register(0, "Draw", [&] {
        auto* s = Object::Create("s")->AddComponent<Script>(&journal, "s");
        s->onStart = [](Script& self) { self.StartRoutine(EveryEndOfFrame(&self)); };
    });
    // The scene is built inside this call, so the Awake and OnEnable notes are already in the
    // journal when it is cleared, and the comparison below starts with s.Start.
    host.LoadFirstScene(0);
    journal.clear();
    host.Frame(1.f / 60);
    EXPECT_THAT(journal, ElementsAre("s.Start", "s.Update", "s.LateUpdate", "draw", "s.end of frame"));
    journal.clear();
    // With false the frame runs without drawing. The end-of-frame routine must still resume: its
    // wait depends on the frame finishing, not on anything being drawn.
    host.Frame(1.f / 60, false);
    EXPECT_THAT(journal, ElementsAre("s.Update", "s.LateUpdate", "s.end of frame"));
}

TEST_F(LifecycleTest, StartRunsOnceAfterTheWholeSceneIsBuilt) {
    Script* first = nullptr;
    bool sawSecondAwake = false;
    LoadTestScene(runner, [&] {
        first = Object::Create("first")->AddComponent<Script>(&journal, "first");
        // Start of the first component may rely on everything the build made after it.
        first->onStart = [&](Script&) {
            auto* second = SceneManager::FindObjectOfType<Script>();
            // A lookup by type alone may return `first` itself, as both components are of the same
            // type. The loop picks the wanted one by its tag.
            for (Script* s : SceneManager::FindObjectsOfType<Script>())
                if (s->tag() == "second") second = s;
            // The null test comes first so that the tag is read only from a component that was
            // found. The count of exactly one shows that second had already been woken, and not
            // twice, when first started.
            sawSecondAwake = second && second->tag() == "second" && CountOf(journal, "second.Awake") == 1;
        };
        Object::Create("second")->AddComponent<Script>(&journal, "second");
    });
    // Five frames give one Start and five updates, since Start and the first Update fall in the
    // same frame.
    runner.Step(5);
    EXPECT_TRUE(sawSecondAwake);
    EXPECT_EQ(CountOf(journal, "first.Start"), 1);
    EXPECT_EQ(CountOf(journal, "first.Update"), 5);

    // Deactivating and reactivating runs OnDisable and OnEnable again, never Start again.
    first->object()->SetActive(false);
    runner.Step(2);
    first->object()->SetActive(true);
    runner.Step();
    EXPECT_EQ(CountOf(journal, "first.Start"), 1);
    EXPECT_EQ(CountOf(journal, "first.OnDisable"), 1);
    EXPECT_EQ(CountOf(journal, "first.OnEnable"), 2);
    // Five updates before deactivation, none in the two inactive frames and one after reactivation
    // make six. OnEnable counts two: one from creation and one from reactivation.
    EXPECT_EQ(CountOf(journal, "first.Update"), 6);
}

TEST_F(LifecycleTest, ComponentAddedDuringStartStartsInTheSamePass) {
    LoadTestScene(runner, [&] {
        auto* a = Object::Create("a")->AddComponent<Script>(&journal, "a");
        // Here the component is added in the start pass. One added during an update would have to
        // wait for the next frame instead.
        a->onStart = [&](Script& s) { s.object()->AddComponent<Script>(&journal, "d"); };
        Object::Create("b")->AddComponent<Script>(&journal, "b");
    });
    journal.clear();
    runner.Step();
    // The start pass picks up d after the components that were already waiting, so b starts before
    // it. Updates follow tree order instead, and d sits on a's object, so there it runs between a
    // and b.
    EXPECT_THAT(journal, ElementsAre("a.Start", "d.Awake", "d.OnEnable", "b.Start", "d.Start", "a.Update",
                                     "d.Update", "b.Update", "a.LateUpdate", "d.LateUpdate", "b.LateUpdate"));
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesAtFirstActivation) {
    Object* sleeper = nullptr;
    LoadTestScene(runner, [&] {
        Object* parent = Object::Create("parent");
        // The parent is switched off before the child exists, so the sleeper is inactive in the
        // hierarchy from its creation although its own flag is untouched. AddComponent therefore
        // holds back Awake as well as OnEnable.
        parent->SetActive(false);
        sleeper = Object::Create("sleeper", parent);
        sleeper->AddComponent<Script>(&journal, "z");
    });
    runner.Step(3);
    EXPECT_THAT(journal, IsEmpty());
    // Activation runs the held-back hooks inside this call, before any frame. Start still waits
    // for the next Step.
    sleeper->parent()->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("z.Awake", "z.OnEnable"));
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("z.Awake", "z.OnEnable", "z.Start", "z.Update", "z.LateUpdate"));
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesAndStartsWhenEnabled) {
    Script* s = nullptr;
    LoadTestScene(runner, [&] { s = Object::Create("o")->AddComponent<Script>(&journal, "s"); });
    s->SetEnabled(false);
    runner.Step(2);
    // The component was enabled while the scene was built, so Awake and OnEnable had already run.
    // Disabling it before the first frame puts Start off rather than dropping it: it comes after
    // the second OnEnable below.
    EXPECT_THAT(journal, ElementsAre("s.Awake", "s.OnEnable", "s.OnDisable"));
    s->SetEnabled(true);
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("s.Awake", "s.OnEnable", "s.OnDisable", "s.OnEnable", "s.Start",
                                     "s.Update", "s.LateUpdate"));
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenFirstAndStopsTheirUpdates) {
    Object* parent = nullptr;
    LoadTestScene(runner, [&] {
        parent = Object::Create("parent");
        parent->AddComponent<Script>(&journal, "p");
        Object::Create("child", parent)->AddComponent<Script>(&journal, "c");
    });
    runner.Step();
    journal.clear();
    parent->SetActive(false);
    runner.Step(2);
    // Disabling goes from the leaves up, so a child can still rely on an enabled parent in its
    // OnDisable. Enabling, checked further down, goes from the parent to the child for the same
    // reason.
    EXPECT_THAT(journal, ElementsAre("c.OnDisable", "p.OnDisable"));
    journal.clear();
    parent->SetActive(true);
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("p.OnEnable", "c.OnEnable", "p.Update", "c.Update", "p.LateUpdate",
                                     "c.LateUpdate"));
}

TEST_F(LifecycleTest, ActiveInHierarchyFollowsParentsAndMoves) {
    Object *a = nullptr, *b = nullptr, *c = nullptr, *other = nullptr;
    LoadTestScene(runner, [&] {
        a = Object::Create("a");
        b = Object::Create("b", a);
        c = Object::Create("c", b);
        c->AddComponent<Script>(&journal, "c");
        other = Object::Create("other");
    });
    runner.Step();
    journal.clear();
    // Writes the three states as one string, with a capital for active in the hierarchy. "Abc"
    // means that a is active while b and c are not.
    auto states = [&] {
        return std::string(a->activeInHierarchy() ? "A" : "a") + (b->activeInHierarchy() ? "B" : "b") +
               (c->activeInHierarchy() ? "C" : "c");
    };
    EXPECT_EQ(states(), "ABC");
    b->SetActive(false);
    EXPECT_EQ(states(), "Abc");
    a->SetActive(false);
    b->SetActive(true);  // still under an inactive root
    EXPECT_EQ(states(), "abc");
    // Three flag changes give one hook. c went inactive with b; switching a off and b on again
    // left c's effective state as it was, and hooks follow changes of that state, not of single
    // flags.
    EXPECT_THAT(journal, ElementsAre("c.OnDisable"));
    // Moving the subtree out from under the inactive root activates it, moving it back does not.
    b->SetParent(other);
    EXPECT_EQ(states(), "aBC");
    other->SetActive(false);
    EXPECT_EQ(states(), "abc");
    other->SetActive(true);
    b->SetParent(a);
    EXPECT_EQ(states(), "abc");
    // An object made under an inactive parent is inactive in the hierarchy from the start.
    Object* late = Object::Create("late", c);
    EXPECT_FALSE(late->activeInHierarchy());
    EXPECT_TRUE(late->activeSelf());
    a->SetActive(true);
    EXPECT_EQ(states(), "ABC");
    EXPECT_TRUE(late->activeInHierarchy());
    // The six notes in turn: b switched off, b moved under other, other switched off, other
    // switched on, b moved back under the inactive a, a switched on. `late` has no component and
    // adds nothing.
    EXPECT_THAT(journal, ElementsAre("c.OnDisable", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.OnDisable",
                                     "c.OnEnable"));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    Object* parent = nullptr;
    Object* child = nullptr;
    Handle<Object> parentHandle, childHandle;
    // Handles turn false once their target is destroyed, so they can be tested afterwards. The raw
    // pointers beside them cannot.
    Handle<Component> childScript;
    LoadTestScene(runner, [&] {
        parent = Object::Create("parent");
        parent->AddComponent<Script>(&journal, "p1");
        parent->AddComponent<Script>(&journal, "p2");
        child = Object::Create("child", parent);
        childScript = child->AddComponent<Script>(&journal, "c")->handle();
        auto* watcher = Object::Create("watcher")->AddComponent<Script>(&journal, "w");
        // Asked for during the update, the object is still there in the late update of the frame,
        // though it hears no more hooks.
        watcher->onLateUpdate = [&](Script&) {
            // Frame 2 is the one in which the destroy is asked for. The handle is tested before
            // `parent` is read, so the lambda would stay valid even if the object had already
            // gone.
            if (Time::frameCount() == 2)
                journal.push_back(parentHandle
                                      ? "parent readable, " + std::to_string(parent->childCount()) + " child"
                                      : "parent gone");
        };
    });
    parentHandle = parent->handle();
    childHandle = child->handle();
    runner.Step();
    // GetComponent returns the first match, p1. Its request marks the whole object and its tree,
    // so p2 and c, whose turns come later in the same update pass, are skipped.
    parent->GetComponent<Script>()->onUpdate = [&](Script& s) { Object::Destroy(s.object()); };
    journal.clear();
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("p1.Update", "w.Update", "w.LateUpdate", "parent readable, 1 child",
                                     // children go first; each component is disabled, then destroyed
                                     "c.OnDisable", "c.OnDestroy", "p1.OnDisable", "p1.OnDestroy",
                                     "p2.OnDisable", "p2.OnDestroy"));
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(childScript);
    // The remaining root is the watcher.
    EXPECT_EQ(SceneManager::GetActiveScene().roots().size(), 1u);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsItsObject) {
    Object* o = nullptr;
    Script* doomed = nullptr;
    LoadTestScene(runner, [&] {
        o = Object::Create("o");
        doomed = o->AddComponent<Script>(&journal, "doomed");
        o->AddComponent<Script>(&journal, "kept");
    });
    runner.Step();
    // The handle is taken before the request because `doomed` must not be read once the next Step
    // has destroyed the component.
    Handle<Component> h = doomed->handle();
    Object::Destroy(doomed);
    Object::Destroy(doomed);  // twice is once
    journal.clear();
    runner.Step();
    // Asked for between frames, the destroy still waits for the end of the next Step, but the
    // marked component already misses that frame's Update and LateUpdate.
    EXPECT_THAT(journal,
                ElementsAre("kept.Update", "kept.LateUpdate", "doomed.OnDisable", "doomed.OnDestroy"));
    EXPECT_FALSE(h);
    ASSERT_EQ(o->components().size(), 1u);
    EXPECT_EQ(o->GetComponent<Script>()->tag(), "kept");
}

TEST_F(LifecycleTest, DestroyingInOnDestroyTakesEffectInTheSameFrame) {
    Object* first = nullptr;
    Object* second = nullptr;
    Object* third = nullptr;
    LoadTestScene(runner, [&] {
        first = Object::Create("first");
        second = Object::Create("second");
        third = Object::Create("third");
        // The lambdas capture the pointers by reference, so they see the values set during the
        // build when they run much later.
        first->AddComponent<Script>(&journal, "1")->onDestroy = [&](Script&) { Object::Destroy(second); };
        second->AddComponent<Script>(&journal, "2")->onDestroy = [&](Script& s) {
            Object::Destroy(s.object());  // already going: nothing more happens
            Object::Destroy(third);
        };
        third->AddComponent<Script>(&journal, "3");
    });
    Handle<Object> h2 = second->handle(), h3 = third->handle();
    runner.Step();
    Object::Destroy(first);
    journal.clear();
    runner.Step();
    // The requests form a chain: 1 asks for second, and 2 asks for third. The end of the frame
    // goes on until no request is left, so three objects go in one Step. 2 and 3 still update in
    // this frame because they are not marked until the destroys begin.
    EXPECT_THAT(journal,
                ElementsAre("2.Update", "3.Update", "2.LateUpdate", "3.LateUpdate", "1.OnDisable",
                            "1.OnDestroy", "2.OnDisable", "2.OnDestroy", "3.OnDisable", "3.OnDestroy"));
    EXPECT_FALSE(h2);
    EXPECT_FALSE(h3);
    EXPECT_TRUE(SceneManager::GetActiveScene().roots().empty());
}

// Starts a routine and destroys its own object in Awake, as a second copy of something that exists
// once does.
class SelfDestroying : public Script {
  public:
    using Script::Script;

  protected:
    // The base call comes first so that "first.Awake" is noted. The routine is started before the
    // destroy on purpose: the test expects no note from it, which shows that a routine already
    // running is silenced too.
    void Awake() override {
        Script::Awake();
        StartRoutine(EveryFrame(this, "routine"));
        Object::Destroy(object());
    }
};

// An object that destroys itself while it is being made (a second copy of something that exists
// once) is gone for the game at once: it never starts, updates, steps a routine or takes the pointer,
// and what is made on it afterwards never wakes. Only its own destruction is heard.
TEST_F(LifecycleTest, ObjectDestroyedDuringCreationGetsNoFurtherHooksOrEvents) {
    LoadTestScene(runner, [&] {
        Canvas* canvas = MakeCanvas("canvas");
        // Below the copy, so that a tap on the copy would fall through to it.
        MakeImage(canvas->object(), "under", {0, 0}, {300, 300})
            ->object()
            ->AddComponent<PointerProbe>(&journal, "under");
        // Same place and size as the object under it, and made later, so the copy would take the
        // tap if it still counted.
        Image* copy = MakeImage(canvas->object(), "copy", {0, 0}, {300, 300});
        copy->object()->AddComponent<PointerProbe>(&journal, "copy");
        copy->object()->AddComponent<SelfDestroying>(&journal, "first");
        copy->object()->AddComponent<Script>(&journal, "later");
        Object::Create("child", copy->object())->AddComponent<Script>(&journal, "child");
    });
    // Destroyed within its own Awake, the component gets no OnEnable. "later" and "child" are
    // added to an object that is already marked, so they do not wake.
    EXPECT_THAT(journal, ElementsAre("first.Awake"));
    runner.Tap({540, 960});
    // In the first frame the press already passes the copy for the object under it; the copy goes
    // at the end of that frame.
    EXPECT_THAT(journal,
                ElementsAre("first.Awake", "under down", "first.OnDestroy", "under up", "under click"));
    // The first root is the canvas, and its remaining child is "under".
    EXPECT_EQ(SceneManager::GetActiveScene().roots()[0]->childCount(), 1u);
}

// Destroyed during an update, an object skips what is left of the frame: its own update if it comes
// later, its late update, its routines and the pointer; a child moved out from under it still goes.
TEST_F(LifecycleTest, DestroyedObjectHearsNothingForTheRestOfTheFrame) {
    Object* doomed = nullptr;
    Object* escapee = nullptr;
    Object* elsewhere = nullptr;
    LoadTestScene(runner, [&] {
        auto* killer = Object::Create("killer")->AddComponent<Script>(&journal, "killer");
        doomed = Object::Create("doomed");
        auto* d = doomed->AddComponent<Script>(&journal, "d");
        d->onStart = [](Script& s) { s.StartRoutine(EveryFrame(&s, "routine")); };
        escapee = Object::Create("escapee", doomed);
        escapee->AddComponent<Script>(&journal, "e");
        elsewhere = Object::Create("elsewhere");
        // The killer is made first, so its update runs before those of d and e, and both lose
        // their update in frame 2 as well as what follows it.
        killer->onUpdate = [&](Script&) {
            if (Time::frameCount() != 2) return;
            Object::Destroy(doomed);
            // The move comes after the destroy request, when the escapee is already marked along
            // with its old parent. The mark goes with it to the new parent.
            escapee->SetParent(elsewhere);
            Object::Create("late", doomed)->AddComponent<Script>(&journal, "late");
        };
    });
    runner.Step();
    const Handle<Object> escapeeHandle = escapee->handle();
    journal.clear();
    runner.Step();
    // d goes before e here, although children normally go first, because the escapee is no longer
    // a child of the doomed object. "late" was made under a marked parent and leaves no note.
    EXPECT_THAT(journal, ElementsAre("killer.Update", "killer.LateUpdate", "d.OnDisable", "d.OnDestroy",
                                     "e.OnDisable", "e.OnDestroy"));
    EXPECT_FALSE(escapeeHandle);
    EXPECT_EQ(elsewhere->childCount(), 0u);
    EXPECT_EQ(runner.engine().routines().activeCount(), 0u);
}

TEST_F(LifecycleTest, InactiveObjectsAreDestroyedWithoutHooksTheyNeverRan) {
    Object* o = nullptr;
    LoadTestScene(runner, [&] {
        o = Object::Create("o");
        o->SetActive(false);
        o->AddComponent<Script>(&journal, "never");
    });
    Object::Destroy(o);
    runner.Step();
    // The component never woke, so it has nothing to undo: neither OnDisable nor OnDestroy is
    // called.
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(LifecycleTest, PauseAndQuitReachEveryActiveComponentOnce) {
    LoadTestScene(runner, [&] {
        Object::Create("on")->AddComponent<Script>(&journal, "on");
        Object* off = Object::Create("off");
        off->AddComponent<Script>(&journal, "off");
        off->SetActive(false);
        Object* kept = Object::Create("kept");
        kept->AddComponent<Script>(&journal, "kept");
        Object::DontDestroyOnLoad(kept);
    });
    runner.Step();
    journal.clear();
    runner.host().SetApplicationPaused(true);
    runner.host().SetApplicationPaused(true);  // no change, no call
    EXPECT_TRUE(Application::isPaused());
    runner.host().SetApplicationPaused(false);
    runner.host().Quit();
    runner.host().Quit();
    EXPECT_TRUE(runner.host().QuitRequested());
    // Persistent objects are visited before those of the scene, so kept comes first although it
    // was made last. "off" hears nothing because its object is inactive, and the second Quit adds
    // no second note.
    EXPECT_THAT(journal, ElementsAre("kept.paused", "on.paused", "kept.resumed", "on.resumed", "kept.quit",
                                     "on.quit"));
}

// ---- exceptions ----

TEST_F(LifecycleTest, ExceptionsInHooksAreLoggedAndTheLoopGoesOn) {
    Script* steady = nullptr;
    LoadTestScene(runner, [&] {
        auto* bad = Object::Create("bad")->AddComponent<Script>(nullptr, "bad");
        bad->onStart = [](Script&) { throw std::runtime_error("start failed"); };
        bad->onUpdate = [](Script&) { throw std::runtime_error("update failed"); };
        // An int has no message to report. It covers the path for exceptions not derived from
        // std::exception, which is logged as unknown.
        bad->onLateUpdate = [](Script&) { throw 42; };
        bad->onDestroy = [](Script&) { throw std::runtime_error("destroy failed"); };
        steady = Object::Create("steady")->AddComponent<Script>(&journal, "steady");
    });
    runner.Step(3);
    EXPECT_EQ(CountOf(journal, "steady.Update"), 3);
    EXPECT_EQ(CountOf(journal, "steady.LateUpdate"), 3);
    const auto errors = Errors();
    // One error from Start, three from Update and three from LateUpdate make seven. A Start that
    // throws still counts as done: it is not tried again, and the updates follow.
    ASSERT_EQ(errors.size(), 7u);
    EXPECT_EQ(errors[0], "Exception in engine::test::Script.Start: start failed");
    EXPECT_EQ(errors[1], "Exception in engine::test::Script.Update: update failed");
    EXPECT_EQ(errors[2], "Unknown exception in engine::test::Script.LateUpdate");
    // bad was made first, so it is root 0. The roots own their objects, hence the get().
    Object::Destroy(SceneManager::GetActiveScene().roots()[0].get());
    runner.Step();
    EXPECT_THAT(Errors().back(), "Exception in engine::test::Script.OnDestroy: destroy failed");
    // The exception in OnDestroy does not save the object: only steady is left.
    EXPECT_EQ(SceneManager::GetActiveScene().roots().size(), 1u);
    EXPECT_EQ(CountOf(journal, "steady.Update"), 4);
}

TEST_F(LifecycleTest, ExceptionInAwakeStillEnablesAndStartsTheComponent) {
    LoadTestScene(runner, [] {});
    auto* late = Object::Create("late");
    // Awake runs inside AddComponent; a script whose Awake throws is made through a subclass.
    struct Throwing : Script {
        using Script::Script;
        // The base call runs first and the exception leaves Awake afterwards. It is caught before
        // it reaches the caller of AddComponent, or this test would end there.
        void Awake() override {
            Script::Awake();
            throw std::runtime_error("awake failed");
        }
    };
    late->AddComponent<Throwing>(&journal, "t");
    runner.Step();
    // Only the end of the message is matched, so the test does not depend on how the name of a
    // local struct is printed.
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("Awake: awake failed")));
    EXPECT_EQ(CountOf(journal, "t.OnEnable"), 1);
    EXPECT_EQ(CountOf(journal, "t.Start"), 1);
    EXPECT_EQ(CountOf(journal, "t.Update"), 1);
}

TEST_F(LifecycleTest, ExceptionInSceneBuildKeepsWhatWasBuilt) {
    SceneManager::AddSceneLoaded([&](const Scene& s) {
        journal.push_back("loaded " + s.name());
        // Thrown by the first of two listeners, to show that the second is still called.
        throw std::runtime_error("listener failed");
    });
    SceneManager::AddSceneLoaded([&](const Scene&) { journal.push_back("second listener"); });
    LoadTestScene(runner, [&] {
        Object::Create("built")->AddComponent<Script>(&journal, "built");
        // Thrown after the object was made. The object stays, the load listeners are still told,
        // and the scene runs like any other.
        throw std::runtime_error("build failed");
    });
    runner.Step();
    EXPECT_THAT(journal, ElementsAre("built.Awake", "built.OnEnable", "loaded Test", "second listener",
                                     "built.Start", "built.Update", "built.LateUpdate"));
    EXPECT_THAT(Errors(), ElementsAre("Exception in scene build: build failed",
                                      "Exception in scene loaded: listener failed"));
}

// ---- scenes ----

class Keeper : public Script {
  public:
    using Script::Script;
};

TEST_F(LifecycleTest, LoadSceneReplacesTheSceneAtTheEndOfTheFrame) {
    Object* kept = nullptr;
    Handle<Object> oldObject;
    SceneManager::Register(3, "Other",
                           [&] { Object::Create("other")->AddComponent<Script>(&journal, "other"); });
    LoadTestScene(runner, [&] {
        kept = Object::Create("kept");
        // Keeper adds nothing but a type of its own, so it can be looked up apart from the plain
        // scripts. Lookups for Script find it as well.
        kept->AddComponent<Keeper>(&journal, "keeper");
        Object::Create("kept child", kept)->AddComponent<Script>(&journal, "kept child");
        Object::DontDestroyOnLoad(kept);
        auto* old = Object::Create("old");
        oldObject = old->handle();
        old->AddComponent<Script>(&journal, "old");
    });
    std::vector<std::string> seenByListener;
    // Added after the first load, so the listener hears of "Other" and not of "Test".
    SceneManager::AddSceneLoaded([&](const Scene& s) {
        seenByListener.push_back(s.name() + " " + std::to_string(s.buildIndex()));
        // The new scene is built when the listeners hear of it.
        for (Script* sc : SceneManager::FindObjectsOfType<Script>()) seenByListener.push_back(sc->tag());
    });
    runner.Step();
    SceneManager::LoadScene("Other");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Test");  // not yet
    journal.clear();
    runner.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Other");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 3);
    EXPECT_FALSE(oldObject);
    EXPECT_THAT(journal, ElementsAre("keeper.Update", "kept child.Update", "old.Update", "keeper.LateUpdate",
                                     "kept child.LateUpdate", "old.LateUpdate", "old.OnDisable",
                                     "old.OnDestroy", "other.Awake", "other.OnEnable"));
    EXPECT_THAT(seenByListener, ElementsAre("Other 3", "keeper", "kept child", "other"));

    // The kept object goes on with its components and children, without starting again.
    journal.clear();
    runner.Step();
    // Only the newcomer starts. The kept components go straight on to their updates and run before
    // those of the new scene.
    EXPECT_THAT(journal, ElementsAre("other.Start", "keeper.Update", "kept child.Update", "other.Update",
                                     "keeper.LateUpdate", "kept child.LateUpdate", "other.LateUpdate"));
    EXPECT_TRUE(kept->persistent());
    EXPECT_TRUE(kept->child(0)->persistent());
    ASSERT_NE(SceneManager::FindObjectOfType<Keeper>(), nullptr);
    EXPECT_EQ(SceneManager::FindObjectOfType<Keeper>()->object(), kept);
    EXPECT_EQ(SceneManager::FindObjectOfType<Script>()->tag(), "keeper");  // persistent objects first
}

TEST_F(LifecycleTest, DontDestroyOnLoadOfAChildKeepsItsWholeTree) {
    Object* root = nullptr;
    SceneManager::Register(1, "Next", [] {});
    LoadTestScene(runner, [&] {
        root = Object::Create("root");
        Object* leaf = Object::Create("leaf", Object::Create("mid", root));
        leaf->AddComponent<Script>(&journal, "leaf");
        // Called on the leaf, but it takes effect for the tree from the root down. Keeping the
        // leaf alone would leave it under parents that the scene change destroys.
        Object::DontDestroyOnLoad(leaf);
    });
    SceneManager::LoadScene(1);
    runner.Step();
    EXPECT_EQ(root->FindChild("mid/leaf")->GetComponent<Script>()->tag(), "leaf");
    EXPECT_EQ(CountOf(journal, "leaf.OnDestroy"), 0);
    // The next scene builds nothing, and persistent objects are not among the scene's roots, so
    // the list is empty although root lives on.
    EXPECT_TRUE(SceneManager::GetActiveScene().roots().empty());
}

TEST_F(LifecycleTest, UnknownScenesAreRefusedWithAnError) {
    LoadTestScene(runner, [&] { Object::Create("o")->AddComponent<Script>(&journal, "o"); });
    SceneManager::LoadScene(7);
    SceneManager::LoadScene("Nowhere");
    runner.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Test");
    // Both requests are refused with a logged error and no exception. No load is left pending, so
    // the current scene and its object survive the Step.
    EXPECT_THAT(Errors(), ElementsAre("Scene with build index 7 is not registered",
                                      "Scene 'Nowhere' is not registered"));
    EXPECT_EQ(CountOf(journal, "o.OnDestroy"), 0);
}

TEST_F(LifecycleTest, RemovedSceneListenersAreNotCalled) {
    int calls = 0;
    const int id = SceneManager::AddSceneLoaded([&](const Scene&) { ++calls; });
    LoadTestScene(runner, [] {});
    SceneManager::RemoveSceneLoaded(id);
    // Index 0 is the test scene itself. The reload would call the listener again if it were still
    // registered, so the count stays at the one call from the first load.
    SceneManager::LoadScene(0);
    runner.Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(LifecycleTest, ReloadingTheSameSceneBuildsItAfresh) {
    int builds = 0;
    LoadTestScene(runner, [&] {
        ++builds;
        // The build number goes into the tag, so the objects of the two builds can be told apart
        // as o1 and o2.
        Object::Create("o")->AddComponent<Script>(&journal, "o" + std::to_string(builds));
    });
    runner.Step();
    SceneManager::LoadScene(0);
    // Two frames are needed: the first ends with the scene change, which destroys o1 and wakes o2,
    // and the second starts o2.
    runner.Step(2);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(CountOf(journal, "o1.OnDestroy"), 1);
    EXPECT_EQ(CountOf(journal, "o2.Start"), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().roots().size(), 1u);
}

TEST(EngineTeardown, TearingDownTheRunnerDestroysSceneAndPersistentObjects) {
    // Declared outside the block because the scripts still write to it while the runner is being
    // destroyed.
    Journal journal;
    {
        HeadlessRunner runner;
        LoadTestScene(runner, [&] {
            Object::Create("scene")->AddComponent<Script>(&journal, "scene");
            Object* p = Object::Create("persistent");
            p->AddComponent<Script>(&journal, "persistent");
            Object::DontDestroyOnLoad(p);
        });
        runner.Step();
        journal.clear();
    }
    // No frame runs after the clear, so these notes come from the runner's destructor. The scene
    // goes first and the persistent objects after it, so scene objects can still reach persistent
    // ones in their OnDestroy.
    EXPECT_THAT(journal, ElementsAre("scene.OnDisable", "scene.OnDestroy", "persistent.OnDisable",
                                     "persistent.OnDestroy"));
    EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
}

TEST(EngineTeardown, TearingDownTheRunnerResetsEveryStaticToItsFirstValue) {
    // Function-local statics outlive the runner's block, so their values can be read after the
    // teardown. The value given here is the one they must return to.
    static Resettable<int> counter{7};
    static Resettable<std::string> name;
    {
        HeadlessRunner runner;
        counter.value = 12;
        name.value = "changed";
    }
    // Both values were changed after the runner was made, so finding the first ones again shows
    // that the reset happens when it is torn down.
    EXPECT_EQ(counter.value, 7);
    EXPECT_EQ(name.value, "");
}

}  // namespace
}  // namespace engine::test
