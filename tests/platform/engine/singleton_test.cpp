// Components that exist once for the run: the first claims the slot and survives scene loads, a
// later copy destroys its own object and is never heard from.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/engine_test_support.h"
#include "platform/engine/objects/singleton.h"
#include "platform/engine/objects/statics.h"
#include "platform/engine/objects/time.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

Journal* journal = nullptr;

void Note(const Component& c, const std::string& what) {
    if (journal) journal->push_back(c.object()->name + " " + what);
}

// Hears everything a component can hear, and says so.
template <class Self, SingletonRules RULES = SingletonRules{}>
class Loud : public Singleton<Self, RULES>, public IPointerDownHandler, public IPointerClickHandler {
  public:
    void OnPointerDown(PointerEventData&) override { Note(*this, "down"); }
    void OnPointerClick(PointerEventData&) override { Note(*this, "click"); }

  protected:
    void OnClaimed() override { Note(*this, "claimed"); }
    void OnEnable() override { Note(*this, "enabled"); }
    void Start() override { Note(*this, "started"); }
    void Update() override {
        if (Time::frameCount() <= 2) Note(*this, "updated");
    }
};

class Player : public Loud<Player> {};
class Loader : public Loud<Loader, SingletonRules{.laterCopy = LaterCopy::StaysInert}> {};
class ScenePanel : public Loud<ScenePanel, SingletonRules{.survivesSceneLoads = false}> {};

// A square in the middle of the screen that takes the pointer, with a component of type T on it.
template <class T>
T* Place(const std::string& name, int sortOrder = 0) {
    Canvas* canvas = MakeCanvas("canvas of " + name, sortOrder);
    Image* image = MakeImage(canvas->object(), name, {0, 0}, {300, 300});
    return image->object()->AddComponent<T>();
}

class SingletonTest : public EngineTest {
  protected:
    SingletonTest() { engine::test::journal = &journal; }
    ~SingletonTest() override { engine::test::journal = nullptr; }
};

TEST_F(SingletonTest, ALaterCopyDestroysItsObjectAndNeverStartsUpdatesOrHearsThePointer) {
    Handle<Player> copy;
    SceneManager::Register(1, "Next",
                           [&] { copy = Place<Player>("next copy")->template handleAs<Player>(); });
    LoadTestScene(runner, [&] {
        Place<Player>("first");
        // Drawn above the first, so a tap on it would reach the copy first.
        copy = Place<Player>("copy", 1)->template handleAs<Player>();
    });
    Player* first = Player::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object()->name, "first");
    EXPECT_TRUE(first->isInstance());
    EXPECT_FALSE(copy->isInstance());
    EXPECT_TRUE(first->object()->persistent());
    EXPECT_FALSE(copy->object()->persistent());

    runner.Tap({540, 960});
    EXPECT_THAT(journal, ElementsAre("first claimed", "first enabled", "first started", "first down",
                                     "first updated", "first click", "first updated"));
    EXPECT_FALSE(copy);

    // A scene with its own copy does not replace the first one.
    journal.clear();
    SceneManager::LoadScene(1);
    runner.Step(2);
    EXPECT_FALSE(copy);
    EXPECT_EQ(Player::Instance(), first);
    EXPECT_EQ(SceneManager::FindObjectsOfType<Player>().size(), 1u);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(SingletonTest, InstanceLooksTheComponentUpWhenTheSlotIsEmpty) {
    EXPECT_EQ(Player::Instance(), nullptr);  // none loaded: nothing to find
    Player* first = nullptr;
    LoadTestScene(runner, [&] { first = Place<Player>("first"); });
    journal.clear();
    Statics::ResetAll();  // the slot forgets it; the object stays loaded
    EXPECT_EQ(Player::Live(), nullptr);
    EXPECT_EQ(Player::Instance(), first);
    EXPECT_EQ(Player::Live(), first);
    EXPECT_THAT(journal, ElementsAre("first claimed"));

    // Destroyed, it is absent at once, and a new one may claim the slot.
    Object::Destroy(first->object());
    EXPECT_EQ(Player::Instance(), nullptr);
    Player* second = Place<Player>("second");
    EXPECT_EQ(Player::Instance(), second);
}

TEST_F(SingletonTest, RulesForInertCopiesAndForInstancesOfOneScene) {
    SceneManager::Register(1, "Next", [&] {
        Place<Loader>("next loader");
        Place<ScenePanel>("next panel");
    });
    LoadTestScene(runner, [&] {
        Place<Loader>("loader");
        Place<Loader>("inert loader");
        Place<ScenePanel>("panel");
    });
    runner.Step();
    // The inert copy stays and runs, but never claims; the panel stays in its scene.
    EXPECT_EQ(Loader::Instance()->object()->name, "loader");
    EXPECT_EQ(SceneManager::FindObjectsOfType<Loader>().size(), 2u);
    EXPECT_EQ(CountOf(journal, "inert loader started"), 1);
    EXPECT_EQ(CountOf(journal, "inert loader claimed"), 0);
    EXPECT_FALSE(ScenePanel::Instance()->object()->persistent());

    SceneManager::LoadScene(1);
    runner.Step();
    EXPECT_EQ(Loader::Instance()->object()->name, "loader");
    EXPECT_EQ(ScenePanel::Instance()->object()->name, "next panel");
    EXPECT_EQ(CountOf(journal, "next panel claimed"), 1);
}

}  // namespace
}  // namespace engine::test
