#include "autoplay.h"

#include "command_line.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "framework/data_manager.h"
#include "framework/screen_fader.h"
#include "platform/engine/drawing/camera.h"
#include "platform/engine/drawing/canvas.h"
#include "platform/engine/drawing/image.h"
#include "platform/engine/input/input_event.h"
#include "platform/engine/objects/application.h"
#include "platform/engine/objects/engine_host.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/engine/objects/time.h"
#include "platform/engine/widgets/button.h"
#include "platform/headless/headless_runner.h"
#include "platform/outside/outside_services.h"
#include "platform/sdl/sdl_start_checks.h"
#include "play/complete_dialog.h"
#include "play/gift_dialog.h"
#include "play/main_controller.h"
#include "puzzle/piece.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "rules/layout_strings.h"
#include "scenes/play_dialogs.h"
#include "screens/dialog_controller.h"
#include "services/ad_card_presenter.h"
#include "services/ads_manager.h"
#include "services/alert_panel.h"
#include "services/application_controller.h"
#include "services/services_init.h"

namespace hexfill {
namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;

// Seconds of game time the driver waits at most for what a level should bring (game time, so a
// window's frame rate changes nothing).
constexpr float LEVEL_OPEN_SECONDS = 20;
constexpr float BUTTONS_SECONDS = 20;
constexpr float FLIGHT_SECONDS = 4;
// Pauses between a player's actions, in frames of 1/60 s.
constexpr int LIFT_FRAMES = 6;
constexpr int DRAG_STEPS = 8;
// The gift box comes up half a second after a gift level opens.
constexpr int GIFT_WAIT_FRAMES = 50;
// A point in the tray, far from every board cell: a piece dropped there flies back.
constexpr Vec3 WRONG_DROP{4.2f, -5.0f, 0};
// How long an interstitial's load may take at most before a level is played, in wall seconds.
constexpr auto AD_LOAD_TIME = std::chrono::seconds(10);
// How long the analytics collector gets to take the last events, in wall seconds.
constexpr auto DELIVERY_TIME = std::chrono::seconds(15);

// Where an object's origin is on the screen, through its outermost canvas (as a finger would find it).
Vec2 ScreenOf(const Object* o) {
    if (const engine::Canvas* c = o->GetComponentInParent<engine::Canvas>()) {
        const engine::Canvas* root = c;
        for (const Object* p = c->object()->parent(); p; p = p->parent())
            if (const engine::Canvas* up = p->GetComponent<engine::Canvas>()) root = up;
        const_cast<engine::Canvas*>(root)->UpdateLayout();
        return root->WorldToScreen(o->position());
    }
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->WorldToScreenPoint(o->position()) : o->position().xy();
}

Vec2 ScreenOfWorld(Vec3 world) {
    const engine::Camera* camera = engine::Camera::main();
    return camera ? camera->WorldToScreenPoint(world) : world.xy();
}

bool Shown(const Object* o) {
    return o && o->activeInHierarchy() && !o->destroyRequested();
}

std::string Quoted(const std::string& text) {
    return nlohmann::json(text).dump();
}

const char* Bool(bool b) {
    return b ? "true" : "false";
}

// A new level is up and touchable: a fresh controller whose board has its pieces, and no fade over
// the screen.
// (A weak handle on the last one: a new controller may take the address of the one destroyed.)
bool LevelOpen(const engine::Handle<MainController>& previous) {
    const MainController* c = MainController::Live();
    if (!c || c == previous.get() || engine::SceneManager::GetActiveScene().buildIndex() != 0) return false;
    const TileRegion* board = c->tileRegion.get();
    if (!board || board->pieces.empty()) return false;
    const ScreenFader* fader = ScreenFader::Live();
    const engine::Image* cover = fader ? fader->image.get() : nullptr;
    return !(cover && cover->enabled());
}

}  // namespace

std::string AutoplayDriver::FormatReport(const LevelReport& r) {
    std::string events;
    for (size_t i = 0; i < r.events.size(); ++i) events += (i ? ", " : "") + Quoted(r.events[i]);
    return "{\"worldId\": " + std::to_string(r.worldId) +
           ", \"levelIndex\": " + std::to_string(r.levelIndex) + ", \"firstClear\": " + Bool(r.firstClear) +
           ", \"moves\": " + std::to_string(r.moves) +
           ", \"numberOfHint\": " + std::to_string(r.numberOfHint) +
           ", \"numberOfGameForRewardBox\": " + std::to_string(r.numberOfGameForRewardBox) +
           ", \"ratePrompt\": " + Bool(r.ratePrompt) + ", \"interstitial\": " + Bool(r.interstitial) +
           ", \"events\": [" + events + "]}";
}

