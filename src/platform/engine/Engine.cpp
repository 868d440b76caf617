#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#endif

#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Element.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Tween.h"

namespace lv {

Engine* Engine::current_ = nullptr;

namespace {
constexpr double kEps = 1e-9;

#ifdef __EMSCRIPTEN__
// The browser's loop at rest: no animation frames are asked for (they cost the browser even
// when nothing is drawn) until the next frame is due, input arrives (the page calls
// lettrovex_wake, on every event SDL turns into one of its own), or a post comes (the queue's
// waker); every kBrowserIdleLook it looks anyway, a net for an event nobody passed on.
constexpr double kBrowserRestAfter = 0.05;
constexpr double kBrowserIdleLook = 5.0;
long gBrowserRestTimer = 0;  // while the loop rests

void BrowserResume() {
  if (!gBrowserRestTimer) return;
  emscripten_clear_timeout(gBrowserRestTimer);
  gBrowserRestTimer = 0;
  emscripten_resume_main_loop();
}

// The page has no other threads: every post comes from the main thread's own callbacks.
void BrowserWake() { BrowserResume(); }
#endif

void makeRoot(Element& root) {
  root.rt.anchorMin = {0, 0};
  root.rt.anchorMax = {1, 1};
  root.rt.sizeDelta = {0, 0};
  root.rt.anchoredPosition = {0, 0};
  root.rt.pivot = {0.5f, 0.5f};
}
}  // namespace

// --- lifecycle -------------------------------------------------------------------------------

void Lifecycle::syncBehaviour(Behaviour* b) {
  Engine* eng = Engine::current();
  if (!eng || b->destroyed_ || !b->alive() || !b->element()) return;
  if (eng->buildDepth > 0) {
    eng->deferredSync.push_back(b->element());
    return;
  }
  Element* e = b->element();
  if (e->activeInHierarchy() && !b->awoken_) {
    b->awoken_ = true;
    b->Awake();
    if (b->destroyed_ || !b->alive()) return;
  }
  const bool act = e->activeInHierarchy();
  const bool want = act && b->enabled_ && b->awoken_;
  if (want && !b->onEnabled_) {
    b->onEnabled_ = true;
    eng->registerLive(b);
    b->OnEnable();
    if (!b->started_ && b->onEnabled_) eng->queueStart(b);
  } else if (!want && b->onEnabled_) {
    b->onEnabled_ = false;
    eng->unregisterLive(b);
    b->OnDisable();
  }
  if (!act) b->StopAllCoroutines();
}

void Lifecycle::sync(Element* e) {
  Engine* eng = Engine::current();
  if (!eng) return;
  if (eng->buildDepth > 0) {
    eng->deferredSync.push_back(e);
    return;
  }
  Weak<Element> guard(e);
  // By index: a callback may add components or children.
  for (std::size_t i = 0; guard && i < e->components_.size(); ++i)
    if (auto* b = dynamic_cast<Behaviour*>(e->components_[i].get())) syncBehaviour(b);
  for (std::size_t i = 0; guard && i < e->children_.size(); ++i) sync(e->children_[i].get());
}

void Lifecycle::teardown(Element* root) {
  if (root->torndown_) return;
  Engine* eng = Engine::current();
  root->visit([](Element& x) {
    x.destroying_ = true;
    return true;
  });
  std::vector<Behaviour*> all;
  root->visit([&](Element& x) {
    for (auto& c : x.components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) all.push_back(b);
    return true;
  });
  for (Behaviour* b : all) {
    if (!b->onEnabled_) continue;
    b->onEnabled_ = false;
    if (eng) eng->unregisterLive(b);
    b->OnDisable();
  }
  for (Behaviour* b : all) {
    if (b->destroyed_) continue;
    b->destroyed_ = true;
    b->StopAllCoroutines();
    if (eng) eng->scheduler().cancelTimers(b, nullptr);
    if (b->awoken_) b->OnDestroy();
  }
  // Anything OnDisable/OnDestroy added under the subtree goes with it.
  root->visit([](Element& x) {
    x.destroying_ = true;
    x.torndown_ = true;
    for (auto& c : x.components_) {
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
        b->destroyed_ = true;
        b->StopAllCoroutines();
        if (Engine* en = Engine::current()) {
          en->scheduler().cancelTimers(b, nullptr);
          en->unregisterLive(b);
        }
      }
      c->markDead();
    }
    x.markDead();
    return true;
  });
}

