// The window backend on SDL's dummy video driver: events pushed into SDL's queue come out as
// the engine's input events, and frames can be read back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/render/SdlBackends.h"
#include "platform/ui/TextInput.h"
#include "support/Compositor.h"
#include "support/TempDir.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define LV_LEAK_CHECKS 1
#endif
#endif

namespace lv {
namespace {

// A left-button press at (x, y) in window points, and a finger at (x, y) as shares of the window.
SDL_Event MousePress(int x, int y, Uint32 windowID = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.windowID = windowID;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event f{};
  f.type = type;
  f.tfinger.fingerId = id;
  f.tfinger.x = x;
  f.tfinger.y = y;
  return f;
}

struct DummyWindow : ::testing::Test {
  std::unique_ptr<Engine> engine;
  SdlWindowBackend* backend = nullptr;
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    EngineOptions o;
    o.clock = std::make_shared<SteppedClock>();
    auto b = std::make_unique<SdlWindowBackend>(360, 640);
    backend = b.get();
    o.backend = std::move(b);
    engine = std::make_unique<Engine>(std::move(o));
    std::string error;
    if (!engine->start(&error)) GTEST_SKIP() << "no dummy video: " << error;
    std::vector<InputEvent> drain;
    backend->pollEvents(drain);
  }
  void TearDown() override { engine.reset(); }
  std::vector<InputEvent> poll() {
    std::vector<InputEvent> out;
    backend->pollEvents(out);
    return out;
  }
};

TEST_F(DummyWindow, MouseAndFingersBecomePointersInPixels) {
  EXPECT_EQ(backend->screenSize().x, 360);
  SDL_Event e = MousePress(100, 200);
  SDL_PushEvent(&e);
  e.button.which = SDL_TOUCH_MOUSEID;  // a mouse event made from a touch: the finger event counts
  SDL_PushEvent(&e);
  SDL_Event f = Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
  SDL_PushEvent(&f);
  f.type = SDL_FINGERUP;
  SDL_PushEvent(&f);
  const auto ev = poll();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].type, InputEvent::Type::PointerDown);
  EXPECT_EQ(ev[0].pointerId, 0);
  EXPECT_FLOAT_EQ(ev[0].position.x, 100);
  EXPECT_FLOAT_EQ(ev[0].position.y, 200);
  EXPECT_EQ(ev[1].type, InputEvent::Type::PointerDown);
  EXPECT_EQ(ev[1].pointerId, 1) << "the mouse holds pointer 0";
  EXPECT_FLOAT_EQ(ev[1].position.x, 180);
  EXPECT_FLOAT_EQ(ev[1].position.y, 160);
  EXPECT_EQ(ev[2].type, InputEvent::Type::PointerUp);
  EXPECT_EQ(ev[2].pointerId, 1);
}

// A window of 270 x 480 points in a compositor whose output has two pixels per point: the
// drawable, the screen and the canvas have the pixels, and the pointer's positions, which SDL
// gives in points (fingers as fractions of the window), come in those pixels.
TEST(HighDensityWindow, TheScreenAndThePointerAreInTheDrawablesPixels) {
  if (!test::OnPath("weston") || !test::OnPath("Xvfb")) GTEST_SKIP() << "weston or Xvfb is not installed";
#ifdef LV_LEAK_CHECKS
  // The system's GL driver and its Wayland and decoration libraries keep what they allocate
  // until the process ends: what is allocated during this test is not reported as leaked.
  __lsan::ScopedDisabler systemLibraries;
#endif
  test::Compositor compositor(2);
  ASSERT_TRUE(compositor.ready()) << compositor.log();
  for (const auto& [name, value] : compositor.clientEnv()) setenv(name.c_str(), value.c_str(), 1);
  EngineOptions o;
  o.clock = std::make_shared<SteppedClock>();
  auto b = std::make_unique<SdlWindowBackend>(270, 480);
  SdlWindowBackend* backend = b.get();
  o.backend = std::move(b);
  auto engine = std::make_unique<Engine>(std::move(o));
  std::string error;
  ASSERT_TRUE(engine->start(&error)) << error;
  int w = 0, h = 0;
  SDL_GetWindowSize(backend->window(), &w, &h);
  EXPECT_EQ(w, 270);
  EXPECT_EQ(h, 480);
  EXPECT_EQ(backend->screenSize().x, 540);
  EXPECT_EQ(backend->screenSize().y, 960);
  EXPECT_FLOAT_EQ(engine->canvas().screen.x, 540);
  std::vector<InputEvent> drain;
  backend->pollEvents(drain);

  SDL_Event e = MousePress(100, 200, SDL_GetWindowID(backend->window()));
  SDL_PushEvent(&e);
  SDL_Event f = Finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f);
  SDL_PushEvent(&f);
  std::vector<InputEvent> ev;
  backend->pollEvents(ev);
  std::vector<InputEvent> downs;
  for (const InputEvent& i : ev)
    if (i.type == InputEvent::Type::PointerDown) downs.push_back(i);
  ASSERT_EQ(downs.size(), 2u);
  EXPECT_FLOAT_EQ(downs[0].position.x, 200);
  EXPECT_FLOAT_EQ(downs[0].position.y, 400);
  EXPECT_FLOAT_EQ(downs[1].position.x, 135);
  EXPECT_FLOAT_EQ(downs[1].position.y, 480);
  engine.reset();
  unsetenv("SDL_VIDEODRIVER");
}

