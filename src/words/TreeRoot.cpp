#include "words/TreeRoot.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "words/Utf8.h"

namespace lv {

namespace {

constexpr uint32_t kNone = UINT32_MAX - 1;
constexpr size_t kMaxPool = size_t{1} << 31;  // firstChild has 31 bits
// Letters at or above this get no bit (the table stays small); a tree that has one is not indexed.
constexpr uint32_t kMaxIndexedLetter = 0x800;

using detail::lowerBound;

}  // namespace

bool TreeRoot::add(std::u16string_view word) {
  uint32_t current = kRoot;
  const size_t nodesBefore = liveNodes_;
  for (size_t i = 0; i < word.size(); ++i) {
    current = childFor(current, word[i]);
    if (current == kNone) return false;
    // A new node among the first two letters is missing from the table of letter pairs.
    if (i == 1 && liveNodes_ != nodesBefore) std::vector<uint32_t>().swap(pairs_);
  }
  if (current != kRoot) node(current).isWord = 1;
  return true;
}

bool TreeRoot::add(std::string_view utf8Word) {
  std::u16string units;
  if (!Utf8ToUtf16(utf8Word, units)) return false;
  return add(std::u16string_view(units));
}

bool TreeRoot::check(std::u16string_view word) const {
  const Walk walk(*this);
  const TreeNode* n = &root_;
  size_t i = 0;
  if (walk.pairs != nullptr && word.size() >= 2) {
    n = walk.pair(word[0], word[1]);
    if (n == nullptr) return false;
    i = 2;
  }
  for (; i < word.size(); ++i) {
    n = walk.step(n, word[i]);
    if (n == nullptr) return false;
  }
  return n != &root_ && n->isWord;
}

bool TreeRoot::check(std::string_view utf8Word) const {
  // Decoded while walking: most words leave the tree or end before a long decode would pay off.
  const Walk walk(*this);
  const TreeNode* n = &root_;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8Word.data());
  const auto* end = p + utf8Word.size();
  if (walk.pairs != nullptr && end - p >= 2) {
    const unsigned char* q = p;
    const uint32_t first = *q < 0x80 ? *q++ : DecodeUtf8(q, end);
    if (first == kInvalidCodePoint) return false;
    if (q < end) {
      const uint32_t second = *q < 0x80 ? *q++ : DecodeUtf8(q, end);
      if (second == kInvalidCodePoint) return false;
      if (first < 0x10000 && second < 0x10000) {  // else the walk below, one unit at a time
        n = walk.pair(first, second);
        if (n == nullptr) return false;
        p = q;
      }
    }
  }
  while (p < end) {
    uint32_t cp = *p < 0x80 ? *p++ : DecodeUtf8(p, end);
    if (cp == kInvalidCodePoint) return false;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      n = walk.step(n, static_cast<char16_t>(0xD800 + (cp >> 10)));
      if (n == nullptr) return false;
      cp = 0xDC00 + (cp & 0x3FF);
    }
    n = walk.step(n, static_cast<char16_t>(cp));
    if (n == nullptr) return false;
  }
  return n != &root_ && n->isWord;
}

void TreeRoot::Clear() {
  root_ = TreeNode{};
  std::vector<TreeNode>().swap(pool_);
  std::vector<std::vector<uint32_t>>().swap(freeBlocks_);
  exactEnd_ = 0;
  indexedEnd_ = 0;
  std::vector<uint8_t>().swap(letterBit_);
  letterCount_ = 0;
  std::vector<uint32_t>().swap(pairs_);
  liveNodes_ = 0;
}

uint32_t TreeRoot::childFor(uint32_t parent, char16_t letter) {
  TreeNode* p = &node(parent);
  const uint32_t count = p->childCount;
  const uint32_t oldFirst = p->firstChild;
  uint32_t pos = count == 0 ? 0 : lowerBound(pool_.data() + oldFirst, count, letter);
  if (pos < count && pool_[oldFirst + pos].L == letter) return oldFirst + pos;
  if (count == UINT16_MAX) return kNone;

  const bool exact = count > 0 && oldFirst < exactEnd_;
  const uint32_t capacity = count == 0 ? 0 : (exact ? count : std::bit_ceil(count));
  uint32_t first = oldFirst;
  if (count == capacity) {
    // Full: move the children to a block twice as big, leaving a hole for the new one.
    first = allocateBlock(std::bit_ceil(count + 1));
    if (first == kNone) return kNone;
    p = &node(parent);  // the pool may have moved
    TreeNode* to = pool_.data() + first;
    const TreeNode* from = pool_.data() + oldFirst;
    if (count > 0) {
      std::memcpy(to, from, pos * sizeof(TreeNode));
      std::memcpy(to + pos + 1, from + pos, (count - pos) * sizeof(TreeNode));
      if (!exact) releaseBlock(oldFirst, capacity);
    }
    p->firstChild = first;
  } else {
    TreeNode* block = pool_.data() + first;
    std::memmove(block + pos + 1, block + pos, (count - pos) * sizeof(TreeNode));
  }
  pool_[first + pos] = TreeNode{.L = letter};
  p->childCount = static_cast<uint16_t>(count + 1);
  ++liveNodes_;
  return first + pos;
}

