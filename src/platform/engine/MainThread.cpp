#include "platform/engine/MainThread.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

// The browser (Emscripten) claims Linux but has no epoll: its loop never sleeps here anyway.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>
#define LV_MAIN_THREAD_EPOLL 1
#endif

namespace lv {

MainThreadQueue& MainThreadQueue::instance() {
  static MainThreadQueue q;
  return q;
}

MainThreadQueue::MainThreadQueue() {
#ifdef LV_MAIN_THREAD_EPOLL
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  quietEpoll_ = epoll_create1(EPOLL_CLOEXEC);
  watchEpoll_ = epoll_create1(EPOLL_CLOEXEC);
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.fd = wakeFd_;
  if (wakeFd_ < 0 || quietEpoll_ < 0 || watchEpoll_ < 0 ||
      epoll_ctl(quietEpoll_, EPOLL_CTL_ADD, wakeFd_, &e) != 0 ||
      epoll_ctl(watchEpoll_, EPOLL_CTL_ADD, wakeFd_, &e) != 0) {
    // Without them the loop sleeps on the condition variable and watches nothing.
    for (int fd : {wakeFd_, quietEpoll_, watchEpoll_})
      if (fd >= 0) close(fd);
    wakeFd_ = quietEpoll_ = watchEpoll_ = -1;
  }
#endif
}

MainThreadQueue::~MainThreadQueue() {
#ifdef LV_MAIN_THREAD_EPOLL
  for (int fd : {wakeFd_, quietEpoll_, watchEpoll_})
    if (fd >= 0) close(fd);
#endif
}

void MainThreadQueue::post(std::function<void()> fn) {
  std::unique_lock lock(mutex_);
  queue_.push_back(std::move(fn));
#ifdef __EMSCRIPTEN__
  // In the page the main thread's own posts come from the browser's callbacks (a server
  // message, the automation door) while the loop may rest: they wake it too.
  raiseWake(lock);
#else
  if (std::this_thread::get_id() != mainThread_) raiseWake(lock);
#endif
}

void MainThreadQueue::raiseWake(std::unique_lock<std::mutex>& lock) {
  // One wake per drain: a burst of posts costs the sleeping loop one wake-up.
  if (wakePending_) return;
  wakePending_ = true;
  wakeFlag_.store(true, std::memory_order_release);
  lock.unlock();
#ifdef LV_MAIN_THREAD_EPOLL
  if (wakeFd_ >= 0) {
    const uint64_t one = 1;
    while (write(wakeFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
#endif
  wakeCv_.notify_one();
  if (auto* waker = waker_.load(std::memory_order_acquire)) waker();
}

std::size_t MainThreadQueue::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
    wakePending_ = false;
    wakeFlag_.store(false, std::memory_order_relaxed);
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
    wakeFlag_.store(false, std::memory_order_relaxed);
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
#ifdef LV_MAIN_THREAD_EPOLL
  if (wakeFd_ >= 0) {
    using SteadyClock = std::chrono::steady_clock;
    const auto start = SteadyClock::now();
    const auto d = std::chrono::duration<double>(seconds < 3600 ? seconds : 3600);
    const auto until = start + std::chrono::duration_cast<SteadyClock::duration>(d);
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (wakePending_) break;
      }
      const auto now = SteadyClock::now();
      if (seconds <= 0 || now >= until) break;
      // The sockets are watched only once this thread has slept kColdSleep: before that it
      // wakes fast anyway, and an answer that comes that soon is best left to the post.
      const bool watching = now - start >= kColdSleep;
      const auto wakeAt = watching ? until : std::min(until, start + kColdSleep);
      const int epoll = watching ? watchEpoll_ : quietEpoll_;
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(wakeAt - now).count();
      // ppoll on the epoll descriptor keeps the deadline to the nanosecond (epoll_wait's is
      // in milliseconds); epoll_wait then only collects what is ready.
      pollfd p{epoll, POLLIN, 0};
      const timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
      if (ppoll(&p, 1, &ts, nullptr) <= 0) continue;
      epoll_event events[8];
      const int n = epoll_wait(epoll, events, 8, 0);
      bool socket = false;
      bool readHere = false;
      for (int i = 0; i < n; ++i) {
        if (events[i].data.fd != wakeFd_ && ReadHere(events[i].data.fd)) {
          readHere = true;
          continue;
        }
        if (events[i].data.fd != wakeFd_) {
          // Only while the data is still unread: an arrival the reader has already taken
          // (it came while this thread was busy) brings no further post.
          int unread = 0;
          if (ioctl(events[i].data.fd, FIONREAD, &unread) == 0 && unread > 0) socket = true;
          continue;
        }
        uint64_t count = 0;
        while (read(wakeFd_, &count, sizeof count) < 0 && errno == EINTR) {
        }
      }
      if (readHere) {
        // What the socket's data brought was posted from this thread, which wakes nothing:
        // it is run now, as another thread's post would be.
        std::lock_guard lock(mutex_);
        if (!queue_.empty() && !wakePending_) {
          wakePending_ = true;
          wakeFlag_.store(true, std::memory_order_relaxed);
        }
        if (wakePending_) break;
      }
      if (socket) {
        // Data came in on a watched socket: its reader posts within microseconds, and going
        // back to sleep would make this thread pay a second slow wake-up for it. Look for the
        // post for a bounded while, then sleep again (a ping, or a frame still incomplete).
        const auto stop = SteadyClock::now() + kSocketLinger;
        while (!wakeFlag_.load(std::memory_order_acquire) && SteadyClock::now() < stop) {
        }
      }
    }
    std::lock_guard lock(mutex_);
    return wakePending_;
  }
#endif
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

void MainThreadQueue::watch(int fd) {
#ifdef LV_MAIN_THREAD_EPOLL
  if (watchEpoll_ < 0 || fd < 0) return;
  // Edge-triggered: each arrival wakes the loop once, however long the reader takes.
  epoll_event e{};
  e.events = EPOLLIN | EPOLLET;
  e.data.fd = fd;
  epoll_ctl(watchEpoll_, EPOLL_CTL_ADD, fd, &e);
#else
  (void)fd;
#endif
}

void MainThreadQueue::watch(int fd, std::function<void()> readNow) {
#ifdef LV_MAIN_THREAD_EPOLL
  if (watchEpoll_ < 0 || fd < 0 || !readNow) return;
  {
    std::lock_guard lock(mutex_);
    for (auto& r : readers_)
      if (r.first == fd) r.first = -1;  // a stale entry of a descriptor number used again
    readers_.emplace_back(fd, std::make_shared<std::function<void()>>(std::move(readNow)));
  }
  // Edge-triggered: each arrival calls readNow once. Data it leaves unread is its reader
  // thread's (woken by the same arrival), so nothing waits for the next one.
  epoll_event e{};
  e.events = EPOLLIN | EPOLLET;
  e.data.fd = fd;
  epoll_ctl(quietEpoll_, EPOLL_CTL_ADD, fd, &e);
  epoll_ctl(watchEpoll_, EPOLL_CTL_ADD, fd, &e);
#else
  (void)fd;
  (void)readNow;
#endif
}

bool MainThreadQueue::ReadHere(int fd) {
  std::shared_ptr<std::function<void()>> readNow;
  {
    std::lock_guard lock(mutex_);
    for (auto& r : readers_)
      if (r.first == fd) readNow = r.second;
  }
  if (!readNow) return false;
  (*readNow)();
  return true;
}

void MainThreadQueue::watch(int fd, bool open, const std::function<void()>& readNow) {
  if (!open)
    unwatch(fd);
  else if (readNow)
    watch(fd, readNow);
  else
    watch(fd);
}

void MainThreadQueue::unwatch(int fd) {
#ifdef LV_MAIN_THREAD_EPOLL
  if (watchEpoll_ < 0 || fd < 0) return;
  epoll_ctl(watchEpoll_, EPOLL_CTL_DEL, fd, nullptr);
  epoll_ctl(quietEpoll_, EPOLL_CTL_DEL, fd, nullptr);
  std::lock_guard lock(mutex_);
  std::erase_if(readers_, [fd](const auto& r) { return r.first == fd || r.first < 0; });
#else
  (void)fd;
#endif
}

void RunOnMainThread(std::function<void()> fn) { MainThreadQueue::instance().post(std::move(fn)); }

}  // namespace lv