void Lifecycle::teardownComponent(Component* c) {
  Engine* eng = Engine::current();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    if (b->onEnabled_) {
      b->onEnabled_ = false;
      if (eng) eng->unregisterLive(b);
      b->OnDisable();
    }
    if (!b->destroyed_) {
      b->destroyed_ = true;
      b->StopAllCoroutines();
      if (eng) eng->scheduler().cancelTimers(b, nullptr);
      if (b->awoken_) b->OnDestroy();
    }
  }
  c->markDead();
}

// --- build scopes and prefabs ------------------------------------------------------------------

BuildScope::BuildScope() {
  if (Engine* eng = Engine::current()) ++eng->buildDepth;
}

BuildScope::~BuildScope() {
  Engine* eng = Engine::current();
  if (!eng || eng->buildDepth == 0) return;
  if (--eng->buildDepth > 0) return;
  auto pending = std::move(eng->deferredSync);
  eng->deferredSync.clear();
  for (auto& w : pending)
    if (Element* e = w.get()) Lifecycle::sync(e);
}

Element* Instantiate(const Prefab& build, Element& parent, std::string name) {
  Element* e = parent.AddChild(std::move(name));
  BuildScope scope;
  if (build) build(*e);
  Lifecycle::sync(e);
  return e;
}

// --- engine --------------------------------------------------------------------------------

Engine::Engine(EngineOptions options)
    : targetFrameRate(options.targetFrameRate), backend_(std::move(options.backend)) {
  if (current_) EngineLog("a second Engine replaces the current one");
  current_ = this;
  if (!backend_) backend_ = std::make_unique<NullBackend>(options.referenceResolution);
  time_.clock = options.clock ? options.clock : std::make_shared<RealClock>();
  time_.startReal = time_.frameStartReal = time_.clock->now();
  canvas_.reference = options.referenceResolution;
  canvas_.setScreenSize(backend_->screenSize());
  events_ = std::make_unique<EventSystem>(*this);
  scheduler_ = std::make_unique<Scheduler>();
  tweens_ = std::make_unique<TweenManager>();
  persistentRoot_ = std::make_unique<Element>("DontDestroyOnLoad");
  makeRoot(*persistentRoot_);
  sceneRoot_ = std::make_unique<Element>("");
  makeRoot(*sceneRoot_);
}

Engine::~Engine() {
  current_ = this;
  shutdown();
  scheduler_->clear();
  tweens_->clear();
  MainThreadQueue::instance().clear();
  current_ = nullptr;
}

Engine* Engine::current() { return current_; }

bool Engine::start(std::string* error) {
  if (started_) return true;
  std::string err;
  if (!backend_->init(*this, &err)) {
    if (error) *error = err.empty() ? "backend " + backend_->name() + " failed to start" : err;
    return false;
  }
  canvas_.setScreenSize(backend_->screenSize());
  started_ = true;
  return true;
}

SteppedClock* Engine::steppedClock() { return dynamic_cast<SteppedClock*>(time_.clock.get()); }

void Engine::advance(double dt) {
  if (auto* c = steppedClock()) c->advance(dt);
  step();
}

void Engine::advanceFrames(int frames, double dt) {
  for (int i = 0; i < frames; ++i) advance(dt);
}

void Engine::advanceFor(double seconds, double dt) {
  const double end = time_.clock->now() + seconds - kEps;
  do {
    advance(dt);
  } while (time_.clock->now() < end && steppedClock());
}

