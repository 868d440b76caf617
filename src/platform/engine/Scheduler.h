// Scheduler: the engine's named timers (Behaviour::Invoke...) and the resumption of coroutine
// waits. Game code uses it through Behaviour; tests rarely need it directly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/engine/Time.h"

namespace lv {

class Behaviour;

class Scheduler {
 public:
  // --- timers
  void addTimer(Behaviour* owner, const std::string& name, double due, double rate, std::function<void()> fn);
  void cancelTimers(const Behaviour* owner, const std::string* name);  // name null: all
  bool hasTimer(const Behaviour* owner, const std::string* name) const;
  // Fires every timer due at or before now (scaled time), earliest first, catching up.
  void runTimers(double now);
  std::size_t timerCount() const;

  // --- coroutines
  void add(Coroutine* c);
  void remove(Coroutine* c);
  // Resumes waits of these kinds that are ready.
  void resumeFrameWaits();  // Seconds, Realtime, NextFrame, Until, UntilWoken
  void resumeFixedWaits();
  void resumeEndOfFrameWaits();
  std::uint64_t pass() const { return pass_; }
  // Adds what the timers and the waiting coroutines need next.
  void addDemand(FrameDemand& d) const;
  void clear();

 private:
  struct Timer {
    Behaviour* owner;
    std::string name;
    double due;
    double rate;  // 0: once
    std::function<void()> fn;
    std::uint64_t seq;
    bool cancelled = false;
  };
  template <class Ready>
  void resumeWhere(Ready&& ready);

  std::vector<std::unique_ptr<Timer>> timers_;
  std::uint64_t timerSeq_ = 0;
  std::vector<Coroutine*> coroutines_;
  std::uint64_t pass_ = 1;
};

}  // namespace lv
