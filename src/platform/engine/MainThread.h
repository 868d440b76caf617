// The only door from other threads into the game: RunOnMainThread(fn) queues fn, and the
// engine runs every queued function in order at the start of the next frame. Functions queued
// while the queue is being drained run in the frame after.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace lv {

class MainThreadQueue {
 public:
  static MainThreadQueue& instance();
  void post(std::function<void()> fn);
  // Runs what was queued before the call; returns how many ran.
  std::size_t drain();
  void clear();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
};

// Thread-safe. fn runs on the main thread at the start of the next frame; it must hold its
// target through Weak<T>/Bind, since the target may be gone by then.
void RunOnMainThread(std::function<void()> fn);

}  // namespace lv
