#include "platform/render/SdlBackends.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/render/SdlRenderContext.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextInput.h"

#ifdef __EMSCRIPTEN__
#include "platform/render/PageKeyboard.h"
#endif

namespace lv {

namespace {

Key MapKey(SDL_Keycode k, SDL_Scancode sc) {
  if (sc == SDL_SCANCODE_AC_BACK) return Key::Escape;
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_SPACE:
      return Key::Space;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_PAGEUP:
      return Key::PageUp;
    case SDLK_PAGEDOWN:
      return Key::PageDown;
    default:
      break;
  }
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
  return Key::Unknown;
}

// The event that wakes the window backend's sleep when another thread posts to the main thread.
std::atomic<Uint32> gWakeEvent{0};

void PushWake() {
  SDL_Event e{};
  e.type = gWakeEvent.load();
  if (e.type != 0) SDL_PushEvent(&e);
}

void SetError(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + SDL_GetError();
}

// A write-only stream into memory: the picture is encoded first and then written with every
// step checked, because the image library does not report a failed write (a full disk,
// /dev/full) as a failure.
SDL_RWops* MemoryWriter(std::string* out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = out;
  rw->hidden.unknown.data2 = nullptr;  // write position
  rw->size = [](SDL_RWops* c) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(c->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    auto* buf = static_cast<std::string*>(c->hidden.unknown.data1);
    const auto at = reinterpret_cast<std::uintptr_t>(c->hidden.unknown.data2);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(at)
                                          : static_cast<Sint64>(buf->size());
    const Sint64 to = base + offset;
    if (to < 0) return SDL_SetError("seek before the start");
    c->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(to));
    return to;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* data, size_t size, size_t n) -> size_t {
    auto* buf = static_cast<std::string*>(c->hidden.unknown.data1);
    const auto at = static_cast<size_t>(reinterpret_cast<std::uintptr_t>(c->hidden.unknown.data2));
    const size_t bytes = size * n;
    if (buf->size() < at + bytes) buf->resize(at + bytes);
    std::memcpy(buf->data() + at, data, bytes);
    c->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(at + bytes));
    return n;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

bool WriteWhole(const std::string& path, const std::string& bytes, std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) *error = "cannot write " + path + ": " + what;
    return false;
  };
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(std::strerror(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string why = n < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd);
      return fail(why);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) return fail(std::strerror(errno));
  return true;
}

bool SaveSurface(SDL_Surface* s, const std::string& path, std::string* error) {
  if (!s) {
    SetError(error, "cannot read the frame");
    return false;
  }
  std::string png;
  SDL_RWops* rw = MemoryWriter(&png);
  const bool encoded = rw && IMG_SavePNG_RW(s, rw, 1) == 0 && !png.empty();
  SDL_FreeSurface(s);
  if (!encoded) {
    SetError(error, "cannot encode the frame");
    return false;
  }
  return WriteWhole(path, png, error);
}

}  // namespace

bool WindowSizeFromEnvironment(int* w, int* h) {
  const char* v = std::getenv("LETTROVEX_WINDOW_SIZE");
  int a = 0, b = 0;
  if (!v || std::sscanf(v, "%dx%d", &a, &b) != 2 || a < 16 || b < 16 || a > 8192 || b > 8192) return false;
  *w = a;
  *h = b;
  return true;
}

// ---- shared drawing -----------------------------------------------------------------------------

SdlDrawingBackend::~SdlDrawingBackend() { destroyRenderer(); }

void SdlDrawingBackend::destroyRenderer() {
  if (renderer_) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    Sprite::RendererDestroyed();
  }
}

bool SdlDrawingBackend::frameChanged(const std::vector<Element*>& roots) {
  if (!renderer_ || !engine_) return false;
  const CanvasMapping& c = engine_->canvas();
  FrameFingerprint f;
  f.add(clearColor);
  f.add(c.screen), f.add(c.offset), f.add(c.canvasSize), f.add(c.scale);
  {
    SdlRenderContext probe(renderer_, c, &f);
    probe.pushClip({c.offset.x, c.offset.y, c.canvasSize.x * c.scale, c.canvasSize.y * c.scale});
    for (Element* root : roots)
      if (root) RenderTree(*root, probe);
    probe.popClip();
  }
  drewLast_ = invalidated_ || f.value() != lastFingerprint_;
  lastFingerprint_ = f.value();
  invalidated_ = false;
  return drewLast_;
}

