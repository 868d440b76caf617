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
    const int64_t v = col < board.grid.size() && row < board.grid[col].size() ? board.grid[col][row] : 1;
    score.add(LetterValue(in.letterPoints, letter), v, in.tiles.isPlayerLetterAtLocation(c, r), isPlayerWord);
  }
  out.points = score.points();
  return out;
}

// What one check works out once: which cells hold the player's tiles (asked of the placement
// once per cell) and each letter's value (the table is a map of texts; looked up once per letter).
struct CheckCells {
  const ValidateWord::Inputs& in;
  const TreeRoot::Walk walk;
  int8_t placed[DataBoard::kMaxSize * DataBoard::kMaxSize];
  int32_t values[64];
  uint64_t known = 0;  // set once values[] has been learnt

  explicit CheckCells(const ValidateWord::Inputs& inputs) : in(inputs), walk(inputs.tree) {
    std::fill(std::begin(placed), std::end(placed), int8_t{-1});
  }

  bool IsPlaced(int32_t c, int32_t r) {
    if (c >= DataBoard::kMaxSize || r >= DataBoard::kMaxSize) return in.tiles.isPlayerLetterAtLocation(c, r);
    int8_t& at = placed[c * DataBoard::kMaxSize + r];
    if (at < 0) at = in.tiles.isPlayerLetterAtLocation(c, r) ? 1 : 0;
    return at == 1;
  }

  int32_t Value(const std::string& letter, uint32_t code) {
    if (code == 0 || code >= 64) return LetterValue(in.letterPoints, letter);
    if (known == 0) LearnValues();
    return values[code];
  }

  // One pass over the value table gives every letter of the graph its value (0 when the table
  // has none, as LetterValue gives): cheaper than a search of the table for each letter.
  void LearnValues() {
    std::fill(std::begin(values), std::end(values), 0);
    known = ~uint64_t{0};
    if (in.letterPoints == nullptr) return;
    for (const auto& [letter, value] : *in.letterPoints) {
      const auto* p = reinterpret_cast<const unsigned char*>(letter.data());
      const auto* end = p + letter.size();
      if (p == end) continue;
      const uint32_t cp = *p < 0x80 ? *p++ : DecodeUtf8(p, end);
      if (cp == kInvalidCodePoint || cp >= 0x10000 || p != end) continue;  // not one code unit
      const uint32_t code = walk.code(cp);
      if (code != 0 && code < 64) values[code] = value;
    }
  }

  // The word through (c, r) as FormWord forms it, looked up in the graph while it is read: its
  // text only when it is not found (for wrongWords).
  FormedWord Form(bool isVertical, int32_t c, int32_t r, bool& found) {
    const DataBoard& board = in.board;
    const int32_t dc = isVertical ? 0 : 1;
    const int32_t dr = isVertical ? 1 : 0;
    // letterAt is empty outside the board.
    while (!board.letterAt(c - dc, r - dr).empty()) {
      c -= dc;
      r -= dr;
    }
    const int32_t c0 = c, r0 = r;
    FormedWord out;
    WordScore score;
    const TreeNode* root = in.tree.root();
    const TreeNode* n = root;
    for (;; c += dc, r += dr) {
      const std::string& letter = board.letterAt(c, r);
      if (letter.empty()) break;
      ++out.cells;
      // The letter's code units, each one step of the walk.
      const auto* p = reinterpret_cast<const unsigned char*>(letter.data());
      const auto* end = p + letter.size();
      uint32_t code = 0, units = 0;
      if (letter.size() == 1 && p[0] < 0x80) {
        // One byte, one letter: the common case of both lists' alphabets (Turkish letters
        // outside ASCII take the loop below).
        code = walk.code(p[0]);
        units = 1;
        if (n != nullptr) n = code == 0 ? nullptr : walk.step(n, code);
        p = end;
      }
      while (p < end) {
        uint32_t cp = *p < 0x80 ? *p++ : DecodeUtf8(p, end);
        if (cp == kInvalidCodePoint) {
          n = nullptr;
          code = 0;
          break;
        }
        const char16_t u[2] = {static_cast<char16_t>(cp < 0x10000 ? cp : 0xD800 + ((cp - 0x10000) >> 10)),
                               static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF))};
        for (int k = 0; k < (cp < 0x10000 ? 1 : 2); ++k) {
          code = walk.code(u[k]);
          ++units;
          if (n != nullptr) n = code == 0 ? nullptr : walk.step(n, code);
        }
      }
      const auto col = static_cast<size_t>(c);
      const auto row = static_cast<size_t>(r);
      const int64_t v = col < board.grid.size() && row < board.grid[col].size() ? board.grid[col][row] : 1;
      score.add(Value(letter, units == 1 ? code : 0), v, IsPlaced(c, r), true);
    }
    out.points = score.points();
    found = n != nullptr && n != root && n->isWord();
    if (!found && out.cells >= 2) {
      for (int32_t k = 0; k < out.cells; ++k) out.word += board.letterAt(c0 + k * dc, r0 + k * dr);
    }
    return out;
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

  const DataBoard& board = in.board;
  bool touches = false;
  static constexpr int32_t kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int32_t i = 0; i < count && !touches; ++i) {
    for (const auto& d : kNeighbours) {
      const int32_t c = placed[i].col + d[0];
      const int32_t r = placed[i].row + d[1];
      if (board.inside(c, r) && !board.letterAt(c, r).empty() && !in.tiles.isPlayerLetterAtLocation(c, r)) {
        touches = true;
        break;
      }
    }
  }
  if (!touches) return ERROR_TEXT_NEED_ADJANCED_LETTERS;

  if (isVertical) {
    for (int32_t r = firstRow; r <= lastRow; ++r)
      if (board.letterAt(firstCol, r).empty()) return ERROR_TEXT_LETTERS_MUST_BE_USED_FOR_SAME_WORD;
  } else {
    for (int32_t c = firstCol; c <= lastCol; ++c)
      if (board.letterAt(c, firstRow).empty()) return ERROR_TEXT_LETTERS_MUST_BE_USED_FOR_SAME_WORD;
  }

  wrongWords.clear();
  int64_t total = 0;
  if (in.tree.finished()) {
    // The words walked in the graph as they are read, main word first, then each tile's cross
    // word in rack order.
    CheckCells cells(in);
    for (int32_t i = -1; i < count; ++i) {
      bool found = false;
      FormedWord w = i < 0 ? cells.Form(isVertical, firstCol, firstRow, found)
                           : cells.Form(!isVertical, placed[i].col, placed[i].row, found);
      if (w.cells < 2) continue;  // one-letter words are dropped with their points
      if (!found) wrongWords.push_back(std::move(w.word));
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
