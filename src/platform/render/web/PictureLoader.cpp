// The picture loader in the page, which has no threads: the jobs run one after another on the
// main thread, each in steps a frame apart (the fetch, the decode, the cache file) so that no
// frame carries more than one step of one picture. An address (http:// or https://) is
// downloaded through the browser's fetch (SharedHttp), asynchronously, with the limits the
// desktop's fetch applies to pictures; anything else (a cache file) is read through the given
// fetch, which then only reads the page's in-memory files.
#include "platform/render/PictureLoader.h"

#include <deque>
#include <map>
#include <utility>

#include "platform/services/Http.h"
#include "platform/services/PictureDownload.h"
#include "platform/services/Settings.h"

namespace lv {
namespace {

bool IsAddress(const std::string& url) {
  return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// What the steps share: a copy of the loader's parts and its queue. The steps hold it weakly,
// so the ones still posted when the loader goes find nothing and do nothing.
struct WebState {
  PictureLoader::Fetch fetch;
  PictureLoader::Store store;
  PictureLoader::Poster poster;
  PictureLimits limits;
  std::deque<std::function<void()>> queue;  // the jobs not started yet
  bool busy = false;                        // a job is between its steps
  HttpClient::RequestId download = 0;       // the running download
  std::atomic<bool> cancel{false};
};

std::map<const PictureLoader*, std::shared_ptr<WebState>>& States() {
  static auto* states = new std::map<const PictureLoader*, std::shared_ptr<WebState>>;
  return *states;
}

using Fetched = PictureLoader::Fetched;
using Result = PictureLoader::Result;

void Next(const std::shared_ptr<WebState>& state) {
  if (state->busy || state->queue.empty() || state->cancel) return;
  state->busy = true;
  auto start = std::move(state->queue.front());
  state->queue.pop_front();
  start();
}

// One job: the fetch, then the decode in a later pass of the main-thread queue, then the cache
// file and the answer in another.
void Start(const std::weak_ptr<WebState>& weak, const std::string& url, const std::string& cacheFile,
           const std::string& name, const PictureLoader::Done& done) {
  auto finish = [weak, done](Result r) {
    auto state = weak.lock();
    if (!state || state->cancel) return;
    state->busy = false;
    if (done) done(std::move(r));
    Next(state);
  };
  auto decode = [weak, url, cacheFile, name, finish](Fetched got) {
    auto state = weak.lock();
    if (!state || state->cancel) return;
    state->poster([weak, url, cacheFile, name, finish, got = std::move(got)] {
      auto state = weak.lock();
      if (!state || state->cancel) return;
      if (!got.ok) {
        Result r;
        r.error = got.error.empty() ? "download failed" : got.error;
        return finish(std::move(r));
      }
      auto picture = std::make_shared<DecodedPicture>(DecodePicture(got.body, state->limits));
      state->poster([weak, url, cacheFile, name, finish, picture] {
        auto state = weak.lock();
        if (!state || state->cancel) return;
        Result r;
        if (!picture->surface) {
          r.error = picture->error;
          return finish(std::move(r));
        }
        if (!cacheFile.empty()) {
          std::string encoded, error;
          if (!EncodePictureForCache(picture->surface.get(), &encoded, &error)) {
            r.storeError = error;
          } else if (!state->store || !state->store(cacheFile, encoded, &error)) {
            r.storeError = error.empty() ? "cannot write the cache file" : error;
          }
        }
        r.sprite = MakePictureSprite(name.empty() ? url : name, std::move(*picture));
        finish(std::move(r));
      });
    });
  };
  auto state = weak.lock();
  if (!IsAddress(url)) {
    state->poster([weak, url, decode] {
      auto state = weak.lock();
      if (!state || state->cancel) return;
      decode(state->fetch ? state->fetch(url, state->cancel) : Fetched{false, {}, "nothing to fetch with"});
    });
    return;
  }
  const HttpOptions o = PictureDownloadOptions();
  state->download = SharedHttp().Get(
      url,
      [weak, decode](const HttpResponse& r) {
        if (auto state = weak.lock()) state->download = 0;
        Fetched got;
        if (!r.error.empty()) {
          got.error = r.error;
        } else if (r.status < 200 || r.status >= 300) {
          got.error = "HTTP status " + std::to_string(r.status);
        } else {
          got.ok = true;
          got.body = r.body;
        }
        decode(std::move(got));
      },
      o);
}

}  // namespace

PictureLoader::PictureLoader(Fetch fetch, Store store, Poster poster, PictureLimits limits)
    : fetch_(std::move(fetch)), store_(std::move(store)), poster_(std::move(poster)), limits_(limits) {
  auto state = std::make_shared<WebState>();
  state->fetch = fetch_;
  state->store = store_;
  state->poster = poster_;
  state->limits = limits_;
  States()[this] = std::move(state);
}

PictureLoader::~PictureLoader() {
  Shutdown();
  States().erase(this);
}

void PictureLoader::Load(std::string url, std::string cacheFile, Done done, std::string name) {
  if (stopping_) return;
  const std::shared_ptr<WebState>& state = States()[this];
  state->queue.push_back([weak = std::weak_ptr<WebState>(state), url = std::move(url),
                          cacheFile = std::move(cacheFile), name = std::move(name),
                          done = std::move(done)] { Start(weak, url, cacheFile, name, done); });
  Next(state);
}

// Drops what waits and the running job's later steps, and stops its download.
void PictureLoader::Shutdown() {
  if (stopping_) return;
  stopping_ = true;
  live_->store(false);
  cancel_.store(true);
  auto it = States().find(this);
  if (it == States().end()) return;
  WebState& state = *it->second;
  state.cancel = true;
  state.queue.clear();
  if (state.download) SharedHttp().Cancel(state.download);
  state.download = 0;
}

// Not used in the page: the steps above carry the jobs.
PictureLoader::Result PictureLoader::Run(const Job&) { return {}; }
void PictureLoader::WorkerLoop() {}

}  // namespace lv
