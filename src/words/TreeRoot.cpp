#include "words/TreeRoot.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "words/Utf8.h"

namespace lv {

namespace {

constexpr uint32_t kLinearSearchMax = 8;
constexpr uint32_t kNone = UINT32_MAX - 1;
constexpr size_t kMaxPool = size_t{1} << 31;  // firstChild has 31 bits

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

}  // namespace

bool TreeRoot::add(std::u16string_view word) {
  uint32_t current = kRoot;
  for (char16_t letter : word) {
    current = childFor(current, letter);
    if (current == kNone) return false;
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
  const TreeNode* n = &root_;
  for (char16_t letter : word) {
    uint32_t count = n->childCount;
    if (count == 0) return false;
    const TreeNode* block = pool_.data() + n->firstChild;
    uint32_t pos = lowerBound(block, count, letter);
    if (pos == count || block[pos].L != letter) return false;
    n = block + pos;
  }
  return n != &root_ && n->isWord;
}

bool TreeRoot::check(std::string_view utf8Word) const {
  char16_t small[64];
  if (utf8Word.size() <= std::size(small)) {
    size_t n = Utf8ToUtf16(utf8Word, small);
    return n != kInvalidUtf8 && check(std::u16string_view(small, n));
  }
  std::u16string units;
  return Utf8ToUtf16(utf8Word, units) && check(std::u16string_view(units));
}

void TreeRoot::Clear() {
  root_ = TreeNode{};
  std::vector<TreeNode>().swap(pool_);
  std::vector<std::vector<uint32_t>>().swap(freeBlocks_);
  exactEnd_ = 0;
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

void TreeRoot::Compact() {
  // Depth first: a node's children block is laid out right before the subtrees of those
  // children, so the deep end of a lookup stays within a few cache lines.
  std::vector<TreeNode> fresh;
  fresh.reserve(liveNodes_);
  TreeNode root = root_;
  root.firstChild = 0;
  fresh.insert(fresh.end(), pool_.begin() + root_.firstChild,
               pool_.begin() + root_.firstChild + root_.childCount);
  std::vector<uint32_t> pending;  // nodes of `fresh` whose children still have to be laid out
  for (uint32_t i = root_.childCount; i > 0; --i) pending.push_back(i - 1);
  while (!pending.empty()) {
    const uint32_t at = pending.back();
    pending.pop_back();
    const TreeNode old = fresh[at];
    if (old.childCount == 0) continue;
    const auto first = static_cast<uint32_t>(fresh.size());
    fresh[at].firstChild = first;
    fresh.insert(fresh.end(), pool_.begin() + old.firstChild,
                 pool_.begin() + old.firstChild + old.childCount);
    for (uint32_t i = old.childCount; i > 0; --i) pending.push_back(first + i - 1);
  }
  if (root_.childCount == 0) root = TreeNode{};
  root_ = root;
  pool_.swap(fresh);
  pool_.shrink_to_fit();
  std::vector<std::vector<uint32_t>>().swap(freeBlocks_);
  exactEnd_ = static_cast<uint32_t>(pool_.size());
}

size_t TreeRoot::allocatedBytes() const {
  size_t bytes = pool_.capacity() * sizeof(TreeNode) + freeBlocks_.capacity() * sizeof(freeBlocks_[0]);
  for (const auto& list : freeBlocks_) bytes += list.capacity() * sizeof(uint32_t);
  return bytes;
}

}  // namespace lv
