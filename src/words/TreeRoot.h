// The word graph of one word list: lookups walk it one letter at a time.
//
// It is the smallest automaton of the list (a DAWG): words that end alike share the edges of
// their common ending, so the English list takes about 7 bytes a word. It is built while the
// words are added, never as a tree first: a list given in order (each word after the words
// sharing its beginning, as a sorted list is) keeps only the path of the last word open; every
// block of edges that the order has closed is compared with the blocks already stored (a hash
// table of them) and stored once. Compact() closes the last path and lays the blocks out in one
// exact array; after it the graph is read-only and shared by every copy (a copy of a finished
// TreeRoot costs a pointer, so a search on a worker keeps the graph it started with while a new
// load builds the next one).
//
// Letters are small codes inside the graph: each UTF-16 code unit of the list gets the code
// 1, 2, ... on first sight, and lookups translate once at the edge (codeOf). Units are compared as
// numbers: no case folding, "I" and "İ" are different letters.
//
// Words added out of that order (or after Compact()) are kept aside and found by check(); the
// next Compact() builds the graph again with them, which costs a second graph for a moment. The
// shipped lists are sorted and never take that path.
//
// Lookup aids: in a list of at most TreeNode::kMaskLetters letters (both shipped lists) every edge
// holds the set of codes of the block after it, so a step is a bit test, a count of the bits
// below the code and one load. In a list of more letters a block of kIndexedChildren or more
// edges whose codes are all below 64 has one pool slot in front of it holding a 64-bit bitmap of
// its codes, and smaller blocks are searched. After Compact() a table of all two-letter
// beginnings (when the list has at most 63 letters) replaces a lookup's first two steps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/StdBit.h"
#include "words/TreeNode.h"

namespace lv {

class TreeRoot {
 public:
  TreeRoot();
  ~TreeRoot();
  // A copy of a finished graph shares it; words being added are copied.
  TreeRoot(const TreeRoot& other);
  TreeRoot& operator=(const TreeRoot& other);
  TreeRoot(TreeRoot&&) noexcept;
  TreeRoot& operator=(TreeRoot&&) noexcept;

  // Adds a word; an empty word is ignored (true). Adding a word twice stores it once. False only
  // when the list would have more than 65535 different letters.
  bool add(std::u16string_view word);
  // UTF-8 form; false (and nothing added) when `word` is not valid UTF-8.
  bool add(std::string_view utf8Word);

  // True when `word` was added (also before Compact()). The empty word is never in the graph.
  bool check(std::u16string_view word) const;
  // Inline for a finished graph of ASCII letters (the English list, most Turkish beginnings).
  bool check(std::string_view utf8Word) const;

  // In a list of more than TreeNode::kMaskLetters letters, blocks with at least this many edges
  // get a code bitmap.
  static constexpr uint32_t kIndexedChildren = 4;

  // Removes every word and releases the memory (copies sharing the graph keep theirs).
  void Clear();

  // Finishes the graph: closes the words still open, builds it again when words came out of
  // order, lays the blocks out in one exact array and frees the building tables. Walks
  // (children(), root(), Walk) see the words up to the last Compact().
  void Compact();

  // The letters of the list by code: letterOf(code) for code 1 ... letterCount(); codeOf(unit)
  // is 0 for a unit no word has.
  uint32_t letterCount() const;
  char16_t letterOf(uint32_t code) const;
  uint32_t codeOf(char16_t unit) const;
  // `units` as codes; false when one of them is in no word.
  bool ToCodes(std::u16string_view units, std::u16string& codes) const;

  // The first letters of the words (sorted by code), and the edges after an edge.
  std::span<const TreeNode> children() const;
  std::span<const TreeNode> children(const TreeNode& node) const;

  // One walk's view of the finished graph, held in registers: a lookup, or a search that steps
  // letter code by letter code (the move generator). Valid while this graph is held.
  struct Walk;
  const TreeNode* root() const;

  // True when the graph is finished (Compact() ran after the last add): walks see every word.
  bool finished() const { return graph_ != nullptr && build_ == nullptr; }
  bool empty() const;
  // Edges stored (each shared block counted once).
  size_t nodeCount() const;
  // Bytes held: the edge pool, the letter tables and the table of letter pairs, and while
  // words are being added the building tables too.
  size_t allocatedBytes() const;

  struct Graph;
  class Builder;

