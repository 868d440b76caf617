// Backend: what the frame loop needs from the platform. Each frame the engine calls
// pollEvents (input and app events), then, after the game's updates, render (draw the
// top-level elements, see Render.h), end-of-frame work, and present. `null` draws nothing;
// `sdl` and `offscreen` (presentation layer) draw with SDL.
//
// New backends are registered by name with RegisterBackend so main() can pick one from the
// command line without knowing the implementation.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace lv {

class Element;
class Engine;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string name() const = 0;
  // Called once the engine exists; false (with a reason) makes Engine::start fail.
  virtual bool init(Engine& engine, std::string* error) {
    (void)engine;
    (void)error;
    return true;
  }
  // Screen size in pixels (the canvas is fitted into it).
  virtual Vec2 screenSize() const = 0;
  // Appends the events that arrived since the last call.
  virtual void pollEvents(std::vector<InputEvent>& out) = 0;
  // Draws the given top-level elements back to front.
  virtual void render(const std::vector<Element*>& roots) = 0;
  virtual void present() = 0;
  virtual bool draws() const { return false; }
  // Writes the last rendered frame as PNG. Backends that do not draw refuse.
  virtual bool screenshot(const std::string& path, std::string* error) {
    (void)path;
    if (error) *error = "backend " + name() + " does not draw";
    return false;
  }
  // True when the backend paces frames itself (vsync); otherwise the engine sleeps to its
  // target frame rate when running on the real clock.
  virtual bool pacesFrames() const { return false; }
  // Sleeps until input arrives, another thread posts to the main thread (MainThreadQueue), or
  // `seconds` pass; true when input is waiting for pollEvents. The default sleeps on the queue.
  virtual bool waitEvents(double seconds);
  // Frames drawn so far (a backend that draws skips frames that show nothing new).
  virtual std::int64_t framesDrawn() const { return 0; }
  // Brings the window in front of the others and gives it the focus (a window backend).
  virtual void raiseWindow() {}
};

// Draws nothing; the screen is the reference canvas size.
class NullBackend : public Backend {
 public:
  explicit NullBackend(Vec2 screen = {480, 800}) : screen_(screen) {}
  std::string name() const override { return "null"; }
  Vec2 screenSize() const override { return screen_; }
  void setScreenSize(Vec2 s) { screen_ = s; }
  void pollEvents(std::vector<InputEvent>&) override {}
  void render(const std::vector<Element*>&) override { ++framesRendered; }
  void present() override {}
  std::int64_t framesDrawn() const override { return framesRendered; }
  int framesRendered = 0;

 private:
  Vec2 screen_;
};

using BackendFactory = std::function<std::unique_ptr<Backend>()>;
void RegisterBackend(const std::string& name, BackendFactory factory);
// nullptr if no backend of that name is registered ("null" always is).
std::unique_ptr<Backend> CreateBackend(const std::string& name);

}  // namespace lv
