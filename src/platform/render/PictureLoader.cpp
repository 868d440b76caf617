#include "platform/render/PictureLoader.h"

#include <SDL.h>

#include <utility>

namespace lv {

PictureLoader::PictureLoader(Fetch fetch, Store store, Poster poster, PictureLimits limits)
    : fetch_(std::move(fetch)), store_(std::move(store)), poster_(std::move(poster)), limits_(limits) {
  worker_ = std::thread([this] { WorkerLoop(); });
}

PictureLoader::~PictureLoader() { Shutdown(); }

void PictureLoader::Load(std::string url, std::string cacheFile, Done done, std::string name) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  queue_.push_back(Job{std::move(url), std::move(cacheFile), std::move(done), std::move(name)});
  cv_.notify_one();
}

void PictureLoader::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !worker_.joinable()) return;
    stopping_ = true;
    queue_.clear();
  }
  live_->store(false);
  cancel_.store(true);
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
}

PictureLoader::Result PictureLoader::Run(const Job& job) {
  Result r;
  Fetched got = fetch_ ? fetch_(job.url, cancel_) : Fetched{false, {}, "nothing to fetch with"};
  if (!got.ok) {
    r.error = got.error.empty() ? "download failed" : got.error;
    return r;
  }
  // Shutting down: the steps left (each bounded by the picture limits) are not taken.
  if (cancel_.load()) return r;
  DecodedPicture picture = DecodePicture(got.body, limits_);
  if (!picture) {
    r.error = picture.error;
    return r;
  }
  if (cancel_.load()) return r;
  if (!job.cacheFile.empty()) {
    std::string encoded, error;
    if (!EncodePictureForCache(picture.surface.get(), &encoded, &error)) {
      r.storeError = error;
    } else if (!store_ || !store_(job.cacheFile, encoded, &error)) {
      r.storeError = error.empty() ? "cannot write the cache file" : error;
    }
  }
  r.sprite = MakePictureSprite(job.name.empty() ? job.url : job.name, std::move(picture));
  return r;
}

void PictureLoader::WorkerLoop() {
  // SDL keeps its error text per thread; this thread's goes with it.
  struct TlsCleanup {
    ~TlsCleanup() { SDL_TLSCleanup(); }
  } cleanup;
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Result result = Run(job);
    if (cancel_.load()) return;
    if (poster_) {
      poster_([live = live_, done = std::move(job.done), result = std::move(result)]() mutable {
        if (live->load() && done) done(std::move(result));
      });
    }
  }
}

}  // namespace lv
