// The word tree of one word list: lookups walk it one letter (UTF-16 code unit) at a time.
//
// All nodes live in one pool owned by the root. While words are added each node's children
// sit in a block whose capacity is the next power of two of their count; a block that fills up
// moves to a block twice as big and the old one is reused by the next node that needs one of
// that size. Compact() rewrites the pool depth first with exact blocks once a load is done.
// Words can still be added after Compact(), and lookups are valid at any time (also in the
// middle of a load, when they see the words added so far).
//
// When the tree uses at most 64 different letters, all below U+0800, Compact() also puts one
// pool slot in front of every block of kIndexedChildren or more children: a bitmap of the
// letters present, one bit per letter of the tree in letter order. A lookup in such a block is a
// bit test and a population count instead of a search whose outcome the processor cannot guess.
// Those blocks never change afterwards (a new child moves a compacted block), so the bitmaps
// stay true. It also builds a table of the nodes of all two-letter beginnings, which replaces a
// lookup's first two steps; an add() that creates a node among the first two letters drops it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/StdBit.h"
#include "words/TreeNode.h"

namespace lv {

class TreeRoot {
 public:
  // Adds a word; an empty word is ignored (true). Adding a word twice stores it once. False only
  // when a node would need more than 65535 children.
  bool add(std::u16string_view word);
  // UTF-8 form; false (and nothing added) when `word` is not valid UTF-8.
  bool add(std::string_view utf8Word);

  // True when `word` was added. The empty word is never in the tree.
  bool check(std::u16string_view word) const;
  bool check(std::string_view utf8Word) const;

  // Blocks with at least this many children get a letter bitmap from Compact().
  static constexpr uint32_t kIndexedChildren = 4;

  // Removes every word and releases the pool.
  void Clear();

  // Rewrites the pool with exact blocks (depth first), with the letter bitmaps described above,
  // and gives back unused capacity.
  void Compact();

  // A copy that holds the same words in far fewer nodes: equal subtrees (the same letters
  // below, the same word ends) are stored once and shared, which makes it a minimal automaton
  // of the list (a DAWG). Lookups and walks work on it as on any tree, with the same aids as
  // after Compact(); words cannot be added to it (add() answers false). For searches that
  // only read, such as the move generator's on a worker.
  TreeRoot Minimized() const;
  bool shared() const { return shared_; }

  // The first letters of the words (sorted by letter), and the children of a node.
  std::span<const TreeNode> children() const { return childrenOf(root_); }
  std::span<const TreeNode> children(const TreeNode& node) const { return childrenOf(node); }

  // One walk's view of the tree, held in registers: a lookup, or a search that steps letter by
  // letter (the move generator). Valid until the tree changes.
  struct Walk;
  const TreeNode* root() const { return &root_; }

  bool empty() const { return root_.childCount == 0; }
  size_t nodeCount() const { return liveNodes_; }
  // Bytes held by the pool, its free lists and the tables of the bitmaps and letter pairs.
  size_t allocatedBytes() const;

 private:
  static constexpr uint32_t kRoot = UINT32_MAX;

  TreeNode& node(uint32_t index) { return index == kRoot ? root_ : pool_[index]; }
  std::span<const TreeNode> childrenOf(const TreeNode& n) const {
    if (n.childCount == 0) return {};
    return {pool_.data() + n.firstChild, n.childCount};
  }
  // Appends `parent`'s children (from pool_) to `to` as one block, with its bitmap slot when it
  // gets one; returns the index of the first child in `to`.
  uint32_t appendBlock(std::vector<TreeNode>& to, const TreeNode& parent) const;
  // Index of `parent`'s child with letter `letter`, inserting a new node when there is none.
  uint32_t childFor(uint32_t parent, char16_t letter);
  uint32_t allocateBlock(uint32_t capacity);
  void releaseBlock(uint32_t first, uint32_t capacity);