template <class F>
void Engine::forLive(F&& f) {
  for (std::size_t i = 0; i < live_.size(); ++i) {
    Behaviour* b = live_[i];
    if (b && b->started_ && b->onEnabled_) f(*b);
  }
}

void Engine::beginTime() {
  const double now = time_.clock->now();
  const double udt = std::max(0.0, now - time_.frameStartReal);
  time_.frameStartReal = now;
  time_.unscaledDelta = udt;
  time_.unscaledTime = now - time_.startReal;
  time_.delta = udt * time_.timeScale;
  time_.time += time_.delta;
  ++time_.frameCount;
}

void Engine::handleEvents() {
  std::vector<InputEvent> events;
  backend_->pollEvents(events);
  for (auto& e : injected_) events.push_back(std::move(e));
  injected_.clear();
  using T = InputEvent::Type;
  for (auto& e : events) {
    switch (e.type) {
      case T::KeyDown:
        if (!e.repeat) input_.down.push_back(e.key);
        if (std::find(input_.held.begin(), input_.held.end(), e.key) == input_.held.end())
          input_.held.push_back(e.key);
        break;
      case T::KeyUp:
        input_.up.push_back(e.key);
        std::erase(input_.held, e.key);
        break;
      case T::Text:
        input_.text += e.text;
        break;
      case T::Quit:
        Quit(0);
        break;
      case T::Pause:
        SendApplicationPause(true);
        break;
      case T::Resume:
        SendApplicationPause(false);
        break;
      case T::FocusGained:
      case T::FocusLost:
        SendApplicationFocus(e.type == T::FocusGained);
        break;
      case T::Resize:
        canvas_.setScreenSize(e.size);
        break;
      case T::PointerDown:
      case T::PointerMove:
      case T::PointerUp:
      case T::PointerCancel:
      case T::Wheel:
        if (e.pointerId == 0) {
          input_.mouse = e.position;
          if (e.type == T::PointerDown) input_.mouseDown = input_.mouseHeld = true;
          if (e.type == T::PointerUp || e.type == T::PointerCancel) {
            input_.mouseUp = true;
            input_.mouseHeld = false;
          }
        }
        events_->handle(e);
        break;
    }
  }
}

void Engine::runStarts() {
  for (int guard = 0; guard < 100 && !startQueue_.empty(); ++guard) {
    auto batch = std::move(startQueue_);
    startQueue_.clear();
    for (auto& w : batch) {
      Behaviour* b = w.get();
      if (!b) continue;
      b->startQueued_ = false;
      if (b->started_ || b->destroyed_ || !b->onEnabled_) continue;
      b->started_ = true;
      b->Start();
    }
  }
}

void Engine::step() {
  current_ = this;
  if (!started_) start(nullptr);
  beginTime();
  if (requestedAt_ <= time_.frameStartReal + kEps) requestedAt_ = FrameDemand::kNever;
  input_.beginFrame();
  MainThreadQueue::instance().drain();
  processAsyncLoads();
  handleEvents();
  runStarts();

  // Fixed ticks follow scaled time; at most maximumDelta of it is caught up per frame.
  if (time_.fixedDelta > 0) {
    // Skipped ticks are whole ticks, so fixedTime stays on its grid.
    const double behind = time_.time - time_.maximumDelta - time_.fixedTime;
    if (time_.maximumDelta > 0 && behind > 0)
      time_.fixedTime += std::floor(behind / time_.fixedDelta + kEps) * time_.fixedDelta;
    while (time_.fixedTime + time_.fixedDelta <= time_.time + kEps) {
      time_.fixedTime += time_.fixedDelta;
      time_.inFixedStep = true;
      forLive([](Behaviour& b) { b.FixedUpdate(); });
      scheduler_->resumeFixedWaits();
      time_.inFixedStep = false;
      runStarts();
    }
  }

  forLive([](Behaviour& b) { b.Update(); });
  scheduler_->resumeFrameWaits();
  scheduler_->runTimers(time_.time);
  tweens_->update(static_cast<float>(time_.delta), static_cast<float>(time_.unscaledDelta));
  for (auto& hook : updateHooks_) hook();
  runStarts();
  forLive([](Behaviour& b) { b.LateUpdate(); });

  backend_->render(renderRoots());
  scheduler_->resumeEndOfFrameWaits();
  backend_->present();

  processDestroys();
  compactLive();
}

