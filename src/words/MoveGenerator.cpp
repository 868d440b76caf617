#include "words/MoveGenerator.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "match/DataBoard.h"
#include "platform/services/Utf8.h"
#include "words/TreeRoot.h"
#include "words/WordScore.h"

namespace lv {

namespace {

constexpr int kMax = DataBoard::kMaxSize;
constexpr int kTiles = Play::kMaxTiles;
constexpr uint8_t kNever = 0xFF;

int32_t LetterValue(const ValidateWord::LetterTable* table, const std::string& letter) {
  if (table == nullptr) return 0;
  auto it = table->find(letter);
  return it == table->end() ? 0 : it->second;
}

// A letter as the graph reads it: the codes of its UTF-16 code units, one step each.
inline const TreeNode* StepUnits(const TreeRoot::Walk& walk, const TreeNode* n, const std::u16string& units) {
  for (char16_t u : units) {
    n = walk.step(n, u);
    if (n == nullptr) return nullptr;
  }
  return n;
}

}  // namespace

PlayBoard PlayBoard::FromBase(const DataBoard& board) {
  PlayBoard out;
  out.size = std::clamp(board.size, 0, kMax);
  const auto n = static_cast<size_t>(out.size);
  out.letters.assign(n * n, std::string());
  out.bonus.assign(n * n, 1);
  for (size_t c = 0; c < n; ++c) {
    for (size_t r = 0; r < n; ++r) {
      if (c < board.lettersBase.size() && r < board.lettersBase[c].size())
        out.letters[c * n + r] = board.lettersBase[c][r];
      // The move check counts a cell the grid does not cover as a plain one.
      if (c < board.grid.size() && r < board.grid[c].size()) out.bonus[c * n + r] = board.grid[c][r];
    }
  }
  return out;
}

// One search: the board and the rack turned into what the walk needs, then a walk along every
// row (plays across) and every column (plays down).
struct MoveGenerator::Search {
  // A rack letter; equal letters share one entry and are placed by count.
  struct RackLetter {
    std::u16string units;  // its codes in the word graph
    uint32_t code = 0;     // its one code when it is one below 64 (a bit of a cross set), else 0
    int32_t value = 0;
    int count = 0;
    int8_t slots[kTiles] = {};
  };

  // A cell as seen along the line of the current direction.
  struct LineCell {
    const std::u16string* units = nullptr;  // the board's letter (graph codes); null on an empty cell
    bool poison = false;                    // a board letter no word can hold (not valid UTF-8)
    int32_t bonus = 1;
    int32_t value = 0;        // the board letter's points
    bool hasCross = false;    // a letter placed here also forms a word across the line
    uint64_t crossCodes = 0;  // bit c: the word across is listed with the letter of code c here
    uint8_t allowed = 0;      // bit i: rack letter i may be placed here (its code is in crossCodes)
    uint8_t need = kNever;    // tiles from here on before a play starting here touches the board
    int8_t crossStart = 0;    // the word across the line: its first cell and length
    int8_t crossCells = 1;
    int32_t crossPoints[kTiles] = {};  // that word's points with rack letter i here
  };

  const PlayBoard& board;
  const TreeRoot::Walk walk;
  const TreeNode* root;
  int size = 0;
  std::u16string cellUnits[kMax * kMax];
  bool cellPoison[kMax * kMax] = {};
  int32_t cellValue[kMax * kMax] = {};
  RackLetter letters[kTiles];
  int letterCount = 0;
  int tileCount = 0;
  LineCell lines[2][kMax][kMax];  // [vertical][line][position]

  // State of the walk.
  bool vertical = false;
  int line = 0;
  int start = 0;
  uint8_t available = 0;  // bit i: rack letter i has a tile left
  int8_t placedLetter[kTiles] = {};
  int8_t placedPos[kTiles] = {};

