#pragma once

// What the Socket.IO interop tests share: a main-thread queue the client posts to, a
// recorder of delivered events, and the echo server as a child process.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/socketio/SocketIOClient.h"
#include "support/NodeProcess.h"
#include "support/TempDir.h"

namespace lv::testing {

// Stands in for the engine's main-thread queue: the test thread drains it.
class MainQueue {
 public:
  MainThreadPoster Poster() {
    return [this](std::function<void()> fn) {
      {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(fn));
      }
      cv_.notify_one();
    };
  }

  // Runs queued tasks on the calling thread until `done` holds or `timeout` passes.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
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
    std::lock_guard lock(mutex_);
    return tasks_.size();
  }

 private:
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
