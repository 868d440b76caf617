// What the move check needs from the board screen: where each rack tile lies and whether a cell
// holds one of the player's tiles. The board screen implements it; tests use a plain table.
#pragma once

#include <cstdint>

namespace lv {

class PlayerLetterPlacement {
 public:
  virtual ~PlayerLetterPlacement() = default;

  // Number of rack slots the check looks at (the rack's 7 tiles).
  virtual int32_t playerLetterCount() const = 0;
  // Column and row of the tile in rack slot `slot`; -1 while the tile is on the rack.
  virtual int32_t placedCol(int32_t slot) const = 0;
  virtual int32_t placedRow(int32_t slot) const = 0;
  // True when one of the player's tiles lies on (col, row): a letter of this move.
  virtual bool isPlayerLetterAtLocation(int32_t col, int32_t row) const = 0;
};

}  // namespace lv