  Search(const PlayBoard& b, std::span<const std::string> rack, const TreeRoot& tree,
         const ValidateWord::LetterTable* table)
      : board(b), walk(tree), root(tree.root()) {
    // A board the record could not hold (over 12 cells a side, or grids that do not match) has
    // no plays.
    size = b.size >= 0 && b.size <= kMax ? b.size : 0;
    std::u16string units;
    if (b.letters.size() != static_cast<size_t>(size * size) ||
        b.bonus.size() != static_cast<size_t>(size * size))
      size = 0;
    for (int i = 0; i < size * size; ++i) {
      const std::string& s = b.letters[static_cast<size_t>(i)];
      if (s.empty()) continue;
      // The letter as the graph's codes: one it has not (or one that is not UTF-8) is in no word.
      cellPoison[i] = !Utf8ToUtf16(s, units) || units.empty() || !tree.ToCodes(units, cellUnits[i]);
      if (cellPoison[i]) cellUnits[i].assign(1, u'?');  // still a letter: it fills its cell
      cellValue[i] = LetterValue(table, s);
    }
    const int slots = std::min<int>(static_cast<int>(rack.size()), kTiles);
    for (int slot = 0; slot < slots; ++slot) {
      const std::string& s = rack[static_cast<size_t>(slot)];
      // An empty tile leaves its cell empty and an undecodable one spoils every word it is in:
      // neither can be part of a legal play.
      // A letter no word has is in no legal play either.
      std::u16string codes;
      if (s.empty() || !Utf8ToUtf16(s, units) || !tree.ToCodes(units, codes)) continue;
      int i = 0;
      while (i < letterCount && letters[i].units != codes) ++i;
      if (i == letterCount) {
        letters[letterCount].units = codes;
        letters[letterCount].code = codes.size() == 1 && codes[0] < 64 ? codes[0] : 0;
        letters[letterCount].value = LetterValue(table, s);
        ++letterCount;
      }
      letters[i].slots[letters[i].count++] = static_cast<int8_t>(slot);
      ++tileCount;
    }
    for (int v = 0; v < 2; ++v)
      for (int l = 0; l < size; ++l) PrepareLine(v == 1, l);
  }

  int CellIndex(bool isVertical, int lineIndex, int pos) const {
    return isVertical ? lineIndex * size + pos : pos * size + lineIndex;
  }
  bool Occupied(int c, int r) const { return !board.letters[static_cast<size_t>(c * size + r)].empty(); }

  void PrepareLine(bool isVertical, int lineIndex) {
    LineCell* cells = lines[isVertical][lineIndex];
    const uint8_t all = static_cast<uint8_t>((1u << letterCount) - 1);
    for (int pos = 0; pos < size; ++pos) {
      LineCell& cell = cells[pos];
      const int at = CellIndex(isVertical, lineIndex, pos);
      const int c = at / size, r = at % size;
      cell.bonus = board.bonus[static_cast<size_t>(at)];
      if (!board.letters[static_cast<size_t>(at)].empty()) {
        cell.units = &cellUnits[at];
        cell.poison = cellPoison[at];
        cell.value = cellValue[at];
        continue;
      }
      // The word across the line through this cell: the board letters before and after it.
      const int dc = isVertical ? 1 : 0, dr = isVertical ? 0 : 1;
      int first = 0;
      while (c - (first + 1) * dc >= 0 && r - (first + 1) * dr >= 0 &&
             Occupied(c - (first + 1) * dc, r - (first + 1) * dr))
        ++first;
      int after = 0;
      while (c + (after + 1) * dc < size && r + (after + 1) * dr < size &&
             Occupied(c + (after + 1) * dc, r + (after + 1) * dr))
        ++after;
      const int here = isVertical ? c : r;  // position of this cell along the crossing line
      cell.crossStart = static_cast<int8_t>(here - first);
      cell.crossCells = static_cast<int8_t>(first + 1 + after);
      cell.hasCross = first + after > 0;
      if (!cell.hasCross) {
        cell.allowed = all;
        continue;
      }
      WordScore base;
      const TreeNode* prefix = root;
      for (int k = first; k >= 1 && prefix != nullptr; --k) {
        const int i = (c - k * dc) * size + (r - k * dr);
        prefix = cellPoison[i] ? nullptr : StepUnits(walk, prefix, cellUnits[i]);
        base.add(cellValue[i], board.bonus[static_cast<size_t>(i)], false);
      }
      for (int k = 1; k <= after; ++k) {
        const int i = (c + k * dc) * size + (r + k * dr);
        base.add(cellValue[i], board.bonus[static_cast<size_t>(i)], false);
      }
      if (prefix == nullptr) continue;  // nothing can be placed here
      // The word across with `n` the edge of the letter placed here: listed or not.
      auto listedFrom = [&](const TreeNode* n) {
        for (int k = 1; k <= after && n != nullptr; ++k) {
          const int i = (c + k * dc) * size + (r + k * dr);
          n = cellPoison[i] ? nullptr : StepUnits(walk, n, cellUnits[i]);
        }
        return n != nullptr && n->isWord();
      };
      // The cross set over the list's letters: every edge after the letters before the cell.
      const TreeNode* block = walk.pool + prefix->firstChild();
      for (uint32_t e = 0, count = prefix->childCount(); e < count; ++e) {
        const TreeNode* n = block + e;
        if (n->L() < 64 && listedFrom(n)) cell.crossCodes |= uint64_t{1} << n->L();
      }
      for (int li = 0; li < letterCount; ++li) {
        // A letter of several codes (or one beyond the set's 63) is walked on its own.
        const bool listed = letters[li].code != 0 ? ((cell.crossCodes >> letters[li].code) & 1) != 0
                                                  : listedFrom(StepUnits(walk, prefix, letters[li].units));
        if (!listed) continue;
        cell.allowed |= static_cast<uint8_t>(1u << li);
        WordScore w = base;
        w.add(letters[li].value, cell.bonus, true);
        cell.crossPoints[li] = w.points();
      }
    }
    // Tiles needed, from an empty cell on, before the play touches a board letter: one where a
    // tile forms a word across the line or lies next to a letter further along.
    for (int pos = size - 1; pos >= 0; --pos) {
      LineCell& cell = cells[pos];
      if (cell.units != nullptr) continue;
      if (cell.hasCross || (pos + 1 < size && cells[pos + 1].units != nullptr)) {
        cell.need = 1;
      } else if (pos + 1 < size && cells[pos + 1].need != kNever) {
        cell.need = static_cast<uint8_t>(cells[pos + 1].need + 1);
      }
    }
  }

