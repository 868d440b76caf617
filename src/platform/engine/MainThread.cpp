#include "platform/engine/MainThread.h"

#include <chrono>

namespace lv {

MainThreadQueue& MainThreadQueue::instance() {
  static MainThreadQueue q;
  return q;
}

void MainThreadQueue::post(std::function<void()> fn) {
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(fn));
  if (std::this_thread::get_id() != mainThread_) raiseWake(lock);
}

void MainThreadQueue::raiseWake(std::unique_lock<std::mutex>& lock) {
  // One wake per drain: a burst of posts costs the sleeping loop one wake-up.
  if (wakePending_) return;
  wakePending_ = true;
  lock.unlock();
  wakeCv_.notify_one();
  if (auto* waker = waker_.load(std::memory_order_acquire)) waker();
}

std::size_t MainThreadQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
    wakePending_ = false;
  }
  for (auto& fn : batch) {
    if (fn) fn();
  }
  return batch.size();
}

void MainThreadQueue::clear() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    dropped.swap(queue_);
    wakePending_ = false;
  }
  // dropped is destroyed outside the lock: a destructor may post again.
}

std::size_t MainThreadQueue::size() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void MainThreadQueue::setMainThread(std::thread::id id) {
  std::lock_guard lock(mutex_);
  mainThread_ = id;
}

bool MainThreadQueue::waitFor(double seconds) {
  std::unique_lock lock(mutex_);
  if (seconds > 0 && !wakePending_) {
    // Far deadlines are capped: nothing is lost, the loop only looks again.
    const auto d = std::chrono::duration<double>(seconds < 3600 ? seconds : 3600);
    wakeCv_.wait_for(lock, std::chrono::duration_cast<std::chrono::nanoseconds>(d),
                     [this] { return wakePending_; });
  }
  return wakePending_;
}

bool MainThreadQueue::wakePending() const {
  std::lock_guard lock(mutex_);
  return wakePending_;
}

void MainThreadQueue::Wake() {
  std::unique_lock lock(mutex_);
  raiseWake(lock);
}

void MainThreadQueue::setWaker(void (*waker)()) { waker_.store(waker, std::memory_order_release); }

void RunOnMainThread(std::function<void()> fn) { MainThreadQueue::instance().post(std::move(fn)); }

}  // namespace lv
