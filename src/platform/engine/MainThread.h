// The only door from other threads into the game: RunOnMainThread(fn) queues fn, and the
// engine runs every queued function in order at the start of the next frame. Functions queued
// while the queue is being drained run in the frame after.
//
// A post from another thread also wakes the frame loop when it sleeps (nothing due): the loop
// runs the queue at once, then the next frame, so a reply reaches its handler without waiting
// for a frame. Posts from the main thread itself wake nothing; they run at the next frame.
//
// The sleeping loop can also watch other threads' sockets (watch): when data arrives on one,
// the kernel wakes the loop at the same moment as the thread that reads the socket, and the
// loop waits up to kSocketLinger for that thread's post instead of being woken only by it (on
// a busy or virtual machine a thread that slept long takes tens to hundreds of microseconds to
// wake, and a reply would pay that twice). Sockets are watched from kColdSleep into a wait on:
// a thread that slept briefly wakes fast, and a local answer is best left to the post. The
// readiness itself runs nothing; only posts do. A socket watched with a readNow function is
// read by this thread itself, from the first moment of a wait: the one wake-up is all a reply
// costs, and what readNow posts runs at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace lv {

class MainThreadQueue {
 public:
  static MainThreadQueue& instance();
  void post(std::function<void()> fn);
  // Runs what was queued before the call; returns how many ran.
  std::size_t drain();
  void clear();
  std::size_t size() const;

  // --- waking the frame loop (main thread unless said otherwise)
  // The thread whose posts do not wake the loop (the one that runs it).
  void setMainThread(std::thread::id id);
  // Blocks until another thread posts (or Wake() is called) or `seconds` pass; true when
  // woken. Returns at once when a wake is already pending.
  bool waitFor(double seconds);
  // True while a post from another thread (or a Wake) has not been drained yet.
  bool wakePending() const;
  // Any thread: wakes the loop without queueing work.
  void Wake();
  // Called (from the posting thread) when a wake is raised, for a loop that sleeps somewhere
  // else than in waitFor (the window backend sleeps in the system's event queue). Null: none.
  void setWaker(void (*waker)());
  // Any thread: once waitFor has slept kColdSleep, it also wakes when data arrives on `fd`, a
  // socket that another thread reads, and looks for that thread's post for up to
  // kSocketLinger before it sleeps again.
  // unwatch before the socket closes. Where the system has no epoll, nothing is watched.
  void watch(int fd);
  // Any thread: a socket that this thread may read itself. From the first moment of a wait,
  // data arriving on `fd` makes waitFor call `readNow` on this thread (outside any lock),
  // and what it posts counts as a wake: waitFor returns, and the loop runs it at once. The
  // socket's own reader thread stays in charge of everything else. A call already under way
  // may end after unwatch returns: `readNow` reaches the socket through what its owner can
  // take away safely (a weak reference, a descriptor cleared under a lock), and is cheap when
  // it finds nothing to do.
  void watch(int fd, std::function<void()> readNow);
  void unwatch(int fd);
  // The three above in the shape of a socket owner's notice (SocketIOOptions::socketWatch):
  // `open` watches `fd`, read here when `readNow` is given; false unwatches it.
  void watch(int fd, bool open, const std::function<void()>& readNow);

  // How long the waiting loop looks for the post that follows data on a watched socket, and
  // how long it sleeps before it watches (a thread that slept briefly wakes fast anyway).
  static constexpr std::chrono::microseconds kSocketLinger{300};
  static constexpr std::chrono::microseconds kColdSleep{1000};

  MainThreadQueue();
  ~MainThreadQueue();
  MainThreadQueue(const MainThreadQueue&) = delete;
  MainThreadQueue& operator=(const MainThreadQueue&) = delete;

 private:
  void raiseWake(std::unique_lock<std::mutex>& lock);
  // Calls the readNow of `fd`; false when it has none.
  bool ReadHere(int fd);
  mutable std::mutex mutex_;
  std::condition_variable wakeCv_;  // where the system has no epoll
  // Where the system has epoll (unused elsewhere):
  [[maybe_unused]] int wakeFd_ = -1;      // an eventfd: readable while a wake is raised
  [[maybe_unused]] int quietEpoll_ = -1;  // the first kColdSleep of a wait: wakeFd_ only
  [[maybe_unused]] int watchEpoll_ = -1;  // the rest: wakeFd_ and the watched sockets
  // Sockets read on this thread (in both epolls), by descriptor; guarded by mutex_.
  std::vector<std::pair<int, std::shared_ptr<std::function<void()>>>> readers_;
  std::deque<std::function<void()>> queue_;
  std::thread::id mainThread_;
  bool wakePending_ = false;
  std::atomic<bool> wakeFlag_{false};
  std::atomic<void (*)()> waker_{nullptr};
};

// Thread-safe. fn runs on the main thread at the start of the next frame; it must hold its
// target through Weak<T>/Bind, since the target may be gone by then.
void RunOnMainThread(std::function<void()> fn);

}  // namespace lv
