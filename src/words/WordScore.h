// The points of one word, cell by cell, the way the move check counts them: a letter bonus
// counts only under a letter of this move, a word bonus only when a letter of this move covers
// it, and word bonuses covered in one word multiply. The move check and the move generator both
// count with it, so a play the generator proposes scores what the check will show.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

namespace lv {

inline int32_t SaturateToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

struct WordScore {
  int64_t sum = 0;
  int64_t factor = 1;

  // A letter worth `p` on a cell of bonus value `v`; `isNew` when a tile of this move lies there.
  // `isPlayerWord` lets a word bonus count.
  void add(int64_t p, int64_t v, bool isNew, bool isPlayerWord = true) {
    if (v >= 1) {
      sum += isNew ? p * v : p;
    } else if (v < 0) {
      sum += p;
      if (isNew && isPlayerWord) factor = std::clamp<int64_t>(factor * -v, INT32_MIN, INT32_MAX);
    }
    // v == 0: the cell adds nothing.
  }

  int32_t points() const { return SaturateToInt32(sum * factor); }
};

}  // namespace lv
