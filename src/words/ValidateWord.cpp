#include "words/ValidateWord.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "match/DataBoard.h"
#include "platform/services/Utf8.h"
#include "words/PlayerLetterPlacement.h"
#include "words/TreeRoot.h"
#include "words/WordScore.h"

namespace lv {

namespace {

// Length is kept in cells because word.size() counts UTF-8 bytes, and one letter can take several.
struct FormedWord {
  std::string word;
  int32_t cells = 0;
  int32_t points = 0;
};

int32_t LetterValue(const ValidateWord::LetterTable* table, const std::string& letter) {
  // The server's table is expected to cover every letter of the language; a letter it lacks
  // scores nothing rather than stopping the preview.
  if (table == nullptr) return 0;
  auto it = table->find(letter);
  return it == table->end() ? 0 : it->second;
}

// Any cell of the word will do as the start: with letters in columns 3 to 5 of a row and c = 4,
// the first loop steps back to 3 and the second reads 3, 4 and 5.
FormedWord FormWord(const ValidateWord::Inputs& in, bool isVertical, int32_t c, int32_t r,
                    bool isPlayerWord) {
  const DataBoard& board = in.board;
  const int32_t dc = isVertical ? 0 : 1;
  const int32_t dr = isVertical ? 1 : 0;
  while (board.inside(c - dc, r - dr) && !board.letterAt(c - dc, r - dr).empty()) {
    c -= dc;
    r -= dr;
  }
  FormedWord out;
  WordScore score;
  for (; board.inside(c, r) && !board.letterAt(c, r).empty(); c += dc, r += dr) {
    const std::string& letter = board.letterAt(c, r);
    out.word += letter;
    ++out.cells;
    const auto col = static_cast<size_t>(c);
    const auto row = static_cast<size_t>(r);
    // A cell the grid does not cover gets the value 1, so a short or ragged grid is never read out
    // of range.
    const int64_t v = col < board.grid.size() && row < board.grid[col].size() ? board.grid[col][row] : 1;
    score.add(LetterValue(in.letterPoints, letter), v, in.tiles.isPlayerLetterAtLocation(c, r), isPlayerWord);
  }
  out.points = score.points();
  return out;
}

// What one check works out once, cell by cell as the check first reads it: each cell's letter as
// one small code (from the board's texts, read once), whether the player's tile lies there (asked
// of the placement once per cell) and each letter's value (the table is a map of texts; one pass
// over it gives every code its value).
struct CheckCells {
  static constexpr int32_t kMax = DataBoard::kMaxSize;
  // A cell: 0 not read yet, 1 ... kCodes - 1 its letter's code, or one of these.
  static constexpr uint8_t kCodes = 64;
  static constexpr uint8_t kEmpty = kCodes;      // no letter, or outside the board
  static constexpr uint8_t kOther = kCodes + 1;  // a letter of no single code below 64: read as text

  const ValidateWord::Inputs& in;
  const TreeRoot::Walk walk;
  const int32_t size;
  const TreeNode* const root;
  // Row by row ([row * kMax + column]): the check's number << 16 | placed << 8 | code, where
  // code is 0 while the cell is not read and placed 0 while the placement was not asked, 1 no,
  // 2 yes. An entry with another check's number is not known.
  uint32_t* const memo;
  const uint32_t stamp;
  // The board's columns of letters and of bonus values, and how many rows each holds.
  const std::string* letterColumn[kMax];
  const int32_t* bonusColumn[kMax];
  int32_t letterRows[kMax], bonusRows[kMax];
  int32_t values[kCodes];  // by code, where `valued` has the code's bit
  uint64_t valued = 0;

  CheckCells(const ValidateWord::Inputs& inputs, ValidateWord::CellMemo& cellMemo)
      : in(inputs),
        walk(inputs.tree),
        size(std::max(inputs.board.size, 0)),
        root(inputs.tree.root()),
        memo(cellMemo.cells),
        stamp(NextCheck(cellMemo)) {
    const auto& letters = inputs.board.letters;
    const auto& grid = inputs.board.grid;
    for (int32_t c = 0; c < std::min(size, kMax); ++c) {
      const auto col = static_cast<size_t>(c);
      letterColumn[c] = col < letters.size() ? letters[col].data() : nullptr;
      letterRows[c] =
          col < letters.size() ? static_cast<int32_t>(std::min<size_t>(letters[col].size(), kMax)) : 0;
      bonusColumn[c] = col < grid.size() ? grid[col].data() : nullptr;
      bonusRows[c] = col < grid.size() ? static_cast<int32_t>(std::min<size_t>(grid[col].size(), kMax)) : 0;
    }
  }

  static bool Outside(int32_t c, int32_t r, int32_t size) {
    return static_cast<uint32_t>(c) >= static_cast<uint32_t>(size) ||
           static_cast<uint32_t>(r) >= static_cast<uint32_t>(size);
  }

  static uint32_t NextCheck(ValidateWord::CellMemo& m) {
    static_assert(ValidateWord::CellMemo::kCells == kMax * kMax);
    if (++m.check > 0xFFFF) {
      // Every 65,535 checks the numbers start again: no entry may carry one of them.
      std::fill(std::begin(m.cells), std::end(m.cells), 0u);
      m.check = 1;
    }
    return m.check << 16;
  }

