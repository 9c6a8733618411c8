// Callbacks made of an owner and an operation, and the listener list that holds them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine_test_support.h"
#include "platform/engine/objects/callback.h"
#include "platform/engine/objects/listener_list.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

class Counter : public Component {
  public:
    std::vector<std::string> heard;
    virtual void Hit() { heard.push_back("hit"); }
    void Other() { heard.push_back("other"); }
    void Took(int n) { heard.push_back("took " + std::to_string(n)); }
    void From(Counter* sender) { heard.push_back("from " + sender->object()->name); }
    void Throw() { throw std::runtime_error("listener failed"); }
};

class LoudCounter : public Counter {
  public:
    void Hit() override { heard.push_back("loud hit"); }
};

class CallbackTest : public EngineTest {
  protected:
    CallbackTest() {
        LoadTestScene(runner, [this] {
            a = Object::Create("a")->AddComponent<Counter>();
            b = Object::Create("b")->AddComponent<Counter>();
            loud = Object::Create("loud")->AddComponent<LoudCounter>();
        });
    }
    Counter* a = nullptr;
    Counter* b = nullptr;
    LoudCounter* loud = nullptr;
};

TEST_F(CallbackTest, EqualByOwnerAndOperationAndSilentOnceTheOwnerIsGone) {
    const Callback<> hit(a, &Counter::Hit);
    const Callback<> sameFromHandle(a->handleAs<Counter>(), &Counter::Hit);
    EXPECT_EQ(hit, sameFromHandle);
    EXPECT_FALSE(hit == Callback<>(a, &Counter::Other));  // another operation
    EXPECT_FALSE(hit == Callback<>(b, &Counter::Hit));    // another owner
    EXPECT_FALSE(hit == Callback<>());
    EXPECT_EQ(Callback<>(), Callback<>(nullptr));

    // The operation is the member function named, found through the owner's real class; the owner
    // is the same whichever of its classes the pointer was.
    Counter* loudAsBase = loud;
    EXPECT_EQ(Callback<>(loud, &Counter::Hit), Callback<>(loudAsBase, &Counter::Hit));
    Callback<>(loudAsBase, &Counter::Hit)();
    EXPECT_THAT(loud->heard, ElementsAre("loud hit"));

    // A function of its own is equal to its copies only.
    int calls = 0;
    const Callback<> counted([&calls] { ++calls; });
    // The copy is the point: NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const Callback<> copy = counted;
    EXPECT_EQ(counted, copy);
    EXPECT_FALSE(counted == Callback<>([&calls] { ++calls; }));
    copy();
    EXPECT_EQ(calls, 1);

    hit();
    EXPECT_THAT(a->heard, ElementsAre("hit"));
    EXPECT_TRUE(hit);
    // A function bound to an owner lives as long as the owner.
    const Callback<> bound(a, [&calls] { ++calls; });

    Object::Destroy(a->object());
    runner.Step();
    EXPECT_FALSE(hit);
    EXPECT_FALSE(bound);
    hit();  // the owner is gone: nothing happens, nothing crashes
    bound();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(hit, sameFromHandle);  // still the same registration, for a list that holds it
    EXPECT_TRUE(Callback<>(Handle<Counter>(), &Counter::Hit).empty());
}

TEST_F(CallbackTest, TakesItsArgumentsOrIgnoresThem) {
    Callback<int> took(a, &Counter::Took);
    Callback<int> ignores(a, &Counter::Hit);
    Callback<Counter*> from(a, &Counter::From);
    Callback<int> lambda([this](int n) { a->heard.push_back("lambda " + std::to_string(n)); });
    Callback<int> lambdaWithout([this] { a->heard.push_back("lambda"); });
    took(3);
    ignores(4);
    from(b);
    lambda(5);
    lambdaWithout(6);
    EXPECT_THAT(a->heard, ElementsAre("took 3", "hit", "from b", "lambda 5", "lambda"));
    EXPECT_FALSE(took == ignores);
}

TEST_F(CallbackTest, ListenerListRemovesTheOldestEqualSkipsTheGoneAndSurvivesThrows) {
    ListenerList<> list("Test.list");
    list.AddListener({a, &Counter::Hit});
    list.AddListener({b, &Counter::Throw});
    list.AddListener({b, &Counter::Hit});
    list.AddListener({a, &Counter::Other});
    list.AddListener({a, &Counter::Hit});
    EXPECT_EQ(list.listenerCount(), 5u);

    list.Invoke();
    EXPECT_THAT(a->heard, ElementsAre("hit", "other", "hit"));
    EXPECT_THAT(b->heard, ElementsAre("hit"));  // the one after the throwing listener still ran
    EXPECT_EQ(Errors().back(), "Exception in Test.list: listener failed");

    // Removal by an equal callback takes the oldest registration only.
    EXPECT_TRUE(list.RemoveListener(Callback<>(a, &Counter::Hit)));
    a->heard.clear();
    list.Invoke();
    EXPECT_THAT(a->heard, ElementsAre("other", "hit"));
    EXPECT_FALSE(list.RemoveListener(Callback<>(loud, &Counter::Hit)));

    // The listeners of a destroyed owner are skipped, and dropped when the list next grows.
    Object::Destroy(b->object());
    runner.Step();
    EXPECT_EQ(list.listenerCount(), 2u);
    a->heard.clear();
    list.Invoke();
    EXPECT_THAT(a->heard, ElementsAre("other", "hit"));
    list.AddListener({loud, &Counter::Hit});
    EXPECT_EQ(list.listenerCount(), 3u);
}

}  // namespace
}  // namespace engine::test
