// Engine: owns the scenes, the clock, the backend, timers and coroutines, and runs the frame
// loop. One Engine exists at a time (Engine::current()); Time, SceneManager, Input and
// Application read it.
//
// One frame (step):
//   1. clock -> Time values           5. FixedUpdate ticks (0..n, paced by scaled time)
//   2. main-thread queue drained       6. Update, then coroutines and named timers, tweens
//   3. pending LoadSceneAsync          7. LateUpdate
//   4. backend events -> input,        8. backend render, EndOfFrame coroutines, present
//      pointer dispatch; pending Start 9. objects destroyed this frame are torn down and freed
//
// Frames on demand (run()): after a frame the loop sleeps until the next one is due, and frames
// never follow closer than targetFrameRate allows. A frame is due at once while something runs
// every frame (a playing tween, a NextFrame / EndOfFrame / Until wait, a behaviour that animates
// by itself, see Behaviour::NeedsEveryFrame, a pending Start, scene load or destroy, a queued
// task), else at the earliest of: a named timer, a Seconds / Realtime wait, the end of a tween's
// delay, the next fixed tick while something uses it, RequestFrame. Input wakes the loop, and
// so does a task posted from another thread: the queue is then run at once, between frames, and
// a frame follows. The drawing backends draw a frame only when what it shows differs from the
// last one drawn.
//
// Tests: Engine e({.clock = std::make_shared<SteppedClock>()}); e.advance(0.1);  // one frame
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Element.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace lv {

class Behaviour;
class Component;
class Element;
class EventSystem;
class Scheduler;
class TweenManager;

struct EngineOptions {
  std::unique_ptr<Backend> backend;  // NullBackend when empty
  std::shared_ptr<Clock> clock;      // RealClock when empty
  Vec2 referenceResolution{480, 800};
  int targetFrameRate = 60;  // used by run() when the backend does not pace frames
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current();

  // --- running
  // Initialises the backend; false with a reason if it cannot start.
  bool start(std::string* error = nullptr);
  void step();
  // With a SteppedClock: advances the clock by dt, then runs one frame.
  void advance(double dt);
  void advanceFrames(int frames, double dt);
  // Runs frames until seconds of clock time have passed (stepped clock, frames of dt).
  void advanceFor(double seconds, double dt);
  // Runs frames on demand until Quit(); returns the exit code. With a SteppedClock, frames
  // follow each other without sleeping. In the browser the page drives the loop (one look per
  // animation frame, a frame run only when one is due or input came): run() hands the loop to
  // the browser and never returns; Quit() ends it and shuts the engine down.
  int run();
  // Seconds of clock time until a frame is due (0: as soon as the frame rate allows; a huge
  // number: nothing is due, only input or another thread's post would wake the loop).
  double secondsUntilNextFrame() const;
  // Main thread: asks for a frame in `seconds` (0: the next one), e.g. for something that changes
  // at a known time without a timer (a blinking caret).
  void RequestFrame(double seconds = 0);
  void Quit(int exitCode = 0);
  bool quitRequested() const { return quitRequested_; }
  // Sends OnApplicationQuit (once) and tears every scene down.
  void shutdown();
  void SendApplicationPause(bool paused);
  // Records the window's focus and tells every behaviour when it changes.
  void SendApplicationFocus(bool focused);
  // Whether the window has the focus (true until the backend says otherwise).
  bool focused() const { return focused_; }

  // --- parts
  Backend& backend() { return *backend_; }
  Clock& clock() { return *time_.clock; }
  SteppedClock* steppedClock();
  CanvasMapping& canvas() { return canvas_; }
  TimeState& time() { return time_; }
  InputState& input() { return input_; }
  EventSystem& events() { return *events_; }
  Scheduler& scheduler() { return *scheduler_; }
  TweenManager& tweens() { return *tweens_; }
  int targetFrameRate = 60;

  // Runs fn every frame after the timers (modules such as the tweens hook in here).
  void addUpdateHook(std::function<void()> fn) { updateHooks_.push_back(std::move(fn)); }

  // Queues an event as if the backend had delivered it; handled at the next frame.
  void inject(InputEvent e) { injected_.push_back(std::move(e)); }
  // Top-level elements back to front: the scene root, then the persistent root (by sortingOrder).
  std::vector<Element*> renderRoots() const;
  bool screenshot(const std::string& path, std::string* error);
  // Rect of an element on the screen: pixels, y-down, x/y = top-left of its bounds.
  Rect screenRect(const Element& e) const;
  Vec2 screenPoint(Vec2 canvasPoint) const { return canvas_.canvasToScreen(canvasPoint); }

  // --- scenes (SceneManager forwards here)
  void registerScene(const std::string& name, SceneBuilder builder);
  bool hasScene(const std::string& name) const { return builders_.count(name) != 0; }
  bool loadScene(const std::string& name);
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
  const std::string& activeSceneName() const { return activeScene_; }
  Element* sceneRoot() const { return sceneRoot_.get(); }
  Element* persistentRoot() const { return persistentRoot_.get(); }
  void dontDestroyOnLoad(Element* e);
  Signal<const std::string&> sceneLoaded;

  // --- internal bookkeeping used by elements and behaviours
  void registerLive(Behaviour* b);
  void unregisterLive(Behaviour* b);
  void queueStart(Behaviour* b);
  void queueDestroy(Element* e);
  void queueDestroy(Component* c);
  void bury(std::unique_ptr<Element> e) { graveyardElements_.push_back(std::move(e)); }
  void bury(std::unique_ptr<Component> c) { graveyardComponents_.push_back(std::move(c)); }
  int buildDepth = 0;
  std::vector<Weak<Element>> deferredSync;

 private:
  void beginTime();
  void sleepUntilNextFrame(double frameStart);
  void browserFrame();  // the browser's loop: one animation frame
  void handleEvents();
  void runStarts();
  void processAsyncLoads();
  void processDestroys();
  void freeGraveyard();
  void compactLive();
  template <class F>
  void forLive(F&& f);

  static Engine* current_;
  TimeState time_;
  CanvasMapping canvas_;
  InputState input_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<EventSystem> events_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<TweenManager> tweens_;
  std::vector<InputEvent> injected_;
  std::vector<std::function<void()>> updateHooks_;

  std::map<std::string, SceneBuilder> builders_;
  std::string activeScene_;
  std::unique_ptr<Element> sceneRoot_;
  std::unique_ptr<Element> persistentRoot_;
  struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;
  };
  std::vector<PendingLoad> pendingLoads_;

  std::vector<Behaviour*> live_;
  bool liveDirty_ = false;
  std::vector<Weak<Behaviour>> startQueue_;
  std::vector<Weak<Element>> destroyElements_;
  std::vector<Weak<Component>> destroyComponents_;
  std::vector<std::unique_ptr<Element>> graveyardElements_;
  std::vector<std::unique_ptr<Component>> graveyardComponents_;

  double requestedAt_ = FrameDemand::kNever;  // clock time of a RequestFrame
  bool focused_ = true;
  bool started_ = false;
  bool quitRequested_ = false;
  bool quitSent_ = false;
  bool shutDown_ = false;
  int exitCode_ = 0;
};

class Application {
 public:
  static void Quit(int exitCode = 0);
  static bool isQuitting();
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  // Whether the window has the keyboard focus; no engine counts as focused.
  static bool isFocused();
  // Brings the window to the front (a notification the player opened, on the desktop).
  static void BringToFront();
};

// The window (or offscreen surface) in pixels, and the canvas fitted into it.
class Screen {
 public:
  static int width();
  static int height();
  static float canvasScale();  // pixels per canvas unit
  static Vec2 canvasSize();    // canvas units (480 wide in portrait)
};

// Internal: keeps behaviours in step with the activity of their elements.
struct Lifecycle {
  static void sync(Element* e);
  static void syncBehaviour(Behaviour* b);
  static void teardown(Element* e);
  static void teardownComponent(Component* c);
};

}  // namespace lv
