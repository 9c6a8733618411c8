#pragma once
// `hexfill --autoplay N`: the game plays its next N levels by itself, through the same input a player
// gives. A driver on the engine's object tree presses the pointer on each piece, drags it to its
// solution home (read from the level's layout strings) and lets go, with a few wrong drops along the
// way; it waits for the completion dialog's buttons, presses next, answers a rate prompt with later,
// closes an interstitial card, and goes on in the reloaded scene. It looks at the scene's objects only
// to find where to press, and at the saved progress and the analytics record only to report.
//
// One JSON line per finished level goes to `out`:
//   {"worldId": 0, "levelIndex": 3, "firstClear": true, "moves": 5, "numberOfHint": 4,
//    "numberOfGameForRewardBox": 0, "ratePrompt": false, "interstitial": false,
//    "events": ["World_0_Level_3_Start", "World_0_Level_3_Complete", "World_0_Level_3_Complete"]}
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/objects/component.h"
#include "platform/engine/objects/handle.h"
#include "platform/engine/objects/routine.h"
#include "platform/engine/values/math.h"
#include "platform/sdl/sdl_app.h"
#include "scenes/game_setup.h"

namespace engine {
class EngineHost;
class Object;
}  // namespace engine

namespace hexfill {

class Piece;

class AutoplayDriver : public engine::Component {
  public:
    struct Options {
        int levels = 0;
        std::FILE* out = stdout;
        // Set to true once every level has been played and reported (it outlives the driver).
        bool* finished = nullptr;
    };

    AutoplayDriver(engine::EngineHost& host, Options options) : host_(host), options_(options) {}

    // True once every level asked for has been played and reported.
    bool finished() const { return finished_; }
    // Why the run stopped early; empty while it goes well.
    const std::string& failure() const { return failure_; }
    int levelsPlayed() const { return played_; }
    // True while every level is played and the run waits for the analytics collector.
    bool delivering() const { return delivering_; }
    // True while the driver waits, as a player looking at a new level would, for the interstitial
    // the level start asked for: a headless run then keeps the game's clock with the wall clock, on
    // which the ad network answers.
    bool waitingForAd() const { return waitingForAd_; }

    // One report line: the members in order, ", " and ": " between them (as the tools read it).
    struct LevelReport {
        int worldId = 0;
        int levelIndex = 0;
        bool firstClear = false;
        int moves = 0;
        int numberOfHint = 0;
        int numberOfGameForRewardBox = 0;
        bool ratePrompt = false;
        bool interstitial = false;
        std::vector<std::string> events;
    };
    static std::string FormatReport(const LevelReport& report);

  protected:
    void Start() override;

  private:
    engine::Routine Run();
    engine::Routine PlayLevel(LevelReport& report);
    engine::Routine Drag(Piece* piece, engine::Vec3 anchorWorld, bool onTarget);
    engine::Routine Tap(const engine::Object* target);
    engine::Routine Frames(int n);
    // Whether game time has not reached `end` yet.
    static bool Before(float end);
    engine::Routine WaitForServices();
    engine::Routine WaitForInterstitialLoad();
    // The gift box, when it has come up: opened and collected.
    engine::Routine AnswerGiftBox();
    bool Fail(const std::string& why);

    void Post(int phase, engine::Vec2 at);
    // New complete lines of the analytics record, appended to events_.
    void ReadEvents();

    engine::EngineHost& host_;
    Options options_;
    std::vector<std::string> events_;
    size_t eventsRead_ = 0;  // bytes of the record read so far
    std::string pendingLine_;
    int played_ = 0;
    int wrongDrops_ = 0;
    bool finished_ = false;
    bool delivering_ = false;
    bool waitingForAd_ = false;
    std::string failure_;
};

struct AutoplayOptions;

// Starts the game on the saved progress with a driver that plays options.levels levels, headless or
// (options.window) in the window; returns 0 only when every level was played.
int RunAutoplay(const AutoplayOptions& options, engine::SdlAppOptions app, const scenes::GameOptions& game);

}  // namespace hexfill
