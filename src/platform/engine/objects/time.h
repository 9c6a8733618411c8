#pragma once
// Game time (scaled by the time scale), real time, and the frame count.
#include <cstdint>

namespace engine {

class Time {
  public:
    static float time();               // game seconds since start, scaled
    static float deltaTime();          // game seconds of this frame, scaled
    static float unscaledTime();       // real seconds since start
    static float unscaledDeltaTime();  // real seconds of this frame
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
};

}  // namespace engine
