// The client's own check of a placement before it is sent: the tiles lie in one line, touch the
// board's letters and leave no gap, and every word they form is in the word list. The same pass
// adds up the move's points as a preview.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lv {

class DataBoard;
class PlayerLetterPlacement;
class TreeRoot;

class ValidateWord {
 public:
  // Results of a check. Callers compare them as numbers: below 8500 stops a send, above 3500
  // means words were formed and points can be shown.
  enum LetterPlacementFeedback : int32_t {
    ERROR_TEXT_NOT_SAME_ROW_OR_COLUMN = 1000,
    ERROR_TEXT_NEED_ADJANCED_LETTERS = 2000,
    ERROR_TEXT_LETTERS_MUST_BE_USED_FOR_SAME_WORD = 3000,
    ERROR_TEXT_WORD_CANNOT_BE_FOUND = 4000,
    SUCCESS_WORDS_ARE_FOUND = 9000,
  };

  // Letter -> points for one language.
  using LetterTable = std::map<std::string, int32_t>;

  // Everything one check reads.
  struct Inputs {
    const DataBoard& board;
    const PlayerLetterPlacement& tiles;
    const TreeRoot& tree;
    const LetterTable* letterPoints;  // null: every letter is worth 0
  };

  // Words of the last check that are not in the word list, in the order they were formed.
  std::vector<std::string> wrongWords;
  // Points of the last check that formed words.
  int32_t totalPoints = -1;

  // Checks the tiles placed on `in.board`. Sets wrongWords and totalPoints when the check gets
  // as far as forming words (4000 and 9000); earlier failures leave them as they were.
  int32_t checkLettersOnTheBoard(const Inputs& in);

  // The word through (c, r), down the column when `isVertical`, along the row otherwise; its
  // points are appended to `tempWordPoints`. `isPlayerWord` lets a word bonus count.
  static std::string findWordOnBoard(const Inputs& in, bool isVertical, int32_t c, int32_t r,
                                     std::vector<int32_t>& tempWordPoints, bool isPlayerWord);

  // What a check has learnt of each cell of a board of up to 12 x 12 (its letter's code, whether
  // a tile of the player lies there), marked with the check's number: a check starts with no
  // cell known without clearing them, and learns each cell it reads once.
  struct CellMemo {
    static constexpr int32_t kCells = 12 * 12;
    uint32_t cells[kCells] = {};
    uint32_t check = 0;  // the number of the running check, 1 ... 65535
  };

 private:
  CellMemo memo_;
};

}  // namespace lv
