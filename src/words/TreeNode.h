// One edge of the word graph: a letter, whether the letters up to it form a word, and the block
// of edges that may follow it.
//
// An edge is 8 bytes and lives in its graph's edge pool (TreeRoot); the edges that may follow
// one are one run of consecutive pool slots (a block) sorted by letter code, shared by every
// edge that leads to the same rest of words. Letters are the graph's small codes (1 ... the
// number of letters of the list), not the characters themselves (TreeRoot::letterOf).
#pragma once

#include <cstdint>

namespace lv {

struct TreeNode {
  char16_t L = 0;                // the letter's code in its graph (0 in no edge)
  uint16_t childCount = 0;       // number of edges in the block starting at firstChild
  uint32_t isWord : 1 = 0;       // the path from the root to this edge, this letter included, is a word
  uint32_t indexed : 1 = 0;      // the block has a bitmap of its codes in the slot before it
  uint32_t firstChild : 30 = 0;  // pool index of the block; meaningless while childCount is 0
};

static_assert(sizeof(TreeNode) == 8, "the graph's memory budget counts on 8-byte edges");

}  // namespace lv
