#pragma once
// A recording of the player's input played into the headless runner, on its frame clock: the
// runner's frame k (counted from its first frame) is at t = k * fixedStep and receives every event
// due by then, at positions scaled to the runner's screen. The same recording replayed twice gives
// the same frames.
#include "platform/engine/input/input_replay.h"
#include "platform/headless/headless_runner.h"

namespace engine {

// Steps `frames` frames, handing the replay's events to the runner as they fall due.
void StepReplaying(HeadlessRunner& runner, InputReplay& replay, int frames);

// The frames the runner still has to step for the replay to be delivered in full (the release of a
// key pressed last included); 0 when nothing is left.
int FramesToFinish(HeadlessRunner& runner, const InputReplay& replay);

}  // namespace engine
