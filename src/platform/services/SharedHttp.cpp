// The client's one HttpClient, on the desktop and in the page alike (each build's HttpClient.cpp
// holds its transfers).
#include <memory>
#include <mutex>
#include <utility>

#include "platform/engine/MainThread.h"
#include "platform/services/Http.h"

namespace lv {
namespace {

struct SharedHttpState {
  std::mutex mutex;
  MainThreadPoster poster;
  std::unique_ptr<HttpClient> client;
};
SharedHttpState& SharedState() {
  static SharedHttpState* shared = new SharedHttpState;  // outlives other statics' destructors
  return *shared;
}

}  // namespace

void SetHttpPoster(MainThreadPoster poster) {
  std::lock_guard<std::mutex> lock(SharedState().mutex);
  SharedState().poster = std::move(poster);
}

HttpClient& SharedHttp() {
  SharedHttpState& s = SharedState();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.client) {
    MainThreadPoster poster = s.poster ? s.poster : MainThreadPoster(&RunOnMainThread);
    s.client = std::make_unique<HttpClient>(std::move(poster));
  }
  return *s.client;
}

void ShutdownSharedHttp() {
  std::unique_ptr<HttpClient> client;
  {
    std::lock_guard<std::mutex> lock(SharedState().mutex);
    client = std::move(SharedState().client);
  }
  if (client) client->Shutdown();
}

}  // namespace lv
