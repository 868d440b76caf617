// The board of the move-check benchmarks (bench/words.cpp and bench/move_check.cpp, the desktop
// and the browser): a 12 x 12 board where the seven tiles T R A I N E D across row 6 form the main
// word TRAINED and, with the board letters above them, the cross words AT, OR, PA, HI, ON, BE and
// AD, over a double, a triple and two word bonuses; English letter values.
#pragma once

#include <string>
#include <vector>

#include "match/DataBoard.h"
#include "words/PlayerLetterPlacement.h"
#include "words/ValidateWord.h"

namespace lv {

class TrainedRack : public PlayerLetterPlacement {
 public:
  int32_t cols[7], rows[7];
  int32_t playerLetterCount() const override { return 7; }
  int32_t placedCol(int32_t s) const override { return cols[s]; }
  int32_t placedRow(int32_t s) const override { return rows[s]; }
  bool isPlayerLetterAtLocation(int32_t c, int32_t r) const override {
    for (int i = 0; i < 7; ++i)
      if (cols[i] == c && rows[i] == r) return true;
    return false;
  }
};

struct TrainedBoard {
  DataBoard board;
  TrainedRack rack;
  ValidateWord::LetterTable points;

  TrainedBoard() {
    board.size = 12;
    board.grid.assign(12, std::vector<int32_t>(12, 1));
    board.lettersBase.assign(12, std::vector<std::string>(12));
    const char* main = "TRAINED";
    const char* above = "AOPHOBA";
    for (int i = 0; i < 7; ++i) board.lettersBase[static_cast<size_t>(2 + i)][5] = std::string(1, above[i]);
    board.lettersBase[0][0] = "X";
    board.lettersBase[11][11] = "Q";
    board.grid[2][6] = -2;
    board.grid[5][6] = 3;
    board.grid[8][5] = -3;
    board.letters = board.lettersBase;
    for (int i = 0; i < 7; ++i) {
      rack.cols[i] = 2 + i;
      rack.rows[i] = 6;
      board.letters[static_cast<size_t>(2 + i)][6] = std::string(1, main[i]);
    }
    const int values[26] = {1, 3, 3, 2, 1, 4, 2, 4, 1, 8, 5, 1, 3, 1, 1, 3, 10, 1, 1, 1, 1, 4, 4, 8, 4, 10};
    for (int i = 0; i < 26; ++i) points[std::string(1, static_cast<char>('A' + i))] = values[i];
  }
  TrainedBoard(const TrainedBoard&) = delete;
  TrainedBoard& operator=(const TrainedBoard&) = delete;
};

}  // namespace lv
