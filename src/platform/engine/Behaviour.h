// Behaviour: the base of every controller. Override the lifecycle methods you need:
//
//   Awake        once, when the element is first active in the hierarchy (even if disabled)
//   OnEnable     each time it becomes enabled and active in the hierarchy
//   Start        once, before its first Update (and first FixedUpdate / LateUpdate)
//   FixedUpdate  on every fixed tick (Time::fixedDeltaTime, 0.02 s by default)
//   Update, LateUpdate   every frame while enabled and active
//   OnDisable    when disabled, deactivated or destroyed (if it was enabled)
//   OnDestroy    when destroyed (if Awake ran)
//   OnApplicationPause(bool), OnApplicationFocus(bool), OnApplicationQuit   sent to every enabled behaviour
//
// Frames run on demand: the loop sleeps while nothing is due (see Engine.h). A behaviour that
// overrides Update or LateUpdate is taken to animate by itself and keeps frames coming while it
// is enabled, unless it overrides NeedsEveryFrame to say when it does; one that overrides
// FixedUpdate keeps the fixed ticks coming.
//
// Named timers (Invoke, InvokeRepeating) use scaled time, keep running while the behaviour is
// disabled or its element inactive (as the game expects), and end when it is destroyed, so the
// function may safely capture `this`. Coroutines (Coroutine.h) stop when the element is
// deactivated or destroyed.
//
// Pointer handlers are opt-in interfaces (Input.h): class Tile : public Behaviour,
// public IPointerClickHandler { void OnPointerClick(PointerEventData&) override; };
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace lv {

class Coroutine;
class CoroutineTask;

class Behaviour : public Component {
 public:
  Behaviour();
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions only note that they are not overridden (see NeedsEveryFrame).
  virtual void FixedUpdate() { ownFixedUpdate_ = false; }
  virtual void Update() { ownUpdate_ = false; }
  virtual void LateUpdate() { ownLateUpdate_ = false; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}

  // True while this behaviour changes what is seen from one frame to the next by itself, so
  // the frame loop must keep running it at the display's rate. By default: when it overrides
  // Update or LateUpdate (found on their first calls). A behaviour whose updates only react to
  // input, or to changes that other code makes in a frame that runs anyway, overrides this to
  // say exactly when it animates.
  virtual bool NeedsEveryFrame() const { return ownUpdate_ || ownLateUpdate_; }
  // True when it overrides FixedUpdate: the loop then wakes for every fixed tick.
  bool UsesFixedUpdate() const { return ownFixedUpdate_; }

  // --- named timers
  void Invoke(const std::string& name, float delay, std::function<void()> fn);
  // First call after delay, then every rate seconds; several calls in one long frame catch up.
  void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

  // --- coroutines (see Coroutine.h)
  // Starts running the coroutine now, up to its first co_await. Returns a handle that can
  // stop it; the coroutine belongs to this behaviour.
  Coroutine* StartCoroutine(CoroutineTask task);
  void StopCoroutine(Coroutine* c);
  void StopAllCoroutines();
  std::size_t runningCoroutines() const;

 private:
  friend struct Lifecycle;
  friend class Engine;
  friend class Scheduler;
  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnabled_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyed_ = false;
  int slot_ = -1;  // index in the engine's list of enabled behaviours
  bool ownUpdate_ = true, ownLateUpdate_ = true, ownFixedUpdate_ = true;
  std::vector<std::unique_ptr<Coroutine>> coroutines_;
};

}  // namespace lv