  template <class Sink>
  void Run(Sink& sink) {
    if (tileCount == 0 || root == nullptr) return;
    for (int v = 0; v < 2; ++v) {
      vertical = v == 1;
      for (line = 0; line < size; ++line) {
        const LineCell* cells = lines[vertical][line];
        for (start = 0; start < size; ++start) {
          if (start > 0 && cells[start - 1].units != nullptr) continue;  // a word starts after an empty cell
          available = 0;
          for (int i = 0; i < letterCount; ++i) available |= static_cast<uint8_t>(1u << i);
          int counts[kTiles];
          for (int i = 0; i < letterCount; ++i) counts[i] = letters[i].count;
          Extend(start, root, WordScore{}, 0, false, 0, counts, sink);
        }
      }
    }
  }

  // The word so far covers [start, pos); `cross` adds up the words the tiles form across.
  template <class Sink>
  void Extend(int pos, const TreeNode* node, WordScore score, int64_t cross, bool touched, int placed,
              int* counts, Sink& sink) {
    const LineCell* cells = lines[vertical][line];
    while (pos < size && cells[pos].units != nullptr) {
      if (cells[pos].poison) return;
      node = StepUnits(walk, node, *cells[pos].units);
      if (node == nullptr) return;
      score.add(cells[pos].value, cells[pos].bonus, false);
      touched = true;
      ++pos;
    }
    // An empty cell or the edge: the word may end here. A single tile is one play whichever
    // way it is read; it is taken from the rows only.
    const int wordCells = pos - start;
    if (placed > 0 && touched && !(vertical && placed == 1) && (wordCells < 2 || node->isWord())) {
      const int64_t main = wordCells >= 2 ? score.points() : 0;
      sink(*this, pos, placed, SaturateToInt32(main + cross));
    }
    if (pos >= size || placed == tileCount) return;
    const LineCell& cell = cells[pos];
    if (!touched && cell.need > tileCount - placed) return;
    for (uint32_t bits = cell.allowed & available; bits != 0; bits &= bits - 1) {
      const int li = std::countr_zero(bits);
      const TreeNode* next = StepUnits(walk, node, letters[li].units);
      if (next == nullptr) {
        // A lone tile whose letter begins no word along the row still makes the word across
        // it (down its column): that play is read from the row too, or it would be missed.
        if (placed == 0 && pos == start && cell.hasCross && !vertical &&
            (pos + 1 >= size || cells[pos + 1].units == nullptr)) {
          placedLetter[0] = static_cast<int8_t>(li);
          placedPos[0] = static_cast<int8_t>(pos);
          sink(*this, pos + 1, 1, cell.crossPoints[li]);
        }
        continue;
      }
      WordScore w = score;
      w.add(letters[li].value, cell.bonus, true);
      if (--counts[li] == 0) available &= static_cast<uint8_t>(~(1u << li));
      placedLetter[placed] = static_cast<int8_t>(li);
      placedPos[placed] = static_cast<int8_t>(pos);
      Extend(pos + 1, next, w, cross + (cell.hasCross ? cell.crossPoints[li] : 0), touched || cell.hasCross,
             placed + 1, counts, sink);
      if (counts[li]++ == 0) available |= static_cast<uint8_t>(1u << li);
    }
  }