void AutoplayDriver::Start() {
    StartRoutine(Run());
}

bool AutoplayDriver::Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    engine::Log::Error("Autoplay: " + why);
    engine::Application::Quit();
    return false;
}

void AutoplayDriver::Post(int phase, Vec2 at) {
    host_.PostPointer({engine::PointerPhase(phase), at});
}

engine::Routine AutoplayDriver::Frames(int n) {
    // At least n frames, and at least as long as n frames of 1/60 s take.
    const float end = engine::Time::time() + float(n) / 60;
    for (int i = 0; i < n || engine::Time::time() < end; ++i) co_await engine::Wait::NextFrame();
}

bool AutoplayDriver::Before(float end) {
    return engine::Time::time() < end;
}

engine::Routine AutoplayDriver::Tap(const Object* target) {
    if (!target) co_return;
    const Vec2 at = ScreenOf(target);
    Post(int(engine::PointerPhase::Down), at);
    co_await engine::Wait::NextFrame();
    Post(int(engine::PointerPhase::Up), at);
    co_await engine::Wait::NextFrame();
}

void AutoplayDriver::ReadEvents() {
    if (!engine::OutsideServices::HasCurrent()) return;
    std::ifstream in(engine::OutsideServices::Current().Builtin().Path(), std::ios::binary);
    if (!in) return;
    in.seekg(std::streamoff(eventsRead_));
    std::string chunk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    eventsRead_ += chunk.size();
    pendingLine_ += chunk;
    for (size_t end = pendingLine_.find('\n'); end != std::string::npos; end = pendingLine_.find('\n')) {
        const std::string line = pendingLine_.substr(0, end);
        pendingLine_.erase(0, end + 1);
        const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (event.is_object() && event.contains("name") && event["name"].is_string())
            events_.push_back(event["name"].get<std::string>());
    }
}

engine::Routine AutoplayDriver::AnswerGiftBox() {
    DialogController* dialogs = DialogController::Live();
    if (!dialogs || !dialogs->IsDialogShowing(DialogType::LevelGift)) co_return;
    Dialog* gift = dialogs->current.get();
    if (!gift) co_return;
    co_await Frames(20);  // let it open
    co_await Tap(gift->object()->FindChild("panel/before/" + std::string(scenes::OPEN_BUTTON)));
    for (const float end = engine::Time::time() + 3; Before(end);) {
        Object* collect = gift->object()->FindChild("panel/after/" + std::string(scenes::COLLECT_BUTTON));
        if (Shown(collect)) {
            co_await Frames(20);
            co_await Tap(collect);
            break;
        }
        co_await engine::Wait::NextFrame();
    }
    co_await Frames(20);
}

engine::Routine AutoplayDriver::Drag(Piece* piece, Vec3 anchorWorld, bool onTarget) {
    engine::Handle<Piece> handle = piece->handleAs<Piece>();
    const Tile* centre = piece->tileCenter();
    if (!centre) co_return;
    Post(int(engine::PointerPhase::Down), ScreenOfWorld(centre->object()->position()));
    co_await Frames(LIFT_FRAMES);
    piece = handle.get();
    if (!piece || piece->status != Piece::Status::Dragging) {
        Fail("a piece did not lift when pressed");
        co_return;
    }
    // The anchor follows the finger at the offset the lift gave it.
    const Vec3 target = anchorWorld - piece->beginPosition - piece->upDelta + piece->beginTouchPosition;
    const Vec2 from = ScreenOfWorld(piece->beginTouchPosition), to = ScreenOfWorld(target);
    for (int i = 1; i <= DRAG_STEPS; ++i) {
        const float t = float(i) / DRAG_STEPS;
        Post(int(engine::PointerPhase::Move), {engine::Lerp(from.x, to.x, t), engine::Lerp(from.y, to.y, t)});
        co_await engine::Wait::NextFrame();
    }
    Post(int(engine::PointerPhase::Up), to);
    for (const float end = engine::Time::time() + FLIGHT_SECONDS; Before(end);) {
        co_await engine::Wait::NextFrame();
        const Piece* p = handle.get();
        if (!p || p->status == Piece::Status::OnBoard || p->status == Piece::Status::OnBottom) break;
    }
    const Piece* p = handle.get();
    if (onTarget && p && p->status != Piece::Status::OnBoard) Fail("a piece did not land on its home cell");
}

