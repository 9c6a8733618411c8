#include "platform/headless/headless_replay.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/objects/engine.h"

namespace engine {
namespace {

double NextFrameTime(HeadlessRunner& runner) {
    return double(runner.engine().clock().frame) * double(runner.fixedStep());
}

}  // namespace

void StepReplaying(HeadlessRunner& runner, InputReplay& replay, int frames) {
    for (int i = 0; i < frames; ++i) {
        replay.DeliverDue(NextFrameTime(runner), runner.device().ScreenSize(),
                          [&runner](double, const EngineInput& input) {
                              if (const KeyEvent* key = std::get_if<KeyEvent>(&input))
                                  runner.host().PostKey(*key);
                              else
                                  runner.host().PostPointer(std::get<PointerEvent>(input));
                          });
        runner.Step();
    }
}

int FramesToFinish(HeadlessRunner& runner, const InputReplay& replay) {
    if (replay.Finished()) return 0;
    const double now = NextFrameTime(runner);
    const double step = double(runner.fixedStep());
    // Up to and including the frame that delivers the last event, and one more for the release of a
    // key pressed last.
    const double framesAhead = std::max(0.0, std::ceil((replay.EndTime() - now) / step - 1e-6));
    return int(framesAhead) + 2;
}

}  // namespace engine
