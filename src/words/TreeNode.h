// One letter of the word tree.
//
// A node is 8 bytes and lives in its tree's node pool (TreeRoot); its children are one run of
// consecutive pool slots sorted by letter, so a lookup touches one small contiguous block per
// letter instead of a map per node.
#pragma once

#include <cstdint>

namespace lv {

struct TreeNode {
  char16_t L = 0;                // the letter of this node (one UTF-16 code unit)
  uint16_t childCount = 0;       // number of children in the run starting at firstChild
  uint32_t isWord : 1 = 0;       // the path from the root to this node, this letter included, is a word
  uint32_t firstChild : 31 = 0;  // pool index of the first child; meaningless while childCount is 0
};

static_assert(sizeof(TreeNode) == 8, "the tree's memory budget counts on 8-byte nodes");

}  // namespace lv
