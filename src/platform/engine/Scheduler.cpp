/*
 * Keeps the pending timers and the waiting coroutines, and decides on each run which of them go
 * on. Callbacks may change both lists while they are being walked, so cancelled timers are only
 * flagged and removed coroutines only nulled, and the sweep comes later. The three resume
 * functions share one pass over the coroutines and differ in their readiness test. addDemand reads
 * the same state to tell the frame loop how long it may sleep.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"

namespace lv {

namespace {
// Slack for deadlines summed from doubles, so a timer is not a frame late when the clock lands a
// hair below its due time.
constexpr double kEps = 1e-9;
// A repeating timer that is far behind (the machine slept) fires at most this often per frame.
constexpr int kMaxCatchUp = 1000;
}  // namespace

void Scheduler::addTimer(Behaviour* owner, const std::string& name, double due, double rate,
                         std::function<void()> fn) {
  auto t = std::make_unique<Timer>(Timer{owner, name, due, rate, std::move(fn), ++timerSeq_});
  timers_.push_back(std::move(t));
}

void Scheduler::cancelTimers(const Behaviour* owner, const std::string* name) {
  for (auto& t : timers_)
    if (t->owner == owner && (!name || t->name == *name)) t->cancelled = true;
}

bool Scheduler::hasTimer(const Behaviour* owner, const std::string* name) const {
  for (auto& t : timers_)
    if (!t->cancelled && t->owner == owner && (!name || t->name == *name)) return true;
  return false;
}

std::size_t Scheduler::timerCount() const {
  return std::count_if(timers_.begin(), timers_.end(), [](auto& t) { return !t->cancelled; });
}

void Scheduler::runTimers(double now) {
  // Timers added while firing wait for the next frame, so a zero-delay Invoke from a timer
  // cannot loop forever.
  const std::uint64_t lastSeq = timerSeq_;
  // Firings per timer in this run. The raw pointers survive additions to timers_ because each
  // Timer is allocated on its own.
  std::vector<std::pair<Timer*, int>> fired;
  for (;;) {
    Timer* next = nullptr;
    // The search restarts after each firing, since a callback may have cancelled timers. Equal due
    // times go in the order of adding.
    for (auto& t : timers_) {
      if (t->cancelled || t->seq > lastSeq || t->due > now + kEps) continue;
      if (!next || t->due < next->due || (t->due == next->due && t->seq < next->seq)) next = t.get();
    }
    if (!next) break;
    auto it = std::find_if(fired.begin(), fired.end(), [&](auto& p) { return p.first == next; });
    if (it == fired.end()) {
      fired.push_back({next, 0});
      it = fired.end() - 1;
    }
    if (++it->second > kMaxCatchUp) {
      next->due = now + next->rate;  // give up catching up
      continue;
    }
    // The step counts from the old due time, not from now, so no drift builds up: due 1.0 and rate
    // 0.5 at now 2.2 fire for 1.0, 1.5 and 2.0, then wait for 2.5.
    if (next->rate > 0)
      next->due += next->rate;
    else
      next->cancelled = true;
    auto fn = next->fn;  // the timer may be cancelled (and its function reset) while running
    fn();
  }
  std::erase_if(timers_, [](auto& t) { return t->cancelled; });
}

void Scheduler::add(Coroutine* c) { coroutines_.push_back(c); }

// Leaves a null slot so that indexes stay valid if a running pass led here; the next pass erases
// it.
void Scheduler::remove(Coroutine* c) {
  for (auto& p : coroutines_)
    if (p == c) p = nullptr;
}

template <class Ready>
void Scheduler::resumeWhere(Ready&& ready) {
  const std::uint64_t thisPass = ++pass_;
  std::erase(coroutines_, nullptr);
  // Coroutines added during the pass lie beyond n and wait for a later one. The second bound
  // covers a list that shrinks meanwhile.
  const std::size_t n = coroutines_.size();
  for (std::size_t i = 0; i < n && i < coroutines_.size(); ++i) {
    Coroutine* c = coroutines_[i];
    if (!c || c->done() || c->isRunning() || !c->resumePoint) continue;
    if (c->waitPass >= thisPass) continue;  // began waiting during this pass
    if (ready(*c)) c->resume();
  }
}

void Scheduler::resumeFrameWaits() {
  Engine* eng = Engine::current();
  if (!eng) return;
  const auto& ts = eng->time();
  resumeWhere([&](Coroutine& c) {
    switch (c.wait.kind) {
      case WaitSpec::Kind::Seconds:
        return c.waitUntil <= ts.time + kEps;
      case WaitSpec::Kind::Realtime:
        return c.waitUntil <= ts.unscaledTime + kEps;
      case WaitSpec::Kind::NextFrame:
        return ts.frameCount > c.waitFrame;
      case WaitSpec::Kind::Until:
      case WaitSpec::Kind::UntilWoken:
        return !c.wait.pred || c.wait.pred();
      default:
        return false;
    }
  });
}

void Scheduler::addDemand(FrameDemand& d) const {
  for (auto& t : timers_)
    if (!t->cancelled) d.scaled = std::min(d.scaled, t->due);
  for (Coroutine* c : coroutines_) {
    if (!c || c->done() || !c->resumePoint) continue;
    switch (c->wait.kind) {
      case WaitSpec::Kind::Seconds:
        d.scaled = std::min(d.scaled, c->waitUntil);
        break;
      case WaitSpec::Kind::Realtime:
        d.unscaled = std::min(d.unscaled, c->waitUntil);
        break;
      case WaitSpec::Kind::NextFrame:
      case WaitSpec::Kind::EndOfFrame:
      // A predicate can only be polled, so it needs a look in each frame.
      case WaitSpec::Kind::Until:
        d.everyFrame = true;
        break;
      case WaitSpec::Kind::FixedUpdate:
        d.fixedTick = true;
        break;
      // UntilWoken asks for no frame; its predicate is tested only when a frame runs for some
      // other reason.
      case WaitSpec::Kind::UntilWoken:
      case WaitSpec::Kind::None:
        break;
    }
  }
}

void Scheduler::resumeFixedWaits() {
  resumeWhere([](Coroutine& c) { return c.wait.kind == WaitSpec::Kind::FixedUpdate; });
}

void Scheduler::resumeEndOfFrameWaits() {
  resumeWhere([](Coroutine& c) { return c.wait.kind == WaitSpec::Kind::EndOfFrame; });
}

void Scheduler::clear() {
  timers_.clear();
  coroutines_.clear();
}

}  // namespace lv