  // The memo entry of a cell inside a board of up to kMax x kMax, as this check knows it.
  uint32_t& Entry(int32_t c, int32_t r) const {
    uint32_t& e = memo[r * kMax + c];
    if ((e & 0xFFFF0000u) != stamp) e = stamp;
    return e;
  }

  uint8_t Cell(int32_t c, int32_t r) {
    if (Outside(c, r, size)) return kEmpty;
    if (size > kMax) return Learn(in.board.letterAt(c, r));  // no board is this big
    uint32_t& e = Entry(c, r);
    if ((e & 0xFF) == 0) e |= r < letterRows[c] ? Learn(letterColumn[c][r]) : kEmpty;
    return static_cast<uint8_t>(e & 0xFF);
  }
  bool HasLetter(int32_t c, int32_t r) { return Cell(c, r) != kEmpty; }

  uint8_t Learn(const std::string& letter) const {
    if (letter.empty()) return kEmpty;
    const auto* p = reinterpret_cast<const unsigned char*>(letter.data());
    const auto* end = p + letter.size();
    const uint32_t cp = *p < 0x80 ? *p++ : DecodeUtf8(p, end);
    if (cp == kInvalidCodePoint || cp >= 0x10000 || p != end) return kOther;  // not one code unit
    const uint32_t code = walk.code(cp);
    return code != 0 && code < kCodes ? static_cast<uint8_t>(code) : kOther;
  }

  bool IsPlaced(int32_t c, int32_t r) {
    if (Outside(c, r, kMax)) return in.tiles.isPlayerLetterAtLocation(c, r);
    uint32_t& e = Entry(c, r);
    if ((e & 0xFF00) == 0) e |= in.tiles.isPlayerLetterAtLocation(c, r) ? 0x200u : 0x100u;
    return (e & 0xFF00) == 0x200u;
  }

  // The bonus value of a cell that holds a letter; a cell the grid does not cover is plain.
  int32_t Bonus(int32_t c, int32_t r) const {
    if (size > kMax) {
      const auto col = static_cast<size_t>(c);
      const auto row = static_cast<size_t>(r);
      const auto& grid = in.board.grid;
      return col < grid.size() && row < grid[col].size() ? grid[col][row] : 1;
    }
    return r < bonusRows[c] ? bonusColumn[c][r] : 1;
  }

  // One pass over the value table gives every letter of the graph its value (0 when the table
  // has none, as LetterValue gives): cheaper than a search of the table for each letter.
  void LearnValues() {
    if (in.letterPoints == nullptr) return;
    uint64_t learnt = 0;
    for (const auto& [letter, value] : *in.letterPoints) {
      const uint8_t code = Learn(letter);
      if (code < kCodes) {
        values[code] = value;
        learnt |= uint64_t{1} << code;
      }
    }
    valued = learnt;
  }
  int32_t Value(uint8_t code) const { return ((valued >> code) & 1) != 0 ? values[code] : 0; }

  // A letter read as text, one walk step per UTF-16 code unit; its value from the table.
  const TreeNode* StepText(const TreeNode* n, const std::string& letter, int32_t& value) const {
    value = LetterValue(in.letterPoints, letter);
    const auto* p = reinterpret_cast<const unsigned char*>(letter.data());
    const auto* end = p + letter.size();
    while (p < end && n != nullptr) {
      const uint32_t cp = *p < 0x80 ? *p++ : DecodeUtf8(p, end);
      if (cp == kInvalidCodePoint) return nullptr;
      if (cp >= 0x10000) {
        const uint32_t high = walk.code(0xD800 + ((cp - 0x10000) >> 10));
        n = high == 0 ? nullptr : walk.step(n, high);
        if (n == nullptr) return nullptr;
      }
      const uint32_t code = walk.code(cp < 0x10000 ? cp : 0xDC00 + ((cp - 0x10000) & 0x3FF));
      n = code == 0 ? nullptr : walk.step(n, code);
    }
    return n;
  }

  // The word through (c, r) as FormWord forms it, looked up in the graph while it is read.
  struct Word {
    int32_t c0, r0, cells, points;
    bool found;
  };
  Word Form(bool isVertical, int32_t c, int32_t r) {
    const int32_t dc = isVertical ? 0 : 1;
    const int32_t dr = isVertical ? 1 : 0;
    while (HasLetter(c - dc, r - dr)) {
      c -= dc;
      r -= dr;
    }
    Word w{c, r, 0, 0, false};
    WordScore score;
    const TreeNode* n = root;
    for (uint8_t code; (code = Cell(c, r)) != kEmpty; c += dc, r += dr) {
      ++w.cells;
      int32_t value;
      if (code < kCodes) {
        value = Value(code);
        if (n != nullptr) n = walk.step(n, code);
      } else {
        n = StepText(n, in.board.letterAt(c, r), value);
      }
      // Whether the tile is this move's matters only on a bonus cell: a plain cell (1) or one
      // worth nothing (0) counts the same either way, so the placement is not asked there.
      const int32_t bonus = Bonus(c, r);
      score.add(value, bonus, (bonus > 1 || bonus < 0) && IsPlaced(c, r), true);
    }
    w.points = score.points();
    w.found = n != nullptr && n != root && n->isWord();
    return w;
  }

