#pragma once

// What the Socket.IO interop tests share: a main-thread queue the client posts to, a
// recorder of delivered events, and the echo server as a child process.
//
// The queue stands in for the game's main thread in one of two ways: a plain queue on a
// condition variable (the client's I/O thread reads every byte), or the game's own
// MainThreadQueue, whose waiting thread reads the connection's socket itself as the game's
// frame loop does (Options(): socketWatch with readNow).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/MainThread.h"
#include "platform/socketio/SocketIOClient.h"
#include "support/NodeProcess.h"
#include "support/TempDir.h"

namespace lv::testing {

// How events reach the test thread.
enum class Delivery {
  IoThread,   // a plain queue: the I/O thread reads the socket
  LoopReads,  // MainThreadQueue, its waiting thread reading the socket too (the game's way)
};

// Stands in for the engine's main-thread queue: the test thread drains it.
class MainQueue {
 public:
  explicit MainQueue(Delivery delivery = Delivery::IoThread) : delivery_(delivery) {
    if (delivery_ == Delivery::LoopReads) MainThreadQueue::instance().setMainThread(owner_);
  }
  ~MainQueue() {
    if (delivery_ == Delivery::LoopReads) {
      MainThreadQueue::instance().clear();
      MainThreadQueue::instance().setMainThread({});
    }
  }
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  Delivery delivery() const { return delivery_; }

  MainThreadPoster Poster() {
    if (delivery_ == Delivery::LoopReads)
      return [this](std::function<void()> fn) {
        if (std::this_thread::get_id() == owner_) ++postsFromOwner_;
        MainThreadQueue::instance().post(std::move(fn));
      };
    return [this](std::function<void()> fn) {
      {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(fn));
      }
      cv_.notify_one();
    };
  }

  // LoopReads: what a client needs so that the waiting thread reads its socket.
  void Watch(SocketIOOptions& o) const {
    if (delivery_ != Delivery::LoopReads) return;
    o.socketWatch = [](int fd, bool open, const std::function<void()>& readNow) {
      MainThreadQueue::instance().watch(fd, open, readNow);
    };
  }

  // Tasks posted from the test thread itself: events it read from the socket while waiting.
  int PostsFromOwner() const { return postsFromOwner_.load(); }

  // Runs queued tasks on the calling thread until `done` holds or `timeout` passes.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    if (delivery_ == Delivery::LoopReads) {
      auto& q = MainThreadQueue::instance();
      while (!done()) {
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return done();
        if (q.waitFor(left)) q.drain();
      }
      return true;
    }
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (!cv_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) return done();
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
    return true;
  }

  // Runs what is queued now and whatever arrives during `duration`.
  void RunFor(std::chrono::milliseconds duration) {
    RunUntil([] { return false; }, duration);
  }

  size_t Pending() {
    if (delivery_ == Delivery::LoopReads) return MainThreadQueue::instance().size();
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }

 private:
  Delivery delivery_;
  std::thread::id owner_ = std::this_thread::get_id();
  std::atomic<int> postsFromOwner_{0};
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
};

struct Recorded {
  std::string name;
  nlohmann::ordered_json data;
  std::chrono::steady_clock::time_point at;
};

// Records the client's own events and any server events named in `names`.
class Recorder {
 public:
  void Attach(SocketIOClient& client, const std::vector<std::string>& names = {}) {
    std::vector<std::string> all{"open", "error", "close"};
    all.insert(all.end(), names.begin(), names.end());
    for (const auto& n : all)
      client.On(n, [this](const std::string& e, const nlohmann::ordered_json& d) {
        events.push_back({e, d, std::chrono::steady_clock::now()});
      });
  }
  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e.name == name;
    return n;
  }
  const Recorded* Last(const std::string& name) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  std::vector<Recorded> events;
};

inline std::string EchoServerScript() {
  return std::string(LETTROVEX_TEST_DIR) + "/interop/platform/socketio/echo_server.js";
}

inline std::string TestTmpDir() { return test::TestTmpRoot().string(); }

}  // namespace lv::testing