void SdlDrawingBackend::render(const std::vector<Element*>& roots) {
  if (frameChanged(roots)) draw(roots);
}

void SdlDrawingBackend::draw(const std::vector<Element*>& roots) {
  if (!renderer_ || !engine_) return;
  ++framesDrawn_;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(clearColor.r * 255),
                         static_cast<Uint8>(clearColor.g * 255), static_cast<Uint8>(clearColor.b * 255), 255);
  SDL_RenderClear(renderer_);
  SdlRenderContext ctx(renderer_, engine_->canvas(), nullptr, directTarget());
  // The canvas area clips everything: nothing spills into the letter-box bars.
  const CanvasMapping& c = engine_->canvas();
  ctx.pushClip({c.offset.x, c.offset.y, c.canvasSize.x * c.scale, c.canvasSize.y * c.scale});
  for (Element* root : roots)
    if (root) RenderTree(*root, ctx);
  ctx.popClip();
  drawCalls_ = ctx.drawCalls;
}

SDL_Surface* SdlDrawingBackend::readFrame() { return nullptr; }

bool SdlDrawingBackend::screenshot(const std::string& path, std::string* error) {
  if (!renderer_) {
    if (error) *error = "backend " + name() + " has no renderer";
    return false;
  }
  return SaveSurface(readFrame(), path, error);
}

// ---- offscreen ------------------------------------------------------------------------------------

OffscreenBackend::OffscreenBackend(int width, int height)
    : width_(std::max(16, width)), height_(std::max(16, height)) {}

OffscreenBackend::~OffscreenBackend() {
  destroyRenderer();
  if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenBackend::create(std::string* error) {
  destroyRenderer();
  if (surface_) SDL_FreeSurface(surface_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    SetError(error, "cannot create the offscreen surface");
    return false;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  invalidated_ = true;
  if (!renderer_) {
    SetError(error, "cannot create the software renderer");
    return false;
  }
  return true;
}

bool OffscreenBackend::init(Engine& engine, std::string* error) {
  engine_ = &engine;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  return create(error);
}

Vec2 OffscreenBackend::screenSize() const {
  return {static_cast<float>(width_), static_cast<float>(height_)};
}

void OffscreenBackend::resize(int width, int height) {
  width_ = std::max(16, width);
  height_ = std::max(16, height);
  create(nullptr);
  resized_ = true;
}

void OffscreenBackend::pollEvents(std::vector<InputEvent>& out) {
  if (resized_) {
    InputEvent e;
    e.type = InputEvent::Type::Resize;
    e.size = screenSize();
    out.push_back(e);
    resized_ = false;
  }
}

SDL_Surface* OffscreenBackend::readFrame() {
  if (!surface_) return nullptr;
  return SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
}

// ---- window ---------------------------------------------------------------------------------------

SdlWindowBackend::SdlWindowBackend(int width, int height) : width_(width), height_(height) {}

SdlWindowBackend::~SdlWindowBackend() {
  MainThreadQueue::instance().setWaker(nullptr);
  TextInput::Install({});
  if (frame_) SDL_DestroyTexture(frame_);
  destroyRenderer();
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindowBackend::init(Engine& engine, std::string* error) {
  engine_ = &engine;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as finger events only
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    SetError(error, "cannot start video");
    return false;
  }
  videoInit_ = true;
  if (gWakeEvent.load() == 0) {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != static_cast<Uint32>(-1)) gWakeEvent = type;
  }
  MainThreadQueue::instance().setWaker(&PushWake);
  int w = width_, h = height_;
  if (w <= 0 || h <= 0) {
    SDL_Rect usable{0, 0, 1280, 1024};
    SDL_GetDisplayUsableBounds(0, &usable);
    h = std::min(960, static_cast<int>(usable.h * 0.9));
    w = h * 9 / 16;
  }
  window_ = SDL_CreateWindow("Lettrovex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    SetError(error, "cannot open a window");
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 240, 400);
  renderer_ = SDL_CreateRenderer(
      window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  accelerated_ = renderer_ != nullptr;
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    SetError(error, "cannot create a renderer");
    return false;
  }
  SDL_StopTextInput();  // only while an input field has the focus
  SDL_Window* win = window_;
  SdlWindowBackend* self = this;
  // In the browser the page's input element takes the typing instead: a phone shows its
  // keyboard only for a focused input element.
#ifdef __EMSCRIPTEN__
  auto start = [] { ShowPageKeyboard(true); };
  auto stop = [] { ShowPageKeyboard(false); };
#else
  auto start = [] { SDL_StartTextInput(); };
  auto stop = [] { SDL_StopTextInput(); };
#endif
  TextInput::Install({start, stop, [win, self](const Rect& px) {
                        int ww = 1, wh = 1, ow = 1, oh = 1;
                        SDL_GetWindowSize(win, &ww, &wh);
                        SDL_GetRendererOutputSize(self->renderer(), &ow, &oh);
                        const float k = ww > 0 ? static_cast<float>(ww) / ow : 1.f;
                        SDL_Rect r{static_cast<int>(px.x * k), static_cast<int>(px.y * k),
                                   static_cast<int>(px.w * k), static_cast<int>(px.h * k)};
                        SDL_SetTextInputRect(&r);
                      }});
  return true;
}

Vec2 SdlWindowBackend::screenSize() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindowBackend::toPixels(float x, float y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vec2 px = screenSize();
  return {x * px.x / std::max(1, ww), y * px.y / std::max(1, wh)};
}

int SdlWindowBackend::pointerIdFor(SDL_FingerID finger, bool create) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The first finger (with no mouse button held) is pointer 0, like the mouse.
  int id = 0;
  auto used = [&](int k) {
    if (k == 0 && mouseDown_) return true;
    for (auto& [f, i] : fingers_)
      if (i == k) return true;
    return false;
  };
  while (used(id)) ++id;
  fingers_[finger] = id;
  return id;
}