TEST_F(DummyWindow, KeysTextAndWheel) {
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_AC_BACK;
  k.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&k);
  k.key.keysym.sym = SDLK_ESCAPE;
  k.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  SDL_PushEvent(&k);
  k.key.keysym.sym = SDLK_a;  // letters arrive as text, not keys
  SDL_PushEvent(&k);
  SDL_Event t{};
  t.type = SDL_TEXTEDITING;
  SDL_strlcpy(t.edit.text, "ş", sizeof t.edit.text);
  SDL_PushEvent(&t);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.preciseY = 2;
  w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  SDL_PushEvent(&w);
  auto ev = poll();
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].key, Key::Escape);
  EXPECT_EQ(ev[1].key, Key::Escape);
  EXPECT_EQ(TextInput::composition(), "ş") << "the IME's text in progress";
  EXPECT_EQ(ev[2].type, InputEvent::Type::Wheel);
  EXPECT_FLOAT_EQ(ev[2].wheel.y, -2);
  t.type = SDL_TEXTINPUT;
  SDL_strlcpy(t.text.text, "şü", sizeof t.text.text);
  SDL_PushEvent(&t);
  ev = poll();
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].text, "şü");
  EXPECT_EQ(TextInput::composition(), "") << "committed";
}

TEST_F(DummyWindow, DrawsAndTakesScreenshots) {
  EXPECT_TRUE(backend->draws());
  backend->clearColor = Color(1, 0, 0, 1);
  engine->advance(1.0 / 60);
  const std::string file = (test::TestTmpRoot() / "dummy_window.png").string();
  std::string error;
  ASSERT_TRUE(engine->screenshot(file, &error)) << error;
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 360);
  EXPECT_EQ(s->h, 640);
  Uint8 r = 0, g = 0, b = 0;
  const Uint8* px = static_cast<const Uint8*>(s->pixels) + 320 * s->pitch + 180 * s->format->BytesPerPixel;
  Uint32 v = 0;
  std::memcpy(&v, px, s->format->BytesPerPixel);
  SDL_GetRGB(v, s->format, &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  SDL_FreeSurface(s);
}

TEST_F(DummyWindow, ItsSleepEndsForAPostFromAnotherThreadAndForInput) {
  MainThreadQueue::instance().clear();
  std::thread poster([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RunOnMainThread([] {});
  });
  const auto start = std::chrono::steady_clock::now();
  const bool input = backend->waitEvents(30);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  poster.join();
  EXPECT_FALSE(input);
  EXPECT_TRUE(MainThreadQueue::instance().wakePending());
  EXPECT_LT(waited, 20) << "the post did not end the wait";
  MainThreadQueue::instance().clear();

  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&k);
  EXPECT_TRUE(backend->waitEvents(30)) << "input waits for pollEvents";
  EXPECT_EQ(poll().size(), 1u) << "the next frame reads it";
}

}  // namespace
}  // namespace lv
