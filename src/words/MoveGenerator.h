// Every legal play of a rack on a board, scored exactly as the move check scores it.
//
// A play is legal when the move check (ValidateWord) would accept it: its tiles lie in one row
// or one column on empty cells, leave no empty cell between them, touch a letter already on the
// board, and every word of two letters or more that they form is in the word list. The search
// walks the word tree along each row and column from every cell where a word can start, placing
// rack letters on empty cells and reading the board's letters in between; a letter may go on a
// cell only when the word it forms across the line is listed too (the letters allowed there are
// worked out once per cell before the walk). The tree is only read, so a search may run on a
// worker thread as long as nobody changes that tree meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "words/ValidateWord.h"

namespace lv {

class DataBoard;
class TreeRoot;

// The board as the search sees it: a copy that does not change under a worker.
struct PlayBoard {
  int32_t size = 0;
  std::vector<std::string> letters;  // [col * size + row]; empty text: an empty cell
  std::vector<int32_t> bonus;        // [col * size + row]: the cell bonus values

  // The letters the board came with (not the player's tentative tiles) and its bonus cells.
  static PlayBoard FromBase(const DataBoard& board);
  const std::string& letterAt(int32_t c, int32_t r) const {
    return letters[static_cast<size_t>(c * size + r)];
  }
  int32_t bonusAt(int32_t c, int32_t r) const { return bonus[static_cast<size_t>(c * size + r)]; }
};

struct PlayTile {
  int8_t col = 0;
  int8_t row = 0;
  int8_t slot = 0;  // rack slot of the tile
};

struct Play {
  static constexpr int kMaxTiles = 7;

  int32_t points = 0;
  // The play's word: where it starts, its direction and its length in cells. For a single tile
  // this is the longer-than-one-letter word through it, across when both are.
  bool vertical = false;
  int8_t wordCol = 0;
  int8_t wordRow = 0;
  int8_t wordCells = 0;
  uint8_t tileCount = 0;
  std::array<PlayTile, kMaxTiles> tiles{};  // in the order of the line

  std::span<const PlayTile> placed() const { return {tiles.data(), tileCount}; }
};

class MoveGenerator {
 public:
  // Rack letters beyond the first Play::kMaxTiles are not used; a rack letter that is empty or
  // not valid UTF-8 can be in no legal play and is skipped. `letterPoints` null: every letter
  // is worth 0.
  MoveGenerator(const PlayBoard& board, std::span<const std::string> rack, const TreeRoot& tree,
                const ValidateWord::LetterTable* letterPoints);
  ~MoveGenerator();
  MoveGenerator(const MoveGenerator&) = delete;
  MoveGenerator& operator=(const MoveGenerator&) = delete;

  // Every legal play once (a set of letters on cells counts once, whichever equal tiles it
  // uses); `out` is cleared first. Order: by direction, line and start.
  void AllPlays(std::vector<Play>& out);
  std::vector<Play> AllPlays();

  // The play with the most points; among equal points the one with the longer word, then the
  // first found. Nothing when no play is legal.
  std::optional<Play> BestPlay();

  // The play's word (its letters joined) as it reads on the board once the play is laid.
  static std::string WordOf(const Play& play, const PlayBoard& board, std::span<const std::string> rack);

 private:
  struct Search;
  const PlayBoard& board_;
  std::vector<std::string> rack_;
  const TreeRoot& tree_;
  const ValidateWord::LetterTable* letterPoints_;
};

}  // namespace lv