engine::Routine AutoplayDriver::PlayLevel(LevelReport& report) {
    MainController* controller = MainController::Live();
    engine::Handle<MainController> handle = controller->handleAs<MainController>();
    TileRegion* board = controller->tileRegion.get();
    report.worldId = controller->worldId;
    report.levelIndex = controller->levelIndex;
    // The first entry of the world, the one the game counts the clear in (a record may list a world twice).
    for (const WorldData& w : DataManager::Instance().worldDatas)
        if (w.worldId == report.worldId) {
            report.firstClear = w.numberOfLevelCleared == report.levelIndex;
            break;
        }

    co_await WaitForInterstitialLoad();
    co_await Frames(GIFT_WAIT_FRAMES);
    co_await AnswerGiftBox();

    // Every piece the solution needs goes to the cells the level lists for it; its anchor is the first.
    const std::vector<PieceEntry> solution = ParsePieces(controller->gameLevel.pieces);
    std::vector<engine::Handle<Piece>> pieces = board->pieces;
    bool wrongDone = false;
    for (const engine::Handle<Piece>& h : pieces) {
        Piece* piece = h.get();
        if (!piece || piece->id < 0 || size_t(piece->id) >= solution.size()) continue;
        const PieceEntry& entry = solution[size_t(piece->id)];
        if (entry.isRedundant || entry.cells.empty()) continue;
        const Tile* home = board->SlotAt(entry.cells.front());
        if (!home) {
            Fail("a piece's home cell is not on the board");
            co_return;
        }
        // Every other level, the first piece is dropped once where nothing fits: it flies home.
        if (!wrongDone && played_ % 2 == 1) {
            wrongDone = true;
            ++wrongDrops_;
            co_await Drag(piece, WRONG_DROP, false);
            ++report.moves;
            co_await Frames(10);
            if (!failure_.empty()) co_return;
        }
        if (!h.get()) continue;
        co_await Drag(h.get(), home->object()->position(), true);
        ++report.moves;
        if (!failure_.empty()) co_return;
        co_await Frames(4);
    }

    // The dialog's buttons come once the gauge (and the box) are done.
    Object* buttons = nullptr;
    for (const float end = engine::Time::time() + BUTTONS_SECONDS; Before(end) && !buttons;) {
        MainController* c = handle.get();
        CompleteDialog* dialog = c ? c->completeDialog.get() : nullptr;
        Object* container = dialog ? dialog->buttonContainer.get() : nullptr;
        if (Shown(container))
            buttons = container;
        else
            co_await engine::Wait::NextFrame();
    }
    if (!buttons) {
        Fail("the completion dialog's buttons never came");
        co_return;
    }
    const DataManager& record = DataManager::Instance();
    report.numberOfHint = record.numberOfHint;
    report.numberOfGameForRewardBox = record.numberOfGameForRewardBox;
    co_await Frames(10);
    co_await Tap(buttons->FindChild(scenes::NEXT_BUTTON));

    // On to the next level, answering whatever comes up in between.
    for (const float end = engine::Time::time() + LEVEL_OPEN_SECONDS; Before(end);) {
        if (AlertPanel::isShowing()) {
            report.ratePrompt = true;
            AlertPanel* panel = AlertPanel::Live();
            co_await Frames(20);
            if (panel && panel->_buttonCancel) co_await Tap(panel->_buttonCancel.get()->object());
            continue;
        }
        if (AdCardPresenter* card = AdCardPresenter::Live(); card && card->isShowing()) {
            report.interstitial = true;
            co_await Frames(20);
            if (card->closeButton) co_await Tap(card->closeButton.get()->object());
            continue;
        }
        // The network hands a shown ad to the screen from its own thread: on a busy machine the next
        // level can open before the card is up, and a press would then land on the card.
        if (const AdsManager* ads = AdsManager::Live();
            ads && ads->network() && ads->network()->presented()) {
            co_await engine::Wait::NextFrame();
            continue;
        }
        if (LevelOpen(handle)) break;
        co_await engine::Wait::NextFrame();
    }
    if (!LevelOpen(handle)) Fail("the next level never opened");
}

engine::Routine AutoplayDriver::WaitForInterstitialLoad() {
    // Each level start asks again for an interstitial that is not loaded yet, dropping the load in
    // flight: a level played faster than the network answers would never leave one to show.
    const auto deadline = std::chrono::steady_clock::now() + AD_LOAD_TIME;
    auto loading = [] {
        const AdsManager* ads = AdsManager::Live();
        return ads && ads->IsInterstitialLoading();
    };
    waitingForAd_ = true;
    while (loading() && std::chrono::steady_clock::now() < deadline) co_await engine::Wait::NextFrame();
    waitingForAd_ = false;
}

