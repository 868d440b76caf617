// A turn's move check and its preview (ValidateWord::checkLettersOnTheBoard: the words the
// placed tiles form, each looked up, and their points), and the word list's load, timed by the
// program's own clock. The same source is built for the desktop (build/bench_move_check) and for
// the browser's engine (build-web/bench_move_check.js, WebAssembly run by node), so the two
// figures compare the code as the client and the page run it: bench/web_move_check.js runs both.
//
//   bench_move_check RESOURCES_FOLDER [SECONDS_PER_ROUND]
//
// Prints "load_ms", "check_ns" (the median of 5 rounds, the time of one check) and "points".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "TrainedBoard.h"
#include "match/DataBoard.h"
#include "words/PlayerLetterPlacement.h"
#include "words/TreeRoot.h"
#include "words/ValidateWord.h"
#include "words/WordListLoad.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s RESOURCES_FOLDER [SECONDS_PER_ROUND]\n", argv[0]);
    return 2;
  }
  const std::string list = std::string(argv[1]) + "/words_en_lte12";
  const double roundSeconds = argc > 2 ? std::atof(argv[2]) : 0.5;

  lv::TreeRoot tree;
  const Clock::time_point loadStart = Clock::now();
  {
    std::ifstream in(list, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", list.c_str());
      return 1;
    }
    int32_t lines = 0;
    lv::WordListLoad load(in, tree, lines);
    while (load.Run() == lv::WordListLoad::Step::Pause) {
    }
    tree.Compact();
  }
  const double loadMs = Seconds(loadStart) * 1000;

  const lv::TrainedBoard fixture;
  const lv::DataBoard& board = fixture.board;
  const lv::TrainedRack& rack = fixture.rack;
  const lv::ValidateWord::LetterTable& points = fixture.points;

  lv::ValidateWord check;
  if (check.checkLettersOnTheBoard({board, rack, tree, &points}) !=
      lv::ValidateWord::SUCCESS_WORDS_ARE_FOUND) {
    std::fprintf(stderr, "the move check did not find the words\n");
    return 1;
  }
  std::vector<double> rounds;
  long long sink = 0;
  for (int round = 0; round < 5; ++round) {
    long long n = 0;
    const Clock::time_point start = Clock::now();
    double elapsed = 0;
    do {
      for (int i = 0; i < 64; ++i) sink += check.checkLettersOnTheBoard({board, rack, tree, &points});
      n += 64;
      elapsed = Seconds(start);
    } while (elapsed < roundSeconds);
    rounds.push_back(elapsed / static_cast<double>(n) * 1e9);
  }
  std::sort(rounds.begin(), rounds.end());
  std::printf("load_ms %.1f\ncheck_ns %.0f\npoints %d\nsink %lld\n", loadMs, rounds[2], check.totalPoints,
              sink);
  return 0;
}