int Engine::run() {
  MainThreadQueue& queue = MainThreadQueue::instance();
  queue.setMainThread(std::this_thread::get_id());
#ifdef __EMSCRIPTEN__
  if (steppedClock() == nullptr) {
    queue.setWaker(&BrowserWake);
    emscripten_set_main_loop_arg([](void* engine) { static_cast<Engine*>(engine)->browserFrame(); }, this, 0,
                                 1);
    return exitCode_;  // not reached: the browser keeps calling browserFrame
  }
#endif
  const bool stepped = steppedClock() != nullptr;
  while (!quitRequested_) {
    const double frameStart = time_.clock->now();
    step();
    if (!stepped) sleepUntilNextFrame(frameStart);
  }
  queue.setMainThread({});
  shutdown();
  return exitCode_;
}

void Engine::browserFrame() {
#ifdef __EMSCRIPTEN__
  if (quitRequested_) {
    emscripten_cancel_main_loop();
    MainThreadQueue::instance().setMainThread({});
    shutdown();
    return;
  }
  // The browser calls at the display's rate; a frame runs only when one is due, as the
  // desktop's loop would have woken for it.
  const bool input = backend_->waitEvents(0);
  if (input || secondsUntilNextFrame() <= 0) step();
  const double wait = secondsUntilNextFrame();
  if (wait > kBrowserRestAfter && !quitRequested_) {
    emscripten_pause_main_loop();
    gBrowserRestTimer = emscripten_set_timeout(
        [](void*) {
          gBrowserRestTimer = 0;
          emscripten_resume_main_loop();
        },
        std::min(wait - kBrowserRestAfter / 2, kBrowserIdleLook) * 1000, nullptr);
  }
#endif
}

#ifdef __EMSCRIPTEN__
// The page calls this on input (web/lettrovex-page.js): the resting loop runs at once.
extern "C" EMSCRIPTEN_KEEPALIVE void lettrovex_wake() { BrowserResume(); }
#endif

void Engine::sleepUntilNextFrame(double frameStart) {
  MainThreadQueue& queue = MainThreadQueue::instance();
  // A backend that waits for the display when it presents sets the pace itself; the target
  // rate is then only a floor against a display that does not wait.
  const double interval = targetFrameRate > 0 ? 1.0 / targetFrameRate : 0;
  const double earliest = frameStart + interval * (backend_->pacesFrames() ? 0.5 : 1);
  double due = time_.clock->now() + secondsUntilNextFrame();
  while (!quitRequested_) {
    if (queue.wakePending()) {
      // Another thread posted: its tasks run now, not at the next frame, and a frame follows
      // (as soon as the rate allows) to show what they changed.
      current_ = this;
      queue.drain();
      due = std::min(due, earliest);
      continue;
    }
    const double now = time_.clock->now();
    const double at = std::max(due, earliest);
    if (at <= now) return;
    if (backend_->waitEvents(at - now)) due = std::min(due, earliest);  // input arrived
  }
}