engine::Routine AutoplayDriver::WaitForServices() {
    // With a collector to reach, the run ends only once it has every event (or after a while). The
    // services start on their own thread: a fast run can end before they have even been checked.
    const auto deadline = std::chrono::steady_clock::now() + DELIVERY_TIME;
    auto late = [deadline] { return std::chrono::steady_clock::now() > deadline; };
    while (!ServicesInit::dependencyStatus() && !late()) co_await engine::Wait::NextFrame();
    if (ServicesInit::dependencyStatus() != engine::DependencyStatus::Available) co_return;
    auto queued = [] {
        const ApplicationController* app = ApplicationController::Live();
        return !ServicesInit::isServicesInitialized || (app && !app->cachedAnalyticsEvents().empty());
    };
    while (queued() && !late()) co_await engine::Wait::NextFrame();
    engine::AnalyticsService& analytics = engine::OutsideServices::Current().Analytics();
    analytics.Flush();
    while (analytics.UnsentCount() > 0 && !late()) co_await engine::Wait::NextFrame();
    if (analytics.UnsentCount() > 0)
        engine::Log::Warning("Autoplay: the analytics collector has not taken every event");
}

engine::Routine AutoplayDriver::Run() {
    engine::Handle<MainController> previous;
    size_t levelStart = 0;
    while (played_ < options_.levels) {
        for (const float end = engine::Time::time() + LEVEL_OPEN_SECONDS;
             Before(end) && !LevelOpen(previous);)
            co_await engine::Wait::NextFrame();
        if (!LevelOpen(previous)) {
            Fail("no level opened");
            co_return;
        }
        previous = MainController::Live()->handleAs<MainController>();
        ReadEvents();
        for (size_t i = events_.size(); i-- > levelStart;)
            if (events_[i].ends_with("_Start")) {
                levelStart = i;
                break;
            }

        LevelReport report;
        co_await PlayLevel(report);
        if (!failure_.empty()) co_return;
        previous = {};  // the next level's controller is the one now open
        ReadEvents();
        size_t nextStart = events_.size();
        for (size_t i = events_.size(); i-- > levelStart + 1;)
            if (events_[i].ends_with("_Start")) {
                nextStart = i;
                break;
            }
        report.events.assign(events_.begin() + std::ptrdiff_t(levelStart),
                             events_.begin() + std::ptrdiff_t(nextStart));
        levelStart = nextStart;
        std::fprintf(options_.out, "%s\n", FormatReport(report).c_str());
        std::fflush(options_.out);
        ++played_;
    }
    delivering_ = true;
    co_await WaitForServices();
    delivering_ = false;
    finished_ = true;
    if (options_.finished) *options_.finished = true;
    engine::Application::Quit();
}

int RunAutoplay(const AutoplayOptions& options, engine::SdlAppOptions app, const scenes::GameOptions& game) {
    // The driver lives in the engine and goes with it; it leaves its outcome here.
    bool finished = false;
    AutoplayDriver* driver = nullptr;
    auto start = [&](engine::EngineHost& host) {
        scenes::StartGame(host, game);
        Object* holder = Object::Create("Autoplay");
        Object::DontDestroyOnLoad(holder);
        driver = holder->AddComponent<AutoplayDriver>(
            host, AutoplayDriver::Options{options.levels, stdout, &finished});
    };
    int status = 0;
    if (options.window) {
        app.onFrame = [](engine::EngineHost&) { return true; };
        status = engine::RunSdlApp(app, start);
    } else {
        engine::HeadlessRunner runner;
        runner.device().SetScreen(engine::SdlAppOptions::DEFAULT_WIDTH,
                                  engine::SdlAppOptions::DEFAULT_HEIGHT);
        runner.device().dataDirectory = engine::DesktopDataDirectory();
        try {
            start(runner.host());
            // A minute of game time per level is far more than any level takes.
            const long maxFrames = long(options.levels) * 60 * 60 + 60 * 60;
            for (long frame = 0; frame < maxFrames && !runner.host().QuitRequested();) {
                runner.Step();
                // Waiting on the collector is a matter of wall time, not of frames; waiting on the ad
                // network goes at a window's pace, one frame's worth of wall time a frame.
                if (runner.host().QuitRequested()) continue;
                if (driver->delivering())
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                else if (driver->waitingForAd())
                    std::this_thread::sleep_for(std::chrono::duration<float>(runner.fixedStep()));
                else
                    ++frame;
            }
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("hexfill stopped: ") + e.what());
            status = 1;
        }
    }
    if (!finished)
        std::fprintf(stderr, "hexfill: autoplay stopped before %d levels were played\n", options.levels);
    return finished && status == 0 ? 0 : 1;
}

}  // namespace hexfill
