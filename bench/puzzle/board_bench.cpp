// The puzzle board, measured headless on a 200-cell board with 30 pieces (see bench_level.h).
//
// CheckMatch: one match search as a drag event makes it. A piece is pressed in the tray and dragged
// by pointer events until its anchor stands just off a free cell; then each iteration is one call
// of TileRegion::CheckMatch on it: the nearest free cell among all 200 (none is covered, the
// costliest case), the cells the piece would cover there, the highlight markers given back to the
// pool and taken again. A second case puts the anchor by a free cell where the piece does not fit.
//
// Load: TileRegion::Load of the whole level into a freshly built board scene (the board layout the
// play scene uses, with a small owner). Manual timing: each iteration builds the scene untimed,
// times Load alone with a steady clock, and tears the scene down untimed. A second case also times
// the frame after Load, where the starts of the new tiles and pieces run.
//
// Drag frame: the real play scene with the level, a piece held over the board. Each iteration
// queues one pointer move, alternating between two places where the piece fits, and steps one
// headless frame: the event system routes the move to the piece's tile, OnDrag moves the piece and
// runs CheckMatch, the markers move. The headless runner draws nothing, so a second case adds
// FrameRenderer::Build of the draw list into a reused list. An idle frame of the same scene (the
// piece held still) is the baseline to read both against.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench_level.h"
#include "framework/audio_players.h"
#include "framework/game_state.h"
#include "platform/engine/drawing/draw_list.h"
#include "platform/engine/drawing/frame_renderer.h"
#include "platform/engine/objects/engine.h"
#include "platform/engine/objects/log.h"
#include "platform/engine/objects/object.h"
#include "platform/engine/objects/scene.h"
#include "platform/headless/headless_runner.h"
#include "platform/store/key_value_store.h"
#include "puzzle/board_assets.h"
#include "puzzle/board_owner.h"
#include "puzzle/piece.h"
#include "puzzle/pooler.h"
#include "puzzle/tile.h"
#include "puzzle/tile_region.h"
#include "scenes/play_scene.h"
#include "scenes/scene_kit.h"
#include "scenes/scene_table.h"

