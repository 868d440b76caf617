#include "words/ValidateWord.h"

#include <algorithm>
#include <climits>

#include "match/DataBoard.h"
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

  FormedWord words[17];
  int32_t formed = 0;
  words[formed++] = FormWord(in, isVertical, firstCol, firstRow, true);
  for (int32_t i = 0; i < count; ++i)
    words[formed++] = FormWord(in, !isVertical, placed[i].col, placed[i].row, true);

  wrongWords.clear();
  int64_t total = 0;
  for (int32_t i = 0; i < formed; ++i) {
    FormedWord& w = words[i];
    if (w.cells < 2) continue;  // one-letter words are dropped with their points
    if (!in.tree.check(std::string_view(w.word))) wrongWords.push_back(std::move(w.word));
    total += w.points;
  }
  totalPoints = SaturateToInt32(total);
  return wrongWords.empty() ? SUCCESS_WORDS_ARE_FOUND : ERROR_TEXT_WORD_CANNOT_BE_FOUND;
}

}  // namespace lv
