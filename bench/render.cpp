// Drawing cost of a full board screen (BoardScene.h) at 540 x 960 and at a large phone's
// 1440 x 3200 (art at that density, every text fitted in its pixels): every frame drawn (the cost
// of a frame that animates), and a frame that shows nothing new (the backend only takes its
// fingerprint and draws nothing); and of a recycling picture strip of 1,000 entries scrolled in
// every frame (recycling, captions and pictures included). The offscreen backend (software
// renderer, with upright copies drawn straight into its surface; once more with the renderer
// drawing everything, to compare) always runs; the sdl backend runs when a display is
// available (e.g. under xvfb-run).
// Set LETTROVEX_BENCH_SHOT to a folder to get a screenshot of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "BoardScene.h"
#include "app/art/SpriteFactory.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SdlBackends.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutKit.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerOptimizedScroller.h"

namespace lv {
namespace {

using bench::BuildBoardScene;

// redraw: every frame is drawn, as while something moves; otherwise the frames are unchanged.
void RunBoard(benchmark::State& state, std::unique_ptr<Backend> backend, const char* shotName,
              bool redraw = true) {
  const float screenWidth = backend ? backend->screenSize().x : 0;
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
  // The art's density as the client picks it (quarter steps of the canvas scale).
  const float scale = engine.canvas().scale > 0 ? engine.canvas().scale : screenWidth / 480;
  art::BuildArt(std::clamp(std::ceil(scale * 4) / 4, 1.f, 4.f));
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

// The strip's entries: 1,000 captions and pictures from a pool of 16, handed over at once as the
// picture cache does for pictures it holds.
struct StripEntries : PanelHandlerOptimizedScrollerDelegate {
  std::vector<SpritePtr> pool;
  StripEntries() {
    for (int i = 0; i < 16; ++i) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_FillRect(s, nullptr, 0xff000000u | (0x1f3a5fu * static_cast<Uint32>(i + 1)));
      pool.push_back(std::make_shared<Sprite>("photo" + std::to_string(i), s));
    }
  }
  int32_t totalImageCount(PanelHandlerOptimizedScroller*) override { return 1000; }
  std::string getImagePathForIndex(PanelHandlerOptimizedScroller*, int32_t i) override {
    return std::to_string(i % 16);
  }
  std::string getTextForIndex(PanelHandlerOptimizedScroller*, int32_t i) override {
    return "Page " + std::to_string(i + 1);
  }
  std::function<void()> getTapCallback(PanelHandlerOptimizedScroller*, int32_t) override { return {}; }
};

void BM_StripScrollOffscreen(benchmark::State& state) {
  auto clock = std::make_shared<SteppedClock>();
  EngineOptions o;
  o.clock = clock;
  o.backend = std::make_unique<OffscreenBackend>(540, 960);
  Engine engine(std::move(o));
  std::string error;
  if (!engine.start(&error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SpriteLibrary::Instance().Clear();
  art::BuildArt(1.25f);
  static StripEntries entries;
  PanelHandlerOptimizedScroller* strip = nullptr;
  SceneManager::Register("Strip", [&strip](Element& root) {
    root.AddChild("Background")->stretch().add<Image>()->setSprite("background");
    strip = BuildOptimizedScroller(root, "Strip", kit::Center({0, 0}, {480, 200}), {150, 190});
  });
  SceneManager::LoadScene("Strip");
  strip->dg = &entries;
  strip->fetchPicture = [](const std::string& url, PanelHandlerOptimizedScroller::PictureCallback cb) {
    cb(entries.pool[static_cast<size_t>(std::stoi(url))]);
  };
  engine.advanceFrames(2, 1.0 / 60);
  strip->OpenZoomedPhotoPanel(0);
  engine.advanceFrames(3, 1.0 / 60);
  const float end = -150.0f * 995;
  for (auto _ : state) {
    // A fling: 37 units a frame (about 2,200 a second), back to the start at the end.
    float x = strip->panel->rt.anchoredPosition.x - 37;
    strip->panel->rt.anchoredPosition.x = x < end ? 0 : x;
    engine.advance(1.0 / 60);
  }
  state.counters["items"] = static_cast<double>(strip->panel->childCount());
  if (const char* dir = std::getenv("LETTROVEX_BENCH_SHOT"))
    engine.screenshot(std::string(dir) + "/strip_offscreen.png", nullptr);
}
BENCHMARK(BM_StripScrollOffscreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BoardFrameOffscreen(benchmark::State& state) {
  RunBoard(state, std::make_unique<OffscreenBackend>(540, 960), "board_offscreen");
}
BENCHMARK(BM_BoardFrameOffscreen)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BoardFrameOffscreen1440x3200(benchmark::State& state) {
  RunBoard(state, std::make_unique<OffscreenBackend>(1440, 3200), "board_offscreen_1440x3200");
}
BENCHMARK(BM_BoardFrameOffscreen1440x3200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The same frame with every copy drawn by SDL's software renderer (no SoftBlit), to compare.
void BM_BoardFrameOffscreen1440x3200Renderer(benchmark::State& state) {
  auto backend = std::make_unique<OffscreenBackend>(1440, 3200);
  backend->setDirectDrawing(false);
  RunBoard(state, std::move(backend), "board_offscreen_1440x3200_renderer");
}
BENCHMARK(BM_BoardFrameOffscreen1440x3200Renderer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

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
