// Word engine: loading a list into the word graph, lookups, a full move check and the move
// generator, with a tree that keeps one hash map per node as a baseline. Memory is measured
// through the global allocator: every byte allocated and not freed, and the most that was live.
// The replaced global operators below pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "TrainedBoard.h"
#include "match/DataBoard.h"
#include "platform/services/Utf8.h"
#include "words/MoveGenerator.h"
#include "words/PlayerLetterPlacement.h"
#include "words/TreeRoot.h"
#include "words/ValidateWord.h"
#include "words/WordListLoad.h"

// --- allocation counting ------------------------------------------------------------------
namespace {
std::atomic<long long> gLiveBytes{0};
std::atomic<long long> gPeakBytes{0};  // the most gLiveBytes has been since it was last reset
}  // namespace
void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const long long live = gLiveBytes += static_cast<long long>(malloc_usable_size(p));
  long long peak = gPeakBytes.load(std::memory_order_relaxed);
  while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
  }
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (!p) return;
  gLiveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace lv {
namespace {

std::vector<std::string> ReadLines(const char* name) {
  std::ifstream in(std::string(LETTROVEX_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

const std::vector<std::string>& Lines(int language) {
  static const std::vector<std::string> en = ReadLines("words_en_lte12");
  static const std::vector<std::string> tr = ReadLines("words_tr_lte12");
  return language == 0 ? en : tr;
}

// The baseline: one heap-allocated hash map per node, created on first need.
struct MapNode {
  char16_t L = 0;
  bool isWord = false;
  std::unique_ptr<std::unordered_map<char16_t, std::unique_ptr<MapNode>>> children;
};
struct MapTree {
  MapNode root;
  void add(std::u16string_view w) {
    MapNode* n = &root;
    for (char16_t ch : w) {
      if (!n->children)
        n->children = std::make_unique<std::unordered_map<char16_t, std::unique_ptr<MapNode>>>();
      auto& slot = (*n->children)[ch];
      if (!slot) {
        slot = std::make_unique<MapNode>();
        slot->L = ch;
      }
      n = slot.get();
    }
    if (n != &root) n->isWord = true;
  }
  bool check(std::u16string_view w) const {
    const MapNode* n = &root;
    for (char16_t ch : w) {
      if (!n->children) return false;
      auto it = n->children->find(ch);
      if (it == n->children->end()) return false;
      n = it->second.get();
    }
    return n != &root && n->isWord;
  }
};

template <typename Tree>
void LoadInto(Tree& tree, const std::vector<std::string>& lines) {
  std::u16string units;
  for (const auto& line : lines)
    if (Utf8ToUtf16(line, units)) tree.add(std::u16string_view(units));
}

void BM_LoadPooledTree(benchmark::State& state) {
  const auto& lines = Lines(static_cast<int>(state.range(0)));
  long long bytes = 0;
  size_t nodes = 0;
  for (auto _ : state) {
    const long long before = gLiveBytes;
    TreeRoot tree;
    LoadInto(tree, lines);
    tree.Compact();
    bytes = gLiveBytes - before;
    nodes = tree.nodeCount();
    benchmark::DoNotOptimize(tree);
  }
  state.counters["words"] = static_cast<double>(lines.size());
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["bytes_per_word"] = static_cast<double>(bytes) / static_cast<double>(lines.size());
}
BENCHMARK(BM_LoadPooledTree)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("tr")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

void BM_LoadMapPerNodeTree(benchmark::State& state) {
  const auto& lines = Lines(static_cast<int>(state.range(0)));
  long long bytes = 0;
  for (auto _ : state) {
    const long long before = gLiveBytes;
    auto tree = std::make_unique<MapTree>();
    LoadInto(*tree, lines);
    bytes = gLiveBytes - before;
    benchmark::DoNotOptimize(tree);
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_word"] = static_cast<double>(bytes) / static_cast<double>(lines.size());
}
BENCHMARK(BM_LoadMapPerNodeTree)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("tr")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The load the client runs (line splitting, decoding, the graph, the final Compact()) reading the
// list from a file as the client reads its copy in the data folder, its slices run back to back:
// the CPU time of a load without the fixed-tick waits. resident_bytes_per_word: all the load
// leaves allocated (the graph and its tables), peak_bytes_per_word: the most it had allocated at
// any moment, both measured through the allocator (the file stream's buffer included).
void BM_WordListLoad(benchmark::State& state) {
  const std::string path = std::string(LETTROVEX_SOURCE_DIR) + "/resources/" +
                           (state.range(0) ? "words_tr_lte12" : "words_en_lte12");
  int32_t linesRead = 0;
  int32_t words = 0;
  long long resident = 0, peak = 0;
  size_t nodes = 0;
  for (auto _ : state) {
    const long long before = gLiveBytes;
    gPeakBytes = before;
    auto tree = std::make_unique<TreeRoot>();
    {
      // As the client does: the file is closed before the graph is finished.
      std::ifstream in(path, std::ios::binary);
      WordListLoad load(in, *tree, linesRead);
      while (load.Run() == WordListLoad::Step::Pause) {
      }
      words = load.wordCount();
    }
    tree->Compact();
    resident = gLiveBytes - before;
    peak = gPeakBytes - before;
    nodes = tree->nodeCount();
    benchmark::DoNotOptimize(tree);
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.counters["words"] = words;
  state.counters["edges"] = static_cast<double>(nodes);
  state.counters["resident_bytes_per_word"] = static_cast<double>(resident) / words;
  state.counters["peak_bytes_per_word"] = static_cast<double>(peak) / words;
}
BENCHMARK(BM_WordListLoad)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("tr")
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// Lookups of one word over and over (the tree's path for it stays in cache), and lookups that
// cycle through 4096 words spread over the whole list (most letters miss the caches). Unlisted
// words are the same words with their last letter replaced by one that makes them unlisted.
struct Probes {
  std::vector<std::string> listed, unlisted;
};
const Probes& ProbesFor(const TreeRoot& tree) {
  static Probes p = [&] {
    Probes out;
    const auto& lines = Lines(0);
    for (size_t i = 0; i < 4096; ++i) {
      const std::string& w = lines[(i * 7919) % lines.size()];
      out.listed.push_back(w);
      std::string u = w;
      for (char c = 'A'; c <= 'Z'; ++c) {
        u.back() = c;
        if (!tree.check(std::string_view(u))) break;
      }
      out.unlisted.push_back(u);
    }
    return out;
  }();
  return p;
}
// The one word of the one-word runs: the first probe of eight letters (the list's typical length).
size_t EightLetterProbe(const Probes& p) {
  for (size_t i = 0; i < p.listed.size(); ++i)
    if (p.listed[i].size() == 8) return i;
  return 0;
}

const TreeRoot& EnglishTree() {
  static TreeRoot tree = [] {
    TreeRoot t;
    LoadInto(t, Lines(0));
    t.Compact();
    return t;
  }();
  return tree;
}
const MapTree& EnglishMapTree() {
  static MapTree* tree = [] {
    auto* t = new MapTree();
    LoadInto(*t, Lines(0));
    return t;
  }();
  return *tree;
}

// range(0): 1 listed, 0 unlisted; range(1): 1 one word, 0 spread over the list.
void BM_CheckPooledTree(benchmark::State& state) {
  const TreeRoot& tree = EnglishTree();
  const Probes& probes = ProbesFor(tree);
  const auto& words = state.range(0) ? probes.listed : probes.unlisted;
  const size_t mask = state.range(1) ? 0 : 4095;
  const size_t base = state.range(1) ? EightLetterProbe(probes) : 0;
  size_t i = 0, found = 0;
  for (auto _ : state) {
    found += tree.check(std::string_view(words[base + ((i++ * 17) & mask)]));
  }
  if (state.range(1)) state.SetLabel(words[base]);
  benchmark::DoNotOptimize(found);
  if (state.range(0) && found != static_cast<size_t>(state.iterations()))
    state.SkipWithError("a listed word was not found");
  if (!state.range(0) && found != 0) state.SkipWithError("an unlisted word was found");
}
BENCHMARK(BM_CheckPooledTree)->ArgsProduct({{1, 0}, {1, 0}})->ArgNames({"listed", "oneword"});

void BM_CheckMapPerNodeTree(benchmark::State& state) {
  const MapTree& tree = EnglishMapTree();
  const Probes& probes = ProbesFor(EnglishTree());
  std::vector<std::u16string> words;
  for (const auto& w : state.range(0) ? probes.listed : probes.unlisted) {
    std::u16string u;
    Utf8ToUtf16(w, u);
    words.push_back(u);
  }
  const size_t mask = state.range(1) ? 0 : 4095;
  const size_t base = state.range(1) ? EightLetterProbe(probes) : 0;
  size_t i = 0, found = 0;
  for (auto _ : state) found += tree.check(words[base + ((i++ * 17) & mask)]);
  benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_CheckMapPerNodeTree)->ArgsProduct({{1, 0}, {1, 0}})->ArgNames({"listed", "oneword"});

void BM_CheckLettersOnTheBoard(benchmark::State& state) {
  const TreeRoot& tree = EnglishTree();
  const TrainedBoard fixture;
  const DataBoard& board = fixture.board;
  const TrainedRack& rack = fixture.rack;
  const ValidateWord::LetterTable& points = fixture.points;
  ValidateWord check;
  for (auto _ : state) {
    int32_t result = check.checkLettersOnTheBoard({board, rack, tree, &points});
    benchmark::DoNotOptimize(result);
  }
  if (check.checkLettersOnTheBoard({board, rack, tree, &points}) != ValidateWord::SUCCESS_WORDS_ARE_FOUND) {
    std::string wrong;
    for (const auto& w : check.wrongWords) wrong += w + " ";
    state.SkipWithError(("words not found: " + wrong).c_str());
  }
  state.counters["points"] = check.totalPoints;
}
BENCHMARK(BM_CheckLettersOnTheBoard);

// The move generator on a 12 x 12 board of the English list's words: the board is grown from one
// word by laying the best play of racks drawn from a bag until it holds the wanted number of
// letters (72: half full), then every play of seven-tile racks drawn from the same bag is found
// (eight racks in turn).
struct GeneratorFixture {
  PlayBoard board;
  std::vector<std::vector<std::string>> racks;
  ValidateWord::LetterTable points;
};

GeneratorFixture GrowBoard(int target) {
  {
    GeneratorFixture f;
    const int values[26] = {1, 3, 3, 2, 1, 4, 2, 4, 1, 8, 5, 1, 3, 1, 1, 3, 10, 1, 1, 1, 1, 4, 4, 8, 4, 10};
    const int counts[26] = {9, 2, 2, 4, 12, 2, 3, 2, 9, 1, 1, 4, 2, 6, 8, 2, 1, 6, 4, 6, 4, 2, 2, 1, 2, 1};
    std::string bag;
    for (int i = 0; i < 26; ++i) {
      f.points[std::string(1, static_cast<char>('A' + i))] = values[i];
      bag.append(static_cast<size_t>(counts[i]), static_cast<char>('A' + i));
    }
    std::mt19937 rng(7);
    auto drawRack = [&] {
      std::vector<std::string> rack;
      for (int i = 0; i < 7; ++i) rack.emplace_back(1, bag[rng() % bag.size()]);
      return rack;
    };
    const int n = 12;
    f.board.size = n;
    f.board.letters.assign(n * n, "");
    f.board.bonus.assign(n * n, 1);
    // A symmetric layout of letter and word bonuses.
    for (int c = 0; c < n; ++c)
      for (int r = 0; r < n; ++r) {
        const int d = (c * 7 + r * 5) % 11;
        f.board.bonus[static_cast<size_t>(c * n + r)] = d == 0   ? -3
                                                        : d == 3 ? -2
                                                        : d == 5 ? 3
                                                        : d == 8 ? 2
                                                                 : 1;
      }
    const std::string first = "LANTERN";
    for (int i = 0; i < 7; ++i)
      f.board.letters[static_cast<size_t>((2 + i) * n + 5)] = std::string(1, first[i]);
    int filled = 7;
    const TreeRoot& tree = EnglishTree();
    for (int attempt = 0; attempt < 500 && filled < target; ++attempt) {
      const auto rack = drawRack();
      MoveGenerator generator(f.board, rack, tree, &f.points);
      const auto best = generator.BestPlay();
      if (!best) continue;
      for (const PlayTile& t : best->placed()) {
        if (filled >= target) break;
        f.board.letters[static_cast<size_t>(t.col * n + t.row)] = rack[static_cast<size_t>(t.slot)];
        ++filled;
      }
    }
    for (int i = 0; i < 8; ++i) f.racks.push_back(drawRack());
    return f;
  }
}

// range(0): cells holding letters (72: half of the board; 24: early in a board's life).
const GeneratorFixture& BoardWith(int64_t filled) {
  static const GeneratorFixture half = GrowBoard(72);
  static const GeneratorFixture early = GrowBoard(24);
  return filled == 72 ? half : early;
}

void BM_AllPlays(benchmark::State& state) {
  const GeneratorFixture& f = BoardWith(state.range(0));
  const TreeRoot& tree = EnglishTree();
  std::vector<Play> plays;
  size_t i = 0, found = 0, filled = 0;
  if (f.racks.empty()) state.SkipWithError("no racks");
  for (const auto& cell : f.board.letters) filled += !cell.empty();
  for (auto _ : state) {
    MoveGenerator generator(f.board, f.racks[i++ % f.racks.size()], tree, &f.points);
    generator.AllPlays(plays);
    found += plays.size();
    benchmark::DoNotOptimize(plays.data());
  }
  state.counters["plays_per_rack"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.counters["filled_cells"] = static_cast<double>(filled);
}
BENCHMARK(BM_AllPlays)
    ->Arg(72)
    ->Arg(24)
    ->ArgName("filled")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BestPlay(benchmark::State& state) {
  const GeneratorFixture& f = BoardWith(state.range(0));
  const TreeRoot& tree = EnglishTree();
  size_t i = 0;
  for (auto _ : state) {
    MoveGenerator generator(f.board, f.racks[i++ % f.racks.size()], tree, &f.points);
    auto best = generator.BestPlay();
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_BestPlay)
    ->Arg(72)
    ->Arg(24)
    ->ArgName("filled")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace lv

BENCHMARK_MAIN();