namespace {

using namespace hexfill;
using engine::HeadlessRunner;
using engine::Vec3;

// The move counter writes to the player's store: one in a temporary folder, for the whole run.
class TempStore {
  public:
    TempStore() {
        dir_ = std::filesystem::temp_directory_path() /
               ("hexfill-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir_);
        engine::KeyValueStore::SetCurrent(engine::KeyValueStore::Open((dir_ / "hexfill.db").string()));
    }
    ~TempStore() {
        engine::KeyValueStore::ResetCurrent();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

  private:
    std::filesystem::path dir_;
};

// The store, a quiet log, and the level checked once: false (with the reason given to the
// benchmark) when the level is not what it claims to be.
bool Prepare(benchmark::State& state) {
    static TempStore store;
    static const std::string problem = bench::CheckBenchLevel(bench::TheBenchLevel());
    engine::Log::SetEchoToStderr(false);
    if (problem.empty()) return true;
    state.SkipWithError(("the bench level is not sound: " + problem).c_str());
    return false;
}

// The owner of the bare board scene: an empty placement record and the marker pool on its object.
class BenchOwner : public engine::Component, public BoardOwner {
  public:
    std::shared_ptr<LevelPrefs> prefs = std::make_shared<LevelPrefs>();
    std::shared_ptr<LevelPrefs> levelPrefs() override { return prefs; }
    Pooler* pooler() override { return object()->GetComponent<Pooler>(); }
    void OnComplete(int) override { GameState::canPlay = false; }

  protected:
    void Awake() override { BoardOwner::SetCurrent(this); }
    void OnDestroy() override {
        if (BoardOwner::Current() == this) BoardOwner::SetCurrent(nullptr);
    }
};

// The board layout of the play scene under a stage, with nothing loaded yet.
void OpenBareBoardScene(HeadlessRunner& runner) {
    engine::SceneManager::Register(0, "Board", [] {
        const scenes::Stage stage = scenes::MakeStage("Canvas");
        const scenes::BoardLayout layout = scenes::BuildBoardLayout(stage.root);
        layout.ownerObject->AddComponent<BenchOwner>();
        MakeSoundTemplate().Instantiate(nullptr);
    });
    runner.LoadScene(0);
    GameState::canPlay = true;
}

// The play scene as the game opens it, with the bench level loaded by its controller.
void OpenPlayScene(HeadlessRunner& runner) {
    scenes::SetPlaySceneLevel({bench::TheBenchLevel().level, "Bench"});
    scenes::RegisterScenes();
    runner.LoadScene(scenes::PLAY_SCENE);
    runner.Step(2);
}

size_t CountObjects(const engine::Object& o) {
    size_t n = 1;
    for (const auto& c : o.children()) n += CountObjects(*c);
    return n;
}

size_t CountSceneObjects() {
    size_t n = 0;
    for (const engine::Scene* s : engine::SceneManager::LoadedScenes())
        for (const auto& r : s->roots()) n += CountObjects(*r);
    return n;
}

size_t ActiveMarkers() {
    const BoardAssets* a = BoardAssets::Live();
    const engine::Object* layer = a ? a->highlightsTransform.get() : nullptr;
    size_t n = 0;
    if (layer)
        for (const auto& c : layer->children()) n += c->activeSelf() ? 1 : 0;
    return n;
}

// Anchor cells where the piece's shape lies wholly on the board (fits) or partly off it.
std::vector<GridCoord> Anchors(const TileRegion& board, const Piece& piece, bool fits) {
    std::vector<GridCoord> out;
    for (const TileRegion::Slot& s : board.slots()) {
        bool all = true;
        for (const GridCoord& q : TileRegion::GetMatchPositions(piece, s.position))
            all = all && board.SlotAt(q);
        if (all == fits) out.push_back(s.position);
    }
    return out;
}

// A piece held by the pointer over the board: pressed in the tray, lifted, and dragged.
class HeldPiece {
  public:
    HeldPiece(HeadlessRunner& runner, int id) : runner_(runner) {
        board_ = TileRegion::Live();
        if (!board_ || board_->pieces.size() <= size_t(id)) return;
        piece_ = board_->pieces[size_t(id)].get();
        runner_.PointerDown(runner_.ScreenOfWorld(piece_->tileCenter()->object()->position()));
        runner_.Step(6);  // the lift takes 0.06 s
        if (piece_->status != Piece::Status::Dragging) piece_ = nullptr;
    }

    TileRegion* board() const { return board_; }
    Piece* piece() const { return piece_; }

    // The screen point that puts the piece's anchor at a world point.
    engine::Vec2 PointerFor(Vec3 anchorWorld) const {
        return runner_.ScreenOfWorld(anchorWorld - piece_->beginPosition - piece_->upDelta +
                                     piece_->beginTouchPosition);
    }
    Vec3 WorldOfCell(GridCoord c) const { return board_->SlotAt(c)->object()->position(); }

    // Drags the anchor to a world point, by way of a point far off so the drag threshold is passed.
    void DragAnchorTo(Vec3 world) {
        runner_.PointerMove(PointerFor(world + Vec3(0.5f, 0.5f, 0)));
        runner_.Step();
        runner_.PointerMove(PointerFor(world));
        runner_.Step();
    }

  private:
    HeadlessRunner& runner_;
    TileRegion* board_ = nullptr;
    Piece* piece_ = nullptr;
};

// A little off the cell's centre, well inside the snap distance (0.4).
const Vec3 NEAR_CELL{0.12f, -0.08f, 0};
constexpr int HELD_PIECE = bench::BENCH_PIECES - 1;  // the last one made lies on top in the tray

void BM_CheckMatch(benchmark::State& state) {
    if (!Prepare(state)) return;
    const bool fits = state.range(0) != 0;
    HeadlessRunner runner;
    OpenPlayScene(runner);
    HeldPiece held(runner, HELD_PIECE);
    if (!held.piece()) return state.SkipWithError("the piece could not be picked up");
    const std::vector<GridCoord> anchors = Anchors(*held.board(), *held.piece(), fits);
    if (anchors.empty()) return state.SkipWithError("no anchor cell for this case");
    const GridCoord target = anchors[anchors.size() / 2];
    held.DragAnchorTo(held.WorldOfCell(target) + NEAR_CELL);
    TileRegion& board = *held.board();
    Piece* piece = held.piece();
    bool matched = false;
    for (auto _ : state) {
        matched = board.CheckMatch(piece);
        benchmark::DoNotOptimize(matched);
    }
    if (matched != fits) return state.SkipWithError("CheckMatch did not answer as the case expects");
    if (fits && (piece->matches.size() != piece->tiles.size() || ActiveMarkers() != piece->tiles.size()))
        return state.SkipWithError("the highlights are not the piece's cells");
    state.counters["cells"] = double(board.slots().size());
    state.counters["tiles"] = double(piece->tiles.size());
    state.counters["markers"] = double(ActiveMarkers());
}
BENCHMARK(BM_CheckMatch)->Arg(1)->ArgName("fits")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckMatch)->Arg(0)->ArgName("fits")->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    if (!Prepare(state)) return;
    const bool withFirstFrame = state.range(0) != 0;
    const GameLevel& level = bench::TheBenchLevel().level;
    std::optional<HeadlessRunner> runner;
    size_t cells = 0, pieces = 0, objects = 0;
    for (auto _ : state) {
        runner.emplace();
        OpenBareBoardScene(*runner);
        TileRegion* board = TileRegion::Live();
        if (!board) return state.SkipWithError("the scene has no board");
        const auto start = std::chrono::steady_clock::now();
        board->Load(level);
        if (withFirstFrame) runner->Step();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        cells = board->slots().size();
        pieces = board->pieces.size();
        objects = CountSceneObjects();
        runner.reset();
    }
    if (cells != size_t(bench::BENCH_CELLS) || pieces != size_t(bench::BENCH_PIECES))
        return state.SkipWithError("the level did not load whole");
    state.counters["cells"] = double(cells);
    state.counters["pieces"] = double(pieces);
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_Load)->Arg(0)->ArgName("with_first_frame")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Arg(1)->ArgName("with_first_frame")->UseManualTime()->Unit(benchmark::kMillisecond);

enum class FrameCase { DragMove = 0, DragMoveWithDrawList = 1, Idle = 2 };

void BM_DragFrame(benchmark::State& state) {
    if (!Prepare(state)) return;
    const auto what = FrameCase(state.range(0));
    HeadlessRunner runner;
    OpenPlayScene(runner);
    HeldPiece held(runner, HELD_PIECE);
    if (!held.piece()) return state.SkipWithError("the piece could not be picked up");
    const std::vector<GridCoord> anchors = Anchors(*held.board(), *held.piece(), true);
    if (anchors.size() < 2) return state.SkipWithError("fewer than two places where the piece fits");
    const engine::Vec2 places[2] = {
        held.PointerFor(held.WorldOfCell(anchors[anchors.size() / 3]) + NEAR_CELL),
        held.PointerFor(held.WorldOfCell(anchors[2 * anchors.size() / 3]) + NEAR_CELL)};
    held.DragAnchorTo(held.WorldOfCell(anchors[anchors.size() / 3]) + NEAR_CELL);
    Piece* piece = held.piece();
    engine::DrawList list;
    size_t i = 0;
    for (auto _ : state) {
        if (what != FrameCase::Idle) runner.PointerMove(places[++i % 2]);
        runner.Step();
        if (what == FrameCase::DragMoveWithDrawList) {
            list.Clear();
            runner.engine().renderer().Build(list);
            benchmark::DoNotOptimize(list.commands().data());
        }
    }
    if (piece->status != Piece::Status::Dragging || piece->matches.size() != piece->tiles.size() ||
        ActiveMarkers() != piece->tiles.size())
        return state.SkipWithError("the piece is not held over the board with its highlights");
    state.counters["objects"] = double(CountSceneObjects());
    if (what == FrameCase::DragMoveWithDrawList) state.counters["triangles"] = double(list.triangleCount());
}
BENCHMARK(BM_DragFrame)->Arg(int(FrameCase::DragMove))->ArgName("case")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrame)
    ->Arg(int(FrameCase::DragMoveWithDrawList))
    ->ArgName("case")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrame)->Arg(int(FrameCase::Idle))->ArgName("case")->Unit(benchmark::kMicrosecond);

}  // namespace