  // The play the walk stands on, ending before `end` with `placed` tiles.
  Play Materialize(int end, int placed, int32_t points) const {
    Play p;
    p.points = points;
    p.tileCount = static_cast<uint8_t>(placed);
    int used[kTiles] = {};
    for (int k = 0; k < placed; ++k) {
      const int li = placedLetter[k];
      const int at = CellIndex(vertical, line, placedPos[k]);
      p.tiles[static_cast<size_t>(k)] = {static_cast<int8_t>(at / size), static_cast<int8_t>(at % size),
                                         letters[li].slots[used[li]++]};
    }
    if (end - start >= 2) {
      p.vertical = vertical;
      const int at = CellIndex(vertical, line, start);
      p.wordCol = static_cast<int8_t>(at / size);
      p.wordRow = static_cast<int8_t>(at % size);
      p.wordCells = static_cast<int8_t>(end - start);
    } else {
      // A lone tile in its row: its word is the one down its column.
      const LineCell& cell = lines[vertical][line][placedPos[0]];
      p.vertical = !vertical;
      p.wordCol = p.tiles[0].col;
      p.wordRow = cell.crossStart;
      p.wordCells = cell.crossCells;
    }
    return p;
  }
};

MoveGenerator::MoveGenerator(const PlayBoard& board, std::span<const std::string> rack, const TreeRoot& tree,
                             const ValidateWord::LetterTable* letterPoints)
    : board_(board), rack_(rack.begin(), rack.end()), tree_(tree), letterPoints_(letterPoints) {}

MoveGenerator::~MoveGenerator() = default;

void MoveGenerator::AllPlays(std::vector<Play>& out) {
  out.clear();
  auto search = std::make_unique<Search>(board_, rack_, tree_, letterPoints_);
  auto sink = [&out](const Search& s, int end, int placed, int32_t points) {
    out.push_back(s.Materialize(end, placed, points));
  };
  search->Run(sink);
}

std::vector<Play> MoveGenerator::AllPlays() {
  std::vector<Play> out;
  AllPlays(out);
  return out;
}

std::optional<Play> MoveGenerator::BestPlay() {
  auto search = std::make_unique<Search>(board_, rack_, tree_, letterPoints_);
  std::optional<Play> best;
  int bestCells = 0;
  auto sink = [&](const Search& s, int end, int placed, int32_t points) {
    if (best && points < best->points) return;
    Play p = s.Materialize(end, placed, points);
    if (best && points == best->points && p.wordCells <= bestCells) return;
    bestCells = p.wordCells;
    best = p;
  };
  search->Run(sink);
  return best;
}

std::string MoveGenerator::WordOf(const Play& play, const PlayBoard& board,
                                  std::span<const std::string> rack) {
  std::string word;
  for (int k = 0; k < play.wordCells; ++k) {
    const int c = play.wordCol + (play.vertical ? 0 : k);
    const int r = play.wordRow + (play.vertical ? k : 0);
    if (c < 0 || r < 0 || c >= board.size || r >= board.size) break;
    const std::string* letter = &board.letterAt(c, r);
    for (const PlayTile& t : play.placed())
      if (t.col == c && t.row == r && static_cast<size_t>(t.slot) < rack.size())
        letter = &rack[static_cast<size_t>(t.slot)];
    word += *letter;
  }
  return word;
}

}  // namespace lv
