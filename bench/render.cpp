// Drawing cost of a full board screen (BoardScene.h) at 540 x 960: every frame drawn (the cost
// of a frame that animates), and a frame that shows nothing new (the backend only takes its
// fingerprint and draws nothing). The offscreen backend (software renderer) always runs; the sdl
// backend runs when a display is available (e.g. under xvfb-run). Set LETTROVEX_BENCH_SHOT to a
// folder to get a screenshot of each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "BoardScene.h"
#include "app/art/SpriteFactory.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SdlBackends.h"

namespace lv {
namespace {

using bench::BuildBoardScene;

// redraw: every frame is drawn, as while something moves; otherwise the frames are unchanged.
void RunBoard(benchmark::State& state, std::unique_ptr<Backend> backend, const char* shotName,
              bool redraw = true) {
  auto clock = std::make_shared<SteppedClock>();
  EngineOptions o;
  o.clock = clock;
  o.backend = std::move(backend);
  Engine engine(std::move(o));
  std::string error;
  if (!engine.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SpriteLibrary::Instance().Clear();
  art::BuildArt(1.25f);
  SceneManager::Register("Board", BuildBoardScene);
  SceneManager::LoadScene("Board");
  engine.advanceFrames(3, 1.0 / 60);  // warm the text cache and the textures
  auto* drawing = dynamic_cast<SdlDrawingBackend*>(&engine.backend());
  const auto drawn0 = engine.backend().framesDrawn();
  for (auto _ : state) {
    if (redraw && drawing) drawing->invalidate();
    engine.advance(1.0 / 60);
  }
  state.counters["frames_drawn"] = benchmark::Counter(
      static_cast<double>(engine.backend().framesDrawn() - drawn0), benchmark::Counter::kAvgIterations);
  if (const char* dir = std::getenv("LETTROVEX_BENCH_SHOT"))
    engine.screenshot(std::string(dir) + "/" + shotName + ".png", nullptr);
  if (auto* b = dynamic_cast<SdlDrawingBackend*>(&engine.backend())) {
    state.counters["draw_calls"] = b->lastDrawCalls();
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(b->renderer(), &info) == 0) state.SetLabel(info.name);
  }
}

void BM_BoardFrameOffscreen(benchmark::State& state) {
  RunBoard(state, std::make_unique<OffscreenBackend>(540, 960), "board_offscreen");
}
BENCHMARK(BM_BoardFrameOffscreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BoardFrameUnchangedOffscreen(benchmark::State& state) {
  RunBoard(state, std::make_unique<OffscreenBackend>(540, 960), "board_offscreen_unchanged", false);
}
BENCHMARK(BM_BoardFrameUnchangedOffscreen)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BoardFrameSdlWindow(benchmark::State& state) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display");
    for (auto _ : state) {
    }
    return;
  }
  RunBoard(state, std::make_unique<SdlWindowBackend>(540, 960), "board_sdl");
}
BENCHMARK(BM_BoardFrameSdlWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace lv

BENCHMARK_MAIN();