double Engine::secondsUntilNextFrame() const {
  if (quitRequested_ || !injected_.empty() || !startQueue_.empty() || !destroyElements_.empty() ||
      !destroyComponents_.empty() || MainThreadQueue::instance().size() > 0)
    return 0;
  for (auto& l : pendingLoads_)
    if (l.op->allowSceneActivation) return 0;
  FrameDemand d;
  for (Behaviour* b : live_) {
    if (!b || !b->started_ || !b->onEnabled_) continue;
    if (b->NeedsEveryFrame()) return 0;
    if (b->UsesFixedUpdate()) d.fixedTick = true;
  }
  scheduler_->addDemand(d);
  tweens_->addDemand(d, time_.time, time_.unscaledTime);
  if (d.everyFrame) return 0;
  // Deadlines in scaled time are reached as fast as timeScale lets the clock move them.
  double at = requestedAt_;
  if (time_.timeScale > 0) {
    if (d.fixedTick && time_.fixedDelta > 0)
      d.scaled = std::min(d.scaled, time_.fixedTime + time_.fixedDelta);
    if (d.scaled < FrameDemand::kNever)
      at = std::min(at, time_.frameStartReal + (d.scaled - time_.time) / time_.timeScale);
  }
  if (d.unscaled < FrameDemand::kNever) at = std::min(at, time_.startReal + d.unscaled);
  if (at >= FrameDemand::kNever) return FrameDemand::kNever;
  return std::max(0.0, at - time_.clock->now());
}

void Engine::RequestFrame(double seconds) {
  requestedAt_ = std::min(requestedAt_, time_.clock->now() + std::max(0.0, seconds));
}

void Engine::Quit(int exitCode) {
  if (!quitRequested_) exitCode_ = exitCode;
  quitRequested_ = true;
}

void Engine::shutdown() {
  if (shutDown_) return;
  current_ = this;
  if (!quitSent_) {
    quitSent_ = true;
    forLive([](Behaviour& b) { b.OnApplicationQuit(); });
  }
  shutDown_ = true;
  if (sceneRoot_) Lifecycle::teardown(sceneRoot_.get());
  if (persistentRoot_) Lifecycle::teardown(persistentRoot_.get());
  processDestroys();
  if (sceneRoot_) bury(std::move(sceneRoot_));
  if (persistentRoot_) bury(std::move(persistentRoot_));
  freeGraveyard();
  live_.clear();
  startQueue_.clear();
}

void Engine::SendApplicationPause(bool paused) {
  forLive([paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  forLive([focused](Behaviour& b) { b.OnApplicationFocus(focused); });
}

std::vector<Element*> Engine::renderRoots() const {
  std::vector<Element*> roots;
  if (sceneRoot_) roots.push_back(sceneRoot_.get());
  if (persistentRoot_) roots.push_back(persistentRoot_.get());
  std::stable_sort(roots.begin(), roots.end(),
                   [](Element* a, Element* b) { return a->sortingOrder < b->sortingOrder; });
  return roots;
}

bool Engine::screenshot(const std::string& path, std::string* error) {
  return backend_->screenshot(path, error);
}

Rect Engine::screenRect(const Element& e) const {
  const Rect r = e.worldRect();
  return canvas_.canvasToScreen(r);
}

// --- registry --------------------------------------------------------------------------------

void Engine::registerLive(Behaviour* b) {
  if (b->slot_ >= 0) return;
  b->slot_ = static_cast<int>(live_.size());
  live_.push_back(b);
}

void Engine::unregisterLive(Behaviour* b) {
  if (b->slot_ < 0) return;
  if (b->slot_ < static_cast<int>(live_.size()) && live_[b->slot_] == b) live_[b->slot_] = nullptr;
  b->slot_ = -1;
  liveDirty_ = true;
}

void Engine::compactLive() {
  if (!liveDirty_) return;
  std::erase(live_, nullptr);
  for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->slot_ = static_cast<int>(i);
  liveDirty_ = false;
}

void Engine::queueStart(Behaviour* b) {
  if (b->startQueued_) return;
  b->startQueued_ = true;
  startQueue_.push_back(b);
}

void Engine::queueDestroy(Element* e) {
  if (e == sceneRoot_.get() || e == persistentRoot_.get()) {
    EngineLog("Destroy: a scene root cannot be destroyed; load another scene instead");
    return;
  }
  destroyElements_.push_back(e);
}

void Engine::queueDestroy(Component* c) { destroyComponents_.push_back(c); }

void Engine::processDestroys() {
  for (int guard = 0; guard < 100 && (!destroyElements_.empty() || !destroyComponents_.empty()); ++guard) {
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& w : comps) {
      Component* c = w.get();
      if (!c) continue;
      Lifecycle::teardownComponent(c);
      Element* owner = c->element();
      auto& list = owner->components_;
      auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        bury(std::move(*it));
        list.erase(it);
      }
    }
    auto elems = std::move(destroyElements_);
    destroyElements_.clear();
    for (auto& w : elems) {
      Element* e = w.get();
      if (!e) continue;
      Lifecycle::teardown(e);
      if (Element* p = e->parent()) bury(p->detachChild(e));
    }
  }
  freeGraveyard();
}