 private:
  bool checkUtf8(std::string_view utf8Word) const;
  std::shared_ptr<const Graph> graph_;
  std::unique_ptr<Builder> build_;
};

struct TreeRoot::Graph {
  std::vector<TreeNode> pool;
  TreeNode root{};
  bool masked = false;           // every edge holds the codes of its block (TreeNode)
  std::vector<uint16_t> codeOf;  // [unit]: its code, 0 when no word has it; at least 128 entries
  std::u16string letters;        // [code - 1]: its unit
  // With at most 63 letters: [first code * pairStride + second code] the pool index + 1 of
  // the edge of that two-letter beginning (0: none).
  std::vector<uint32_t> pairs;
  uint32_t pairStride = 0;
  size_t edges = 0;
};

namespace detail {
inline uint32_t countBits(uint64_t x) {
  return countBits32(static_cast<uint32_t>(x)) + countBits32(static_cast<uint32_t>(x >> 32));
}

inline constexpr uint32_t kLinearSearchMax = 8;
// Position of the first edge whose code is not below `code`.
inline uint32_t lowerBound(const TreeNode* block, uint32_t count, char16_t code) {
  if (count <= kLinearSearchMax) {
    uint32_t i = 0;
    while (i < count && block[i].L() < code) ++i;
    return i;
  }
  const TreeNode* it =
      std::lower_bound(block, block + count, code, [](const TreeNode& n, char16_t c) { return n.L() < c; });
  return static_cast<uint32_t>(it - block);
}
}  // namespace detail

struct TreeRoot::Walk {
  const TreeNode* pool;
  const uint32_t* pairs;
  uint32_t pairStride;
  const uint16_t* codes;
  size_t codeCount;
  bool masked;

  explicit Walk(const TreeRoot& t);

  uint32_t code(uint32_t unit) const { return unit < codeCount ? codes[unit] : 0; }

  // With a table of letter pairs: the edge of the word's first two codes, or nullptr.
  const TreeNode* pair(uint32_t first, uint32_t second) const {
    if (first >= pairStride || second >= pairStride) return nullptr;
    const uint32_t at = pairs[first * pairStride + second];
    return at == 0 ? nullptr : pool + (at - 1);
  }

  // The edge after `n` with code `c`, or nullptr. Inlined: the walk keeps its state in registers.
  [[gnu::always_inline]] const TreeNode* step(const TreeNode* n, uint32_t c) const {
    if (masked) return c < 32 ? maskedStep(n, c) : nullptr;
    return wideStep(n, c);
  }

  // step() for a code of this graph (0 ... letterCount()) in a masked graph.
  // Bit 0 of the code set is the edge's own word end: the test leaves it out (code 0 is no
  // letter), and so does the count, whose mask (the codes 1 ... c - 1) is ready before the edge.
  [[gnu::always_inline]] const TreeNode* maskedStep(const TreeNode* n, uint32_t c) const {
    const uint32_t bits = n->bits;
    if ((((bits & ~1u) >> c) & 1) == 0) return nullptr;
    return pool + (n->link >> TreeNode::kMaskFirstShift) + detail::countBits32(bits & ((1u << c) - 2));
  }

 private:
  const TreeNode* wideStep(const TreeNode* n, uint32_t c) const {
    const uint32_t count = n->childCount();
    if (count == 0) return nullptr;
    const TreeNode* block = pool + n->firstChild();
    if (n->indexed()) {
      if (c >= 64) return nullptr;
      const auto present = std::bit_cast<uint64_t>(block[-1]);
      if (((present >> c) & 1) == 0) return nullptr;
      return block + detail::countBits(present & ((uint64_t{1} << c) - 1));
    }
    const uint32_t pos = detail::lowerBound(block, count, static_cast<char16_t>(c));
    return pos < count && block[pos].L() == c ? block + pos : nullptr;
  }
};

inline bool TreeRoot::check(std::string_view utf8Word) const {
  const Graph* g = graph_.get();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8Word.data());
  const size_t size = utf8Word.size();
  if (g == nullptr || !g->masked || g->pairStride == 0 || build_ != nullptr || size < 2 ||
      (p[0] | p[1]) >= 0x80)
    return checkUtf8(utf8Word);
  // The codes of all 128 ASCII units are in the table, and a masked graph's codes are below 32.
  const uint16_t* codes = g->codeOf.data();
  const uint32_t at = g->pairs[codes[p[0]] * g->pairStride + codes[p[1]]];
  if (at == 0) return false;
  const TreeNode* pool = g->pool.data();
  const TreeNode* n = pool + (at - 1);
  for (size_t i = 2; i < size; ++i) {
    if (p[i] >= 0x80) return checkUtf8(utf8Word);
    const uint32_t c = codes[p[i]];
    const uint32_t bits = n->bits;  // as in Walk::maskedStep
    if ((((bits & ~1u) >> c) & 1) == 0) return false;
    n = pool + (n->link >> TreeNode::kMaskFirstShift) + detail::countBits32(bits & ((1u << c) - 2));
  }
  return n->isWord();
}

}  // namespace lv