  TreeNode root_{};
  std::vector<TreeNode> pool_;
  // Free blocks by size class (capacity 2^k), reused before the pool grows.
  std::vector<std::vector<uint32_t>> freeBlocks_;
  // Blocks below this index were laid out by Compact() with a capacity equal to their count.
  uint32_t exactEnd_ = 0;
  // Blocks of kIndexedChildren or more children below this index have a bitmap in the slot
  // before them (0: no bitmaps). letterBit_[letter] is the letter's bit, kNoBit when the letter
  // is in none of them.
  static constexpr uint8_t kNoBit = 64;
  uint32_t indexedEnd_ = 0;
  std::vector<uint8_t> letterBit_;
  // With bitmaps: the number of letters with a bit, and for each pair of them (first letter's
  // bit * letterCount_ + second's) the pool index + 1 of the node of that two-letter beginning
  // (0: none). Dropped when a node is added among the first two letters.
  uint32_t letterCount_ = 0;
  std::vector<uint32_t> pairs_;
  size_t liveNodes_ = 0;
  bool shared_ = false;  // blocks are shared between parents: no add()
};

namespace detail {
inline constexpr uint32_t kLinearSearchMax = 8;
// Position of the first child whose letter is not below `letter`.
inline uint32_t lowerBound(const TreeNode* block, uint32_t count, char16_t letter) {
  if (count <= kLinearSearchMax) {
    uint32_t i = 0;
    while (i < count && block[i].L < letter) ++i;
    return i;
  }
  const TreeNode* it =
      std::lower_bound(block, block + count, letter, [](const TreeNode& n, char16_t c) { return n.L < c; });
  return static_cast<uint32_t>(it - block);
}
}  // namespace detail

struct TreeRoot::Walk {
  const TreeNode* pool;
  uint32_t indexedEnd;
  const uint8_t* letterBit;
  size_t letterBits;
  const uint32_t* pairs;
  uint32_t letterCount;

  explicit Walk(const TreeRoot& t)
      : pool(t.pool_.data()),
        indexedEnd(t.indexedEnd_),
        letterBit(t.letterBit_.data()),
        letterBits(t.letterBit_.size()),
        pairs(t.pairs_.empty() ? nullptr : t.pairs_.data()),
        letterCount(t.letterCount_) {}

  uint32_t bitOf(uint32_t letter) const { return letter < letterBits ? letterBit[letter] : kNoBit; }

  // With a table of letter pairs: the node of the word's first two letters, or nullptr.
  const TreeNode* pair(uint32_t first, uint32_t second) const {
    const uint32_t a = bitOf(first), b = bitOf(second);
    if (a == kNoBit || b == kNoBit) return nullptr;
    const uint32_t at = pairs[a * letterCount + b];
    return at == 0 ? nullptr : pool + (at - 1);
  }

  // The child of `n` with `letter`, or nullptr. Inlined: the walk keeps its state in registers.
  [[gnu::always_inline]] const TreeNode* step(const TreeNode* n, char16_t letter) const {
    const uint32_t count = n->childCount;
    if (count == 0) return nullptr;
    const TreeNode* block = pool + n->firstChild;
    if (count >= kIndexedChildren && n->firstChild < indexedEnd) {
      // A run of up to 26 children spans several cache lines: fetch them while the bitmap is
      // read rather than after it.
      __builtin_prefetch(block + (count >> 1));
      __builtin_prefetch(block + count - 1);
      const uint32_t bit = bitOf(letter);
      if (bit == kNoBit) return nullptr;
      const auto present = std::bit_cast<uint64_t>(block[-1]);
      if (((present >> bit) & 1) == 0) return nullptr;
      return block + std::popcount(present & ((uint64_t{1} << bit) - 1));
    }
    const uint32_t pos = detail::lowerBound(block, count, letter);
    return pos < count && block[pos].L == letter ? block + pos : nullptr;
  }
};

}  // namespace lv
