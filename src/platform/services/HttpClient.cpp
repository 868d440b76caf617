// The asynchronous client on worker threads, whatever carries HttpGet (libcurl on the desktop,
// the browser's XMLHttpRequest in the page).
#include <algorithm>

#include "platform/engine/MainThread.h"
#include "platform/services/Http.h"

namespace lv {

HttpClient::HttpClient(MainThreadPoster poster, size_t workers) : poster_(std::move(poster)) {
  HttpGlobalInit();
  workers = std::max<size_t>(1, workers);
  for (size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

HttpClient::~HttpClient() { Shutdown(); }

HttpClient::RequestId HttpClient::Get(std::string url, Callback done, HttpOptions options) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  if (stopping_) return 0;
  const RequestId id = nextId_++;
  {
    std::lock_guard<std::mutex> live(shared_->mutex);
    shared_->live.emplace(id, std::make_shared<std::atomic<bool>>(false));
  }
  queue_.push_back(Job{id, std::move(url), std::move(options), std::move(done)});
  queueCv_.notify_one();
  return id;
}

bool HttpClient::Cancel(RequestId id) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  auto it = shared_->live.find(id);
  if (it == shared_->live.end()) return false;
  it->second->store(true);
  shared_->live.erase(it);
  return true;
}

void HttpClient::CancelAll() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  for (auto& [id, flag] : shared_->live) flag->store(true);
  shared_->live.clear();
}

void HttpClient::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    stopping_ = true;
    queue_.clear();
  }
  CancelAll();
  queueCv_.notify_all();
  for (auto& t : workers_)
    if (t.joinable()) t.join();
  workers_.clear();
}

size_t HttpClient::Outstanding() const {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->live.size();
}

void HttpClient::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(queueMutex_);
      queueCv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    std::shared_ptr<std::atomic<bool>> cancel;
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      auto it = shared_->live.find(job.id);
      if (it == shared_->live.end()) continue;  // cancelled while queued
      cancel = it->second;
    }
    HttpResponse response = HttpGet(job.url, job.options, cancel.get());
    if (cancel->load()) continue;
    // The closure holds the shared state, not this client: it may run after the client is gone.
    poster_([shared = shared_, id = job.id, done = std::move(job.done), response = std::move(response)]() {
      {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (shared->live.erase(id) == 0) return;  // cancelled meanwhile
      }
      if (done) done(response);
    });
  }
}

}  // namespace lv