  // The letters of a formed word joined as one text.
  std::string Text(const Word& w, bool isVertical) const {
    std::string text;
    for (int32_t k = 0; k < w.cells; ++k)
      text += in.board.letterAt(w.c0 + (isVertical ? 0 : k), w.r0 + (isVertical ? k : 0));
    return text;
  }
};

}  // namespace

std::string ValidateWord::findWordOnBoard(const Inputs& in, bool isVertical, int32_t c, int32_t r,
                                          std::vector<int32_t>& tempWordPoints, bool isPlayerWord) {
  FormedWord w = FormWord(in, isVertical, c, r, isPlayerWord);
  tempWordPoints.push_back(w.points);
  return std::move(w.word);
}

int32_t ValidateWord::checkLettersOnTheBoard(const Inputs& in) {
  struct Tile {
    int32_t col, row;
  };
  Tile placed[16];
  int32_t count = 0;
  const int32_t slots =
      std::min<int32_t>(in.tiles.playerLetterCount(), static_cast<int32_t>(std::size(placed)));
  for (int32_t slot = 0; slot < slots; ++slot) {
    const int32_t col = in.tiles.placedCol(slot);
    const int32_t row = in.tiles.placedRow(slot);
    if (col != -1 && row != -1) placed[count++] = {col, row};
  }
  // Callers only check once a tile is placed; with none, nothing touches the board.
  if (count == 0) return ERROR_TEXT_NEED_ADJANCED_LETTERS;

  int32_t firstCol = INT32_MAX, lastCol = INT32_MIN, firstRow = INT32_MAX, lastRow = INT32_MIN;
  for (int32_t i = 0; i < count; ++i) {
    firstCol = std::min(firstCol, placed[i].col);
    lastCol = std::max(lastCol, placed[i].col);
    firstRow = std::min(firstRow, placed[i].row);
    lastRow = std::max(lastRow, placed[i].row);
  }

  bool isVertical;
  if (firstCol == lastCol) {
    isVertical = true;
  } else if (firstRow == lastRow) {
    isVertical = false;
  } else {
    return ERROR_TEXT_NOT_SAME_ROW_OR_COLUMN;
  }

  CheckCells cells(in, memo_);
  bool touches = false;
  static constexpr int32_t kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int32_t i = 0; i < count && !touches; ++i) {
    for (const auto& d : kNeighbours) {
      const int32_t c = placed[i].col + d[0];
      const int32_t r = placed[i].row + d[1];
      if (cells.HasLetter(c, r) && !cells.IsPlaced(c, r)) {
        touches = true;
        break;
      }
    }
  }
  if (!touches) return ERROR_TEXT_NEED_ADJANCED_LETTERS;

  if (isVertical) {
    for (int32_t r = firstRow; r <= lastRow; ++r)
      if (!cells.HasLetter(firstCol, r)) return ERROR_TEXT_LETTERS_MUST_BE_USED_FOR_SAME_WORD;
  } else {
    for (int32_t c = firstCol; c <= lastCol; ++c)
      if (!cells.HasLetter(c, firstRow)) return ERROR_TEXT_LETTERS_MUST_BE_USED_FOR_SAME_WORD;
  }

  wrongWords.clear();
  int64_t total = 0;
  if (in.tree.finished()) {
    // The words walked in the graph as they are read, main word first, then each tile's cross
    // word in rack order; a text only for a word that is not found.
    cells.LearnValues();
    for (int32_t i = -1; i < count; ++i) {
      const bool vertical = i < 0 ? isVertical : !isVertical;
      const CheckCells::Word w = i < 0 ? cells.Form(vertical, firstCol, firstRow)
                                       : cells.Form(vertical, placed[i].col, placed[i].row);
      if (w.cells < 2) continue;  // one-letter words are dropped with their points
      if (!w.found) wrongWords.push_back(cells.Text(w, vertical));
      total += w.points;
    }
  } else {
    // A list still loading: its words are looked up as texts.
    FormedWord words[17];
    int32_t formed = 0;
    words[formed++] = FormWord(in, isVertical, firstCol, firstRow, true);
    for (int32_t i = 0; i < count; ++i)
      words[formed++] = FormWord(in, !isVertical, placed[i].col, placed[i].row, true);
    for (int32_t i = 0; i < formed; ++i) {
      FormedWord& w = words[i];
      if (w.cells < 2) continue;
      if (!in.tree.check(std::string_view(w.word))) wrongWords.push_back(std::move(w.word));
      total += w.points;
    }
  }
  totalPoints = SaturateToInt32(total);
  return wrongWords.empty() ? SUCCESS_WORDS_ARE_FOUND : ERROR_TEXT_WORD_CANNOT_BE_FOUND;
}

}  // namespace lv
