#include "words/BestPlayFinder.h"

#include <atomic>

#include "platform/engine/MainThread.h"
#include "words/TreeRoot.h"

namespace lv {

// What the main thread and the worker share. Answers still queued for the main thread hold it
// too, so they can tell whether they still count after the finder is gone.
struct BestPlayFinder::Shared {
  std::mutex mutex;
  std::condition_variable wake;
  std::optional<BestPlayTask> pending;
  Done pendingDone;
  uint64_t pendingRequest = 0;
  bool stop = false;
  // The number of the request whose answer counts; bumped by Find, Cancel and destruction.
  std::atomic<uint64_t> current{0};
};

BestPlayFinder::BestPlayFinder(Poster poster)
    : poster_(std::move(poster)), shared_(std::make_shared<Shared>()) {
  if (!poster_) poster_ = [](std::function<void()> fn) { RunOnMainThread(std::move(fn)); };
}

BestPlayFinder::~BestPlayFinder() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->pending.reset();
    ++shared_->current;
  }
  shared_->wake.notify_all();
  if (worker_.joinable()) worker_.join();
}

void BestPlayFinder::Find(BestPlayTask task, Done done) {
  {
    std::lock_guard lock(shared_->mutex);
    // A search not begun yet is replaced rather than run.
    shared_->pendingRequest = ++shared_->current;
    shared_->pending = std::move(task);
    shared_->pendingDone = std::move(done);
  }
#ifdef __EMSCRIPTEN__
  // The page has no threads: the search (well under a millisecond) runs on the main thread
  // from the queue, so the answer still comes later, and only the latest request's is run.
  poster_([shared = shared_] {
    BestPlayTask task;
    Done done;
    uint64_t request;
    {
      std::lock_guard lock(shared->mutex);
      if (shared->stop || !shared->pending.has_value()) return;
      task = std::move(*shared->pending);
      shared->pending.reset();
      done = std::move(shared->pendingDone);
      request = shared->pendingRequest;
    }
    if (shared->current.load() != request) return;
    const BestPlayAnswer answer = Solve(task);
    if (shared->current.load() == request && done) done(answer);
  });
#else
  if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  shared_->wake.notify_one();
#endif
}

void BestPlayFinder::Cancel() {
  std::lock_guard lock(shared_->mutex);
  shared_->pending.reset();
  shared_->pendingDone = nullptr;
  ++shared_->current;
}

void BestPlayFinder::Work() {
  const std::shared_ptr<Shared> shared = shared_;
  for (;;) {
    BestPlayTask task;
    Done done;
    uint64_t request;
    {
      std::unique_lock lock(shared->mutex);
      shared->wake.wait(lock, [&] { return shared->stop || shared->pending.has_value(); });
      if (shared->stop) return;
      task = std::move(*shared->pending);
      shared->pending.reset();
      done = std::move(shared->pendingDone);
      request = shared->pendingRequest;
    }
    if (shared->current.load() != request) continue;  // dropped before it began
    BestPlayAnswer answer = Solve(task);
    poster_([shared, request, done = std::move(done), answer = std::move(answer)] {
      if (shared->current.load() == request && done) done(answer);
    });
  }
}

BestPlayAnswer BestPlayFinder::Solve(const BestPlayTask& task) {
  BestPlayAnswer answer;
  if (task.tree == nullptr) return answer;
  MoveGenerator generator(task.board, task.rack, *task.tree, &task.letterPoints);
  if (auto best = generator.BestPlay()) {
    answer.found = true;
    answer.play = *best;
    answer.points = best->points;
    answer.word = MoveGenerator::WordOf(*best, task.board, task.rack);
  }
  return answer;
}

}  // namespace lv