uint32_t TreeRoot::allocateBlock(uint32_t capacity) {
  const size_t sizeClass = static_cast<size_t>(std::countr_zero(capacity));
  if (sizeClass < freeBlocks_.size() && !freeBlocks_[sizeClass].empty()) {
    uint32_t first = freeBlocks_[sizeClass].back();
    freeBlocks_[sizeClass].pop_back();
    return first;
  }
  const size_t first = pool_.size();
  if (first + capacity > kMaxPool) return kNone;
  pool_.resize(first + capacity);
  return static_cast<uint32_t>(first);
}

void TreeRoot::releaseBlock(uint32_t first, uint32_t capacity) {
  const size_t sizeClass = static_cast<size_t>(std::countr_zero(capacity));
  if (freeBlocks_.size() <= sizeClass) freeBlocks_.resize(sizeClass + 1);
  freeBlocks_[sizeClass].push_back(first);
}

uint32_t TreeRoot::appendBlock(std::vector<TreeNode>& to, const TreeNode& parent) const {
  const TreeNode* from = pool_.data() + parent.firstChild;
  if (!letterBit_.empty() && parent.childCount >= kIndexedChildren) {
    uint64_t present = 0;
    for (uint32_t i = 0; i < parent.childCount; ++i) present |= uint64_t{1} << letterBit_[from[i].L];
    to.push_back(std::bit_cast<TreeNode>(present));
  }
  const auto first = static_cast<uint32_t>(to.size());
  to.insert(to.end(), from, from + parent.childCount);
  return first;
}

void TreeRoot::Compact() {
  // First the letters in use and the number of bitmap slots: the bitmaps need at most 64
  // letters (and a small table from letter to bit).
  std::vector<bool> used(kMaxIndexedLetter);
  bool indexable = true;
  size_t slots = 0;
  std::vector<const TreeNode*> parents{&root_};
  while (!parents.empty()) {
    const TreeNode* p = parents.back();
    parents.pop_back();
    if (p->childCount >= kIndexedChildren) ++slots;
    const TreeNode* kids = pool_.data() + p->firstChild;
    for (uint32_t i = 0; i < p->childCount; ++i) {
      if (kids[i].L < kMaxIndexedLetter)
        used[kids[i].L] = true;
      else
        indexable = false;
      if (kids[i].childCount > 0) parents.push_back(kids + i);
    }
  }
  uint32_t letters = 0, top = 0;
  for (uint32_t letter = 0; letter < kMaxIndexedLetter; ++letter)
    if (used[letter]) ++letters, top = letter;
  std::vector<uint8_t> bits;
  if (indexable && letters > 0 && letters <= 64 && liveNodes_ + slots <= kMaxPool) {
    bits.assign(top + 1, kNoBit);
    uint32_t next = 0;
    for (uint32_t letter = 0; letter <= top; ++letter)
      if (used[letter]) bits[letter] = static_cast<uint8_t>(next++);
  }
  letterBit_.swap(bits);
  letterCount_ = letterBit_.empty() ? 0 : letters;
  if (letterBit_.empty()) slots = 0;

  // Depth first: a node's children block is laid out right before the subtrees of those
  // children, so the deep end of a lookup stays within a few cache lines.
  std::vector<TreeNode> fresh;
  fresh.reserve(liveNodes_ + slots);
  TreeNode root = root_;
  std::vector<uint32_t> pending;  // nodes of `fresh` whose children still have to be laid out
  if (root_.childCount > 0) {
    root.firstChild = appendBlock(fresh, root_);
    for (uint32_t i = root_.childCount; i > 0; --i) pending.push_back(root.firstChild + i - 1);
  } else {
    root = TreeNode{};
  }
  while (!pending.empty()) {
    const uint32_t at = pending.back();
    pending.pop_back();
    const TreeNode old = fresh[at];
    if (old.childCount == 0) continue;
    const uint32_t first = appendBlock(fresh, old);
    fresh[at].firstChild = first;
    for (uint32_t i = old.childCount; i > 0; --i) pending.push_back(first + i - 1);
  }
  root_ = root;
  pool_.swap(fresh);
  pool_.shrink_to_fit();
  std::vector<std::vector<uint32_t>>().swap(freeBlocks_);
  exactEnd_ = static_cast<uint32_t>(pool_.size());
  indexedEnd_ = letterBit_.empty() ? 0 : exactEnd_;

  // The nodes of all two-letter beginnings, by the bits of their letters.
  std::vector<uint32_t> pairs;
  if (letterCount_ > 0) {
    pairs.assign(size_t{letterCount_} * letterCount_, 0);
    for (const TreeNode& a : children())
      for (const TreeNode& b : children(a))
        pairs[size_t{letterBit_[a.L]} * letterCount_ + letterBit_[b.L]] =
            static_cast<uint32_t>(&b - pool_.data()) + 1;
  }
  pairs_.swap(pairs);
}

size_t TreeRoot::allocatedBytes() const {
  size_t bytes = pool_.capacity() * sizeof(TreeNode) + freeBlocks_.capacity() * sizeof(freeBlocks_[0]) +
                 letterBit_.capacity() + pairs_.capacity() * sizeof(uint32_t);
  for (const auto& list : freeBlocks_) bytes += list.capacity() * sizeof(uint32_t);
  return bytes;
}

}  // namespace lv