void Engine::freeGraveyard() {
  // Coroutine frames go first, while the behaviours they belong to are still whole objects.
  auto dropCoroutines = [](Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->coroutines_.clear();
  };
  for (auto& c : graveyardComponents_) dropCoroutines(c.get());
  for (auto& e : graveyardElements_)
    e->visit([&](Element& x) {
      for (auto& c : x.components_) dropCoroutines(c.get());
      return true;
    });
  graveyardComponents_.clear();
  graveyardElements_.clear();
}

// --- scenes --------------------------------------------------------------------------------

void Engine::registerScene(const std::string& name, SceneBuilder builder) {
  builders_[name] = std::move(builder);
}

bool Engine::loadScene(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    EngineLog("LoadScene: no scene named \"" + name + "\"");
    return false;
  }
  events_->cancelAll();
  if (sceneRoot_) {
    Lifecycle::teardown(sceneRoot_.get());
    bury(std::move(sceneRoot_));
  }
  sceneRoot_ = std::make_unique<Element>(name);
  makeRoot(*sceneRoot_);
  activeScene_ = name;
  {
    BuildScope scope;
    SceneBuilder builder = it->second;  // the builder may register scenes
    builder(*sceneRoot_);
    Lifecycle::sync(sceneRoot_.get());
  }
  sceneLoaded.Invoke(name);
  return true;
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!hasScene(name)) {
    EngineLog("LoadSceneAsync: no scene named \"" + name + "\"");
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  pendingLoads_.push_back({name, op});
  return op;
}

void Engine::processAsyncLoads() {
  if (pendingLoads_.empty()) return;
  auto loads = std::move(pendingLoads_);
  pendingLoads_.clear();
  for (auto& l : loads) {
    if (!l.op->allowSceneActivation) {
      l.op->progress = 0.9f;
      pendingLoads_.push_back(std::move(l));
      continue;
    }
    loadScene(l.name);
    l.op->progress = 1;
    l.op->isDone = true;
  }
}

void Engine::dontDestroyOnLoad(Element* e) {
  if (!e || !e->alive() || e == sceneRoot_.get() || e == persistentRoot_.get()) return;
  if (e->isChildOf(persistentRoot_.get())) return;
  e->SetParent(persistentRoot_.get(), true);
}

// --- facades -------------------------------------------------------------------------------

