/*
 * Implements the parts of a behaviour that need the engine: the enabled switch, named timers and
 * coroutines. Timers live in the engine's scheduler, keyed by this behaviour and a name, while
 * coroutines are owned here. Without a current engine, timer calls do nothing and no coroutine
 * starts.
 */
#include "platform/engine/Behaviour.h"

#include <algorithm>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scheduler.h"

namespace lv {

Behaviour::Behaviour() = default;

Behaviour::~Behaviour() {
  if (Engine* eng = Engine::current()) {
    // Timer functions may capture this behaviour, so none may stay in the scheduler after it is
    // gone.
    eng->scheduler().cancelTimers(this, nullptr);
    eng->unregisterLive(this);
  }
  coroutines_.clear();
}

void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Lifecycle::syncBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const {
  // enabled_ is only the switch; onEnabled_ adds that OnEnable has run and OnDisable has not.
  return enabled_ && onEnabled_ && element() && element()->activeInHierarchy();
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> fn) {
  Engine* eng = Engine::current();
  if (!eng || destroyed_ || !alive()) return;
  // A negative delay counts as 0: at time 10 a delay of -1 is due at 10. The 0 after it is the
  // repeat rate, meaning once.
  eng->scheduler().addTimer(this, name, eng->time().time + std::max(0.f, delay), 0, std::move(fn));
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn) {
  Engine* eng = Engine::current();
  if (!eng || destroyed_ || !alive()) return;
  if (rate <= 0) {
    EngineLog("InvokeRepeating(" + name + "): the repeat rate must be above 0; called once");
    rate = 0;
  }
  eng->scheduler().addTimer(this, name, eng->time().time + std::max(0.f, delay), rate, std::move(fn));
}

void Behaviour::CancelInvoke(const std::string& name) {
  // Passing a name limits the cancel to that timer; nullptr takes all of this behaviour's timers.
  if (Engine* eng = Engine::current()) eng->scheduler().cancelTimers(this, &name);
}

void Behaviour::CancelInvoke() {
  if (Engine* eng = Engine::current()) eng->scheduler().cancelTimers(this, nullptr);
}

bool Behaviour::IsInvoking(const std::string& name) const {
  Engine* eng = Engine::current();
  return eng && eng->scheduler().hasTimer(this, &name);
}

bool Behaviour::IsInvoking() const {
  Engine* eng = Engine::current();
  return eng && eng->scheduler().hasTimer(this, nullptr);
}

Coroutine* Behaviour::StartCoroutine(CoroutineTask task) {
  if (!task.handle()) return nullptr;
  if (destroyed_ || !alive() || !element() || !element()->activeInHierarchy() || !Engine::current()) {
    EngineLog("StartCoroutine: the element is inactive or destroyed; coroutine not started");
    return nullptr;
  }
  // Drop finished ones so a behaviour that starts many short coroutines stays small.
  std::erase_if(coroutines_,
                [](const std::unique_ptr<Coroutine>& c) { return c->done() && !c->isRunning(); });
  coroutines_.push_back(std::make_unique<Coroutine>(this, std::move(task)));
  Coroutine* c = coroutines_.back().get();
  // Runs the coroutine's own code, which may call StartCoroutine again and grow or prune the list.
  // The raw pointer survives that: the object is on the heap, and pruning spares a coroutine that
  // is running.
  c->resume();
  // It may have finished already, in which case a later StartCoroutine deletes it and the handle
  // dangles.
  return c;
}

void Behaviour::StopCoroutine(Coroutine* c) {
  // Only addresses are compared, so null or another behaviour's coroutine matches nothing.
  for (auto& own : coroutines_)
    if (own.get() == c) c->stop();
}

void Behaviour::StopAllCoroutines() {
  for (auto& c : coroutines_) c->stop();
}

std::size_t Behaviour::runningCoroutines() const {
  // Finished coroutines stay listed until the next StartCoroutine, so the list's size would be too
  // high.
  return std::count_if(coroutines_.begin(), coroutines_.end(), [](auto& c) { return !c->done(); });
}

}  // namespace lv
