// Fetches pictures on a worker thread: the download, the checks and the decode, the cache
// encoding and the write of the cache file all happen there, so that a large photo or a slow
// server never holds up a frame. Each result is handed to the main thread through the poster.
//
// The fetch and the store are given by the owner (HTTP and the file service), so this module
// needs neither; tests give their own. Jobs run one after another in the order they came.
//
// In the page (no threads, web/PictureLoader.cpp) the steps run on the main thread a queue pass
// apart, and an http(s) address is downloaded through the browser's fetch (SharedHttp) with the
// picture limits rather than through the given fetch, which would block the page.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/render/PictureCodec.h"

namespace lv {

class PictureLoader {
 public:
  struct Fetched {
    bool ok = false;
    std::string body;
    std::string error;  // why there is no body
  };
  // Blocking; returns soon after `cancel` becomes true.
  using Fetch = std::function<Fetched(const std::string& url, const std::atomic<bool>& cancel)>;
  // Writes a cache file whole (a reader never sees half of it).
  using Store = std::function<bool(const std::string& path, std::string_view bytes, std::string* error)>;
  using Poster = std::function<void(std::function<void()>)>;

  struct Result {
    SpritePtr sprite;        // null when no picture could be had
    std::string error;       // why not
    std::string storeError;  // the picture came but the cache file could not be written
  };
  using Done = std::function<void(Result)>;

  PictureLoader(Fetch fetch, Store store, Poster poster, PictureLimits limits = {});
  ~PictureLoader();  // Shutdown()
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  // Queues one picture: `cacheFile` is written when it arrives (empty: not cached). `done` runs
  // through the poster, unless the loader is shut down first. The sprite is named `name`, or
  // `url` when none is given (a file read from the cache is still named by its address).
  void Load(std::string url, std::string cacheFile, Done done, std::string name = {});

  // Drops what waits, aborts the running fetch, skips the steps the running job has left and
  // joins the worker: every step is bounded (the fetch sees the flag within 100 ms, a decode is
  // held to the picture limits), so this never waits long. Idempotent.
  void Shutdown();

 private:
  struct Job {
    std::string url;
    std::string cacheFile;
    Done done;
    std::string name;
  };
  void WorkerLoop();
  Result Run(const Job& job);

  Fetch fetch_;
  Store store_;
  Poster poster_;
  PictureLimits limits_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};
  // Cleared at shutdown so that results already posted are dropped.
  std::shared_ptr<std::atomic<bool>> live_ = std::make_shared<std::atomic<bool>>(true);
  std::thread worker_;
};

}  // namespace lv