void Application::Quit(int exitCode) {
  if (Engine* e = Engine::current()) e->Quit(exitCode);
}
bool Application::isQuitting() {
  Engine* e = Engine::current();
  return e && e->quitRequested();
}
int Application::targetFrameRate() {
  Engine* e = Engine::current();
  return e ? e->targetFrameRate : 60;
}
void Application::setTargetFrameRate(int fps) {
  if (Engine* e = Engine::current()) e->targetFrameRate = fps;
}
bool Application::isFocused() {
  Engine* e = Engine::current();
  return e == nullptr || e->focused();
}
void Application::BringToFront() {
  if (Engine* e = Engine::current()) e->backend().raiseWindow();
}

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
  if (Engine* e = Engine::current()) e->registerScene(name, std::move(builder));
}
bool SceneManager::HasScene(const std::string& name) {
  Engine* e = Engine::current();
  return e && e->hasScene(name);
}
bool SceneManager::LoadScene(const std::string& name) {
  Engine* e = Engine::current();
  return e && e->loadScene(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (Engine* e = Engine::current()) return e->loadSceneAsync(name);
  auto op = std::make_shared<AsyncOperation>();
  op->isDone = true;
  return op;
}
std::string SceneManager::GetActiveSceneName() {
  Engine* e = Engine::current();
  return e ? e->activeSceneName() : std::string();
}
void SceneManager::DontDestroyOnLoad(Element* el) {
  if (Engine* e = Engine::current()) e->dontDestroyOnLoad(el);
}
Element* SceneManager::sceneRoot() {
  Engine* e = Engine::current();
  return e ? e->sceneRoot() : nullptr;
}
Element* SceneManager::persistentRoot() {
  Engine* e = Engine::current();
  return e ? e->persistentRoot() : nullptr;
}
Element* SceneManager::Find(const std::string& path) {
  Engine* e = Engine::current();
  if (!e) return nullptr;
  if (Element* r = e->sceneRoot(); r && !path.empty())
    if (Element* f = r->find(path)) return f;
  if (Element* r = e->persistentRoot(); r && !path.empty()) return r->find(path);
  return nullptr;
}
Signal<const std::string&>& SceneManager::sceneLoaded() {
  static Signal<const std::string&> none;
  Engine* e = Engine::current();
  return e ? e->sceneLoaded : none;
}

int Screen::width() {
  Engine* e = Engine::current();
  return e ? static_cast<int>(e->canvas().screen.x) : 0;
}
int Screen::height() {
  Engine* e = Engine::current();
  return e ? static_cast<int>(e->canvas().screen.y) : 0;
}
float Screen::canvasScale() {
  Engine* e = Engine::current();
  return e ? e->canvas().scale : 1;
}
Vec2 Screen::canvasSize() {
  Engine* e = Engine::current();
  return e ? e->canvas().canvasSize : Vec2{480, 800};
}

// Time
namespace {
TimeState& ts() {
  static TimeState fallback;
  Engine* e = Engine::current();
  return e ? e->time() : fallback;
}
}  // namespace
float Time::deltaTime() { return static_cast<float>(ts().inFixedStep ? ts().fixedDelta : ts().delta); }
float Time::unscaledDeltaTime() { return static_cast<float>(ts().unscaledDelta); }
float Time::time() { return static_cast<float>(ts().inFixedStep ? ts().fixedTime : ts().time); }
float Time::unscaledTime() { return static_cast<float>(ts().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(ts().fixedTime); }
float Time::fixedDeltaTime() { return static_cast<float>(ts().fixedDelta); }
void Time::setFixedDeltaTime(float s) { ts().fixedDelta = std::max(0.0001f, s); }
double Time::realtimeSinceStartup() {
  auto& t = ts();
  return t.clock ? t.clock->now() - t.startReal : 0;
}
std::int64_t Time::frameCount() { return ts().frameCount; }
float Time::timeScale() { return static_cast<float>(ts().timeScale); }
void Time::setTimeScale(float s) { ts().timeScale = std::max(0.f, s); }
float Time::maximumDeltaTime() { return static_cast<float>(ts().maximumDelta); }
void Time::setMaximumDeltaTime(float s) { ts().maximumDelta = s; }
bool Time::inFixedTimeStep() { return ts().inFixedStep; }

// Input
namespace {
const InputState& is() {
  static InputState none;
  Engine* e = Engine::current();
  return e ? e->input() : none;
}
bool has(const std::vector<Key>& v, Key k) { return std::find(v.begin(), v.end(), k) != v.end(); }
}  // namespace
bool Input::GetKeyDown(Key k) { return has(is().down, k); }
bool Input::GetKeyUp(Key k) { return has(is().up, k); }
bool Input::GetKey(Key k) { return has(is().held, k); }
const std::string& Input::inputString() { return is().text; }
bool Input::GetMouseButtonDown(int b) { return b == 0 && is().mouseDown; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && is().mouseUp; }
bool Input::GetMouseButton(int b) { return b == 0 && is().mouseHeld; }
Vec2 Input::mousePosition() { return is().mouse; }

}  // namespace lv