void SdlWindowBackend::pollEvents(std::vector<InputEvent>& out) {
  SDL_Event ev;
  const Vec2 px = screenSize();
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        out.push_back(InputEvent{InputEvent::Type::Quit});
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        out.push_back(InputEvent{InputEvent::Type::Pause});
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        out.push_back(InputEvent{InputEvent::Type::Resume});
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        invalidate();
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) presentDue_ = true;
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          InputEvent e;
          e.type = InputEvent::Type::Resize;
          e.size = screenSize();
          out.push_back(e);
        } else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          out.push_back(InputEvent{InputEvent::Type::Pause});
        } else if (ev.window.event == SDL_WINDOWEVENT_RESTORED) {
          out.push_back(InputEvent{InputEvent::Type::Resume});
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          out.push_back(InputEvent{InputEvent::Type::FocusGained});
        } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          if (mouseDown_ || !fingers_.empty()) {
            out.push_back(InputEvent::Pointer(InputEvent::Type::PointerCancel, {}, 0));
            mouseDown_ = false;
            fingers_.clear();
          }
          out.push_back(InputEvent{InputEvent::Type::FocusLost});
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
        mouseDown_ = ev.type == SDL_MOUSEBUTTONDOWN;
        out.push_back(InputEvent::Pointer(
            mouseDown_ ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
            toPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)), 0));
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        out.push_back(InputEvent::Pointer(
            InputEvent::Type::PointerMove,
            toPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)), 0));
        break;
      case SDL_MOUSEWHEEL: {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
        InputEvent e;
        e.type = InputEvent::Type::Wheel;
        const float k = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        e.wheel = {ev.wheel.preciseX * k, ev.wheel.preciseY * k};
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        e.position = toPixels(static_cast<float>(mx), static_cast<float>(my));
        out.push_back(e);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const int id = pointerIdFor(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
        if (id < 0) break;
        const Vec2 pos{ev.tfinger.x * px.x, ev.tfinger.y * px.y};
        const auto type = ev.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                          : ev.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                    : InputEvent::Type::PointerMove;
        out.push_back(InputEvent::Pointer(type, pos, id));
        if (ev.type == SDL_FINGERUP) fingers_.erase(ev.tfinger.fingerId);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const Key k = MapKey(ev.key.keysym.sym, ev.key.keysym.scancode);
        if (k == Key::Unknown) break;
        InputEvent e = InputEvent::KeyEvent(
            ev.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, k);
        e.repeat = ev.key.repeat != 0;
        out.push_back(e);
        break;
      }
      case SDL_TEXTINPUT: {
        InputEvent e;
        e.type = InputEvent::Type::Text;
        e.text = ev.text.text;
        TextInput::SetComposition({});
        out.push_back(e);
        break;
      }
      case SDL_TEXTEDITING:
        TextInput::SetComposition(ev.edit.text);
        break;
      default:
        break;
    }
  }
