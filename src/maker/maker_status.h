#pragma once
// The level maker's status line: whether the board as drawn and the pieces as they lie in the tray
// would make a sound level (the level check of the shipped levels), naming the first problem; what is
// not saved yet; and, on the top board, a mark on every switched-on cell that no piece holds, such as
// the cells a random division left out.
//
// The check runs off the main thread: on a large board the solver may search for a good part of a
// second, and the maker must keep drawing meanwhile. Until the answer comes the line says that the
// check is still running; an answer for a board that has changed since is dropped.
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/drawing/text.h"
#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/values/math.h"

namespace hexfill {

class MakeLevelController;

class MakerStatus : public engine::Component {
  public:
    engine::Handle<MakeLevelController> controller;
    engine::Handle<engine::Text> label;
    engine::Color cellColor = engine::Color::White();
    engine::Color flagColor = engine::Color::Rgb(0xff8c42);

    // The last line shown, and how many cells it marked.
    const std::string& text() const { return text_; }
    int flaggedCells() const { return flagged_; }

    // Whether the check of the level as it is now has not answered yet.
    bool checking() const { return running_.valid(); }

    ~MakerStatus() override;

  protected:
    void LateUpdate() override;

  private:
    void ShowLine();
    // Stops the check under way (its search ends within a few thousand steps) and waits for its
    // thread, so that no check outlives the level it was for, nor the maker.
    void StopCheck();

    std::string seen_;
    std::string text_;
    int flagged_ = 0;
    // The answer of the check of the level as it is now. The check works on its own copy of the
    // level in a thread of its own and wakes the main loop when it answers; a check whose level has
    // changed since, or whose maker closes, is cancelled and its answer never read.
    std::future<std::vector<std::string>> running_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::string checkLine_;  // "Level check: ..." once the answer has come
    std::string rest_;       // what follows it: marked cells, what is not saved
};

}  // namespace hexfill
