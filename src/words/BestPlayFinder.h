// Finds the best play of a turn on a worker thread, so the search never holds up a frame (in
// the page, which has no threads, on the main thread from its queue, after the current frame).
//
// The caller hands over everything the search reads (a copy of the board, the rack, the letter
// values and a frozen word tree) and a callback; the answer comes back on the main thread
// through the main-thread queue. Only the latest request counts: a new Find, or Cancel, drops
// the answer of an earlier one (a search not yet begun is not run at all), so an answer that
// arrives after the turn has moved on never reaches the caller. The callback should hold its
// target through Weak/Bind like every deferred callback; destroying the finder also drops
// answers still on their way, and waits for a running search (well under a millisecond).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "words/MoveGenerator.h"
#include "words/ValidateWord.h"

namespace lv {

class TreeRoot;

struct BestPlayTask {
  PlayBoard board;
  std::vector<std::string> rack;
  std::shared_ptr<const TreeRoot> tree;  // null: no word list, so no play
  ValidateWord::LetterTable letterPoints;
};

struct BestPlayAnswer {
  bool found = false;  // false: no legal play with that rack on that board
  Play play;
  std::string word;  // the play's word as it reads on the board
  int32_t points = 0;
};

class BestPlayFinder {
 public:
  using Poster = std::function<void(std::function<void()>)>;
  using Done = std::function<void(const BestPlayAnswer&)>;

  // `poster` carries the answer to the main thread; empty: RunOnMainThread.
  explicit BestPlayFinder(Poster poster = {});
  ~BestPlayFinder();
  BestPlayFinder(const BestPlayFinder&) = delete;
  BestPlayFinder& operator=(const BestPlayFinder&) = delete;

  // Main thread. Starts the search of `task`; `done` gets its answer unless Find or Cancel is
  // called again before the answer is delivered.
  void Find(BestPlayTask task, Done done);
  // Main thread. Drops the answer of the last Find.
  void Cancel();

  // The search itself, on the calling thread.
  static BestPlayAnswer Solve(const BestPlayTask& task);

 private:
  struct Shared;
  void Work();

  Poster poster_;
  std::shared_ptr<Shared> shared_;
  std::thread worker_;
};

}  // namespace lv
