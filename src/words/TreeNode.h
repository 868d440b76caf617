// One edge of the finished word graph: a letter, whether the letters up to it form a word, and the
// block of edges that may follow it.
//
// An edge is 8 bytes and lives in its graph's edge pool (TreeRoot); the edges that may follow
// one are one run of consecutive pool slots (a block) sorted by letter code, shared by every
// edge that leads to the same rest of words. Letters are the graph's small codes (1 ... the
// number of letters of the list), not the characters themselves (TreeRoot::letterOf).
//
// Two layouts, told apart by the lowest bit of `link`:
// - A list of at most kMaskLetters letters (both shipped lists): `bits` is the set of the codes
//   in the block after this edge (bit k: code k), bit 0 whether this edge ends a word; `link`
//   holds the edge's code and the block's pool index. Finding the edge after this one for a code
//   is a bit test, a count of the bits below it and one load: no search, no second memory read.
// - A list of more letters: `bits` holds the code and the block's size, `link` whether this edge
//   ends a word, whether the block has a bitmap of its codes in the slot before it, and the
//   block's pool index; the block is searched (TreeRoot::Walk).
#pragma once

#include <cstdint>

namespace lv {

namespace detail {
// The bits set in `x`, inline and without the processor's population count instruction, which
// baseline x86-64 lacks (std::popcount there is a library call): three lookups of 11 bits.
struct BitCounts {
  uint8_t of[2048];
  constexpr BitCounts() : of() {
    for (uint32_t i = 1; i < 2048; ++i) of[i] = static_cast<uint8_t>(of[i >> 1] + (i & 1));
  }
};
inline constexpr BitCounts kBitCounts{};
inline uint32_t countBits32(uint32_t x) {
  return uint32_t{kBitCounts.of[x & 2047]} + kBitCounts.of[(x >> 11) & 2047] + kBitCounts.of[x >> 22];
}
}  // namespace detail

struct TreeNode {
  // Codes 1 ... kMaskLetters fit the code set of an edge of the first layout.
  static constexpr uint32_t kMaskLetters = 31;
  static constexpr uint32_t kMaskFirstShift = 6;  // link: 1 | code << 1 | first << 6
  static constexpr uint32_t kWideFirstShift = 3;  // link: 0 | isWord << 1 | indexed << 2 | first << 3

  uint32_t bits = 0;
  uint32_t link = 0;

  bool masked() const { return (link & 1) != 0; }
  // The letter's code in its graph (0 in no edge).
  uint32_t L() const { return masked() ? (link >> 1) & 31 : bits & 0xFFFF; }
  // The path from the root to this edge, this letter included, is a word.
  bool isWord() const { return masked() ? (bits & 1) != 0 : ((link >> 1) & 1) != 0; }
  // Number of edges in the block starting at firstChild().
  uint32_t childCount() const { return masked() ? detail::countBits32(bits & ~1u) : bits >> 16; }
  // Pool index of the block; meaningless while childCount() is 0.
  uint32_t firstChild() const { return masked() ? link >> kMaskFirstShift : link >> kWideFirstShift; }
  // The block has a bitmap of its codes in the pool slot before it (second layout only).
  bool indexed() const { return !masked() && ((link >> 2) & 1) != 0; }

  static TreeNode Masked(uint32_t code, bool isWord, uint32_t childCodes, uint32_t first) {
    return {childCodes | (isWord ? 1u : 0u), 1u | code << 1 | first << kMaskFirstShift};
  }
  static TreeNode Wide(uint32_t code, bool isWord, uint32_t count, bool indexed, uint32_t first) {
    return {code | count << 16, (isWord ? 2u : 0u) | (indexed ? 4u : 0u) | first << kWideFirstShift};
  }
};

static_assert(sizeof(TreeNode) == 8, "the graph's memory budget counts on 8-byte edges");

}  // namespace lv