#ifdef __EMSCRIPTEN__
  PageKeyboardFeed().drain(out);
#endif
}

bool SdlWindowBackend::ensureFrameTexture() {
  const Vec2 s = screenSize();
  const int w = static_cast<int>(s.x), h = static_cast<int>(s.y);
  if (frame_ && w == frameW_ && h == frameH_) return true;
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(1, w),
                             std::max(1, h));
  invalidate();  // a new texture holds no picture yet
  frameW_ = w;
  frameH_ = h;
  return frame_ != nullptr;
}

void SdlWindowBackend::render(const std::vector<Element*>& roots) {
  if (!renderer_) return;
  // Without a frame texture the window is drawn directly, and a presented window's buffer
  // cannot be shown again: every frame is drawn then.
  const bool target = ensureFrameTexture();
  if (!target) invalidate();
  if (!frameChanged(roots)) return;
  if (target) SDL_SetRenderTarget(renderer_, frame_);
  draw(roots);
  SDL_SetRenderTarget(renderer_, nullptr);
  presentDue_ = true;
}

void SdlWindowBackend::present() {
  if (!renderer_ || !presentDue_) return;
  presentDue_ = false;
  if (frame_) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  }
  SDL_RenderPresent(renderer_);
}

bool SdlWindowBackend::waitEvents(double seconds) {
#ifdef __EMSCRIPTEN__
  if (!PageKeyboardFeed().empty()) return true;  // the page's typing, a frame at a time
#endif
  MainThreadQueue& queue = MainThreadQueue::instance();
  if (queue.wakePending()) return false;
  const Uint32 flags = window_ ? SDL_GetWindowFlags(window_) : 0;
  if (!window_ || (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0) {
    // With no window shown SDL would look for events every millisecond; sleep on the queue
    // instead and look at the system's events ten times a second.
    queue.waitFor(std::min(seconds, 0.1));
    SDL_PumpEvents();
  } else {
    // A post from another thread pushes the wake event (PushWake), which ends this wait.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000)));
  }
  if (gWakeEvent.load() != 0) SDL_FlushEvent(gWakeEvent.load());
#if SDL_VERSION_ATLEAST(2, 0, 22)
  // SDL_PollEvent stops at the end-of-poll mark its last call left in the queue; events that
  // arrived behind it would wait one more frame.
  SDL_FlushEvent(SDL_POLLSENTINEL);
#endif
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

void SdlWindowBackend::raiseWindow() {
  if (!window_) return;
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

SDL_Surface* SdlWindowBackend::readFrame() {
  if (!renderer_ || !frame_) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, frameW_, frameH_, 24, SDL_PIXELFORMAT_RGB24);
  if (!s) return nullptr;
  SDL_SetRenderTarget(renderer_, frame_);
  const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, s->pixels, s->pitch);
  SDL_SetRenderTarget(renderer_, nullptr);
  if (rc != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

bool WindowsAvailable(std::string* driver) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (driver) *driver = SDL_GetError();
    return false;
  }
  const char* name = SDL_GetCurrentVideoDriver();
  const std::string current = name ? name : "";
  const bool shows =
      !current.empty() && current != "dummy" && current != "offscreen" && SDL_GetNumVideoDisplays() > 0;
  if (driver) *driver = current;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shows;
}

namespace {
int gRequestedWidth = 0, gRequestedHeight = 0;

void RequestedWindowSize(int* w, int* h) {
  if (gRequestedWidth > 0 && gRequestedHeight > 0) {
    *w = gRequestedWidth;
    *h = gRequestedHeight;
    return;
  }
  WindowSizeFromEnvironment(w, h);
}
}  // namespace

void SetRequestedWindowSize(int width, int height) {
  gRequestedWidth = width;
  gRequestedHeight = height;
}

void RegisterSdlBackends() {
  RegisterBackend("offscreen", [] {
    int w = 540, h = 960;
    RequestedWindowSize(&w, &h);
    return std::unique_ptr<Backend>(new OffscreenBackend(w, h));
  });
  RegisterBackend("sdl", [] {
    int w = 0, h = 0;
    RequestedWindowSize(&w, &h);
    return std::unique_ptr<Backend>(new SdlWindowBackend(w, h));
  });
}

}  // namespace lv
