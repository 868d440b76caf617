// The drawing backends, on SDL renderers:
//   sdl        a resizable window (9:16 by default, HiDPI aware), accelerated renderer with a
//              software fallback, vsync; mouse and touch drive the pointer; system text input.
//   offscreen  the software renderer on a memory surface: no display at all, draws for real and
//              takes screenshots (headless runs and tests); upright copies of whole pixels and
//              fills are drawn into the surface straight (SoftBlit.h), which is faster.
// Both draw the canvas with SdlRenderContext and save screenshots as PNG (SDL_image). A frame
// is drawn only when its fingerprint (what it would draw) differs from the last one drawn; a
// skipped frame leaves the last picture in place (screenshots read it), and the window is not
// presented again unless the system asks for it (exposed, renderer reset).
//
// RegisterSdlBackends() makes both known to CreateBackend(). The screen size of either can be
// set with SetRequestedWindowSize (the client's --window-size) or LETTROVEX_WINDOW_SIZE=WIDTHxHEIGHT
// (pixels); offscreen defaults to 540 x 960.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Backend.h"

namespace lv {

class SdlDrawingBackend : public Backend {
 public:
  ~SdlDrawingBackend() override;
  bool draws() const override { return renderer_ != nullptr; }
  void render(const std::vector<Element*>& roots) override;
  std::int64_t framesDrawn() const override { return framesDrawn_; }
  // Whether the last render() drew (false: the frame showed nothing new).
  bool drewLastFrame() const { return drewLast_; }
  // The next frame is drawn whatever its fingerprint.
  void invalidate() { invalidated_ = true; }
  bool screenshot(const std::string& path, std::string* error) override;
  SDL_Renderer* renderer() const { return renderer_; }
  // Colour of the bars around a letter-boxed canvas.
  Color clearColor{0.043f, 0.094f, 0.157f, 1};
  int lastDrawCalls() const { return drawCalls_; }

 protected:
  // Reads the pixels of the last frame into a new surface (caller frees), or null.
  virtual SDL_Surface* readFrame();
  // The surface the renderer draws into, when copies may be drawn into it straight, or null.
  virtual SDL_Surface* directTarget() const { return nullptr; }
  void destroyRenderer();
  // False when the frame of these roots is the one drawn last (nothing to draw).
  bool frameChanged(const std::vector<Element*>& roots);
  void draw(const std::vector<Element*>& roots);
  Engine* engine_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  int drawCalls_ = 0;
  std::uint64_t lastFingerprint_ = 0;
  bool invalidated_ = true;
  bool drewLast_ = false;
  std::int64_t framesDrawn_ = 0;
};

class OffscreenBackend : public SdlDrawingBackend {
 public:
  explicit OffscreenBackend(int width = 540, int height = 960);
  ~OffscreenBackend() override;
  std::string name() const override { return "offscreen"; }
  bool init(Engine& engine, std::string* error) override;
  Vec2 screenSize() const override;
  void pollEvents(std::vector<InputEvent>& out) override;
  void present() override {}
  SDL_Surface* surface() const { return surface_; }
  // Changes the surface size (as a window resize would); delivered as a Resize event.
  void resize(int width, int height);
  // Upright whole-pixel copies and fills go straight into the surface (SoftBlit), the rest
  // through the software renderer (on unless turned off: then the renderer draws everything).
  void setDirectDrawing(bool on) {
    direct_ = on;
    invalidate();
  }

 protected:
  SDL_Surface* readFrame() override;
  SDL_Surface* directTarget() const override { return direct_ ? surface_ : nullptr; }

 private:
  bool create(std::string* error);
  int width_, height_;
  bool resized_ = false;
  bool direct_ = true;
  SDL_Surface* surface_ = nullptr;
};

class SdlWindowBackend : public SdlDrawingBackend {
 public:
  // width/height 0: 9:16 fitted to the display.
  explicit SdlWindowBackend(int width = 0, int height = 0);
  ~SdlWindowBackend() override;
  std::string name() const override { return "sdl"; }
  bool init(Engine& engine, std::string* error) override;
  Vec2 screenSize() const override;
  void pollEvents(std::vector<InputEvent>& out) override;
  void render(const std::vector<Element*>& roots) override;
  void present() override;
  bool waitEvents(double seconds) override;
  void raiseWindow() override;
  bool acceleratedRenderer() const { return accelerated_; }
  SDL_Window* window() const { return window_; }

 protected:
  SDL_Surface* readFrame() override;

 private:
  bool ensureFrameTexture();
  Vec2 toPixels(float x, float y) const;  // window points -> renderer pixels
  int pointerIdFor(SDL_FingerID finger, bool create);
  int width_, height_;
  SDL_Window* window_ = nullptr;
  SDL_Texture* frame_ = nullptr;  // the canvas is drawn here, so screenshots read a whole frame
  int frameW_ = 0, frameH_ = 0;
  bool accelerated_ = false;
  bool videoInit_ = false;
  bool presentDue_ = true;  // the window lost its picture (exposed) or a new frame was drawn
  std::map<SDL_FingerID, int> fingers_;
  bool mouseDown_ = false;
};

// True when SDL's video starts with a driver that shows windows (not "dummy" or "offscreen")
// and a display: what decides between a window and running headless, on every system SDL
// supports. `driver` gets the driver's name, or SDL's reason when none starts.
bool WindowsAvailable(std::string* driver = nullptr);

// Registers "sdl" and "offscreen" with the engine's backend registry.
void RegisterSdlBackends();
// WIDTHxHEIGHT from LETTROVEX_WINDOW_SIZE, or false.
bool WindowSizeFromEnvironment(int* width, int* height);
// The size the backends made from now on take (the client's --window-size), before the
// environment's; 0 x 0 forgets it.
void SetRequestedWindowSize(int width, int height);

}  // namespace lv
