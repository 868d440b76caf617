// Coroutines owned by a behaviour (C++20). A coroutine is a member function returning
// CoroutineTask; it waits with co_await on the Wait:: values below, and may co_await another
// CoroutineTask (which runs inside it). It stops when its behaviour's element is deactivated
// or destroyed, or by StopCoroutine / StopAllCoroutines (disabling the behaviour alone does
// not stop it).
//
//   CoroutineTask Blink() {
//     while (true) { co_await Wait::Seconds(0.5f); icon->SetActive(!icon->activeSelf()); }
//   }
//   StartCoroutine(Blink());
//
// Waits resume after Update (Seconds, Realtime, NextFrame, Until, UntilWoken), after the
// FixedUpdate calls of the next fixed tick (FixedUpdate), or after rendering (EndOfFrame). A wait
// never resumes in the same pass that started it.
//
// The frame loop sleeps while nothing is due: Seconds and Realtime wake it when they end,
// FixedUpdate at the next tick; NextFrame, EndOfFrame and Until keep frames coming while they
// wait (Until is asked every frame). UntilWoken is asked only in frames that run anyway: use it
// for a condition that only a post from another thread (which wakes the loop) or input can make
// true.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/engine/StdCoroutine.h"

namespace lv {

class Behaviour;
class Coroutine;

struct WaitSpec {
  enum class Kind { None, Seconds, Realtime, NextFrame, EndOfFrame, FixedUpdate, Until, UntilWoken };
  Kind kind = Kind::None;
  double seconds = 0;
  std::function<bool()> pred;
};

class CoroutineTask {
 public:
  struct promise_type {
    Coroutine* owner = nullptr;
    std::coroutine_handle<> parent;
    CoroutineTask get_return_object() {
      return CoroutineTask(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  CoroutineTask() = default;
  explicit CoroutineTask(Handle h) : h_(h) {}
  CoroutineTask(CoroutineTask&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  CoroutineTask& operator=(CoroutineTask&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~CoroutineTask() { reset(); }
  Handle handle() const { return h_; }
  Handle release() { return std::exchange(h_, {}); }

  // co_await on a nested task: it runs as part of the awaiting coroutine.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Awaitable for a wait.
struct WaitAwaiter {
  WaitSpec spec;
  bool await_ready() const noexcept { return false; }
  void await_suspend(CoroutineTask::Handle h) noexcept;
  void await_resume() const noexcept {}
};

namespace Wait {
inline WaitAwaiter Seconds(float s) { return {{WaitSpec::Kind::Seconds, s, {}}}; }
inline WaitAwaiter Realtime(float s) { return {{WaitSpec::Kind::Realtime, s, {}}}; }
inline WaitAwaiter NextFrame() { return {{WaitSpec::Kind::NextFrame, 0, {}}}; }
inline WaitAwaiter EndOfFrame() { return {{WaitSpec::Kind::EndOfFrame, 0, {}}}; }
inline WaitAwaiter FixedUpdate() { return {{WaitSpec::Kind::FixedUpdate, 0, {}}}; }
inline WaitAwaiter Until(std::function<bool()> pred) { return {{WaitSpec::Kind::Until, 0, std::move(pred)}}; }
inline WaitAwaiter UntilWoken(std::function<bool()> pred) {
  return {{WaitSpec::Kind::UntilWoken, 0, std::move(pred)}};
}
inline WaitAwaiter While(std::function<bool()> pred) {
  return Until([p = std::move(pred)] { return !p(); });
}
}  // namespace Wait

// A running coroutine (the handle StartCoroutine returns). Owned by its behaviour.
class Coroutine {
 public:
  Coroutine(Behaviour* owner, CoroutineTask task);
  ~Coroutine();
  Coroutine(const Coroutine&) = delete;
  Coroutine& operator=(const Coroutine&) = delete;

  bool finished() const { return finished_; }
  bool stopped() const { return stopped_; }
  bool done() const { return finished_ || stopped_; }
  bool isRunning() const { return running_; }
  Behaviour* owner() const { return owner_; }

  // Internal (Scheduler / awaiters).
  void resume();
  void stop() { stopped_ = true; }
  WaitSpec wait;
  double waitUntil = 0;        // for Seconds / Realtime
  std::uint64_t waitPass = 0;  // pass counter when the wait began
  std::int64_t waitFrame = 0;
  std::coroutine_handle<> resumePoint;
  std::exception_ptr error;

 private:
  Behaviour* owner_;
  CoroutineTask root_;
  bool finished_ = false;
  bool stopped_ = false;
  bool running_ = false;
};

}  // namespace lv
