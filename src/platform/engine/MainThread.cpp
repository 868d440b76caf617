#include "platform/engine/MainThread.h"

namespace lv {

MainThreadQueue& MainThreadQueue::instance() {
  static MainThreadQueue q;
  return q;
}

void MainThreadQueue::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(fn));
}

std::size_t MainThreadQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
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
  }
  // dropped is destroyed outside the lock: a destructor may post again.
}

std::size_t MainThreadQueue::size() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void RunOnMainThread(std::function<void()> fn) { MainThreadQueue::instance().post(std::move(fn)); }

}  // namespace lv
