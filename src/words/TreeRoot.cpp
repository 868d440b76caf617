#include "words/TreeRoot.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_map>

#include "platform/services/Utf8.h"

namespace lv {

namespace {

constexpr uint32_t kNone = UINT32_MAX - 1;
constexpr size_t kMaxPool = size_t{1} << 31;  // firstChild has 31 bits
// Letters at or above this get no bit (the table stays small); a tree that has one is not indexed.
constexpr uint32_t kMaxIndexedLetter = 0x800;

using detail::lowerBound;

}  // namespace

bool TreeRoot::add(std::u16string_view word) {
  if (shared_) return false;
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
  shared_ = false;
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

namespace {
struct BlockHash {
  size_t operator()(const std::vector<uint32_t>& v) const {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t x : v) h = (h ^ x) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};
}  // namespace

TreeRoot TreeRoot::Minimized() const {
  // Classes of equal subtrees, bottom up: a node's class is its letter, its word end and the
  // class of its children's block; a block's class is the sequence of its children's classes.
  std::unordered_map<uint64_t, uint32_t> nodeClass;
  std::unordered_map<std::vector<uint32_t>, uint32_t, BlockHash> blockClass;
  std::vector<std::vector<uint32_t>> blocks;  // block class -> its node classes
  struct Node {
    char16_t L;
    bool isWord;
    uint32_t block;
  };
  std::vector<Node> nodes;  // node class -> what it is
  blockClass.reserve(liveNodes_ / 2 + 1);
  nodeClass.reserve(liveNodes_ / 2 + 1);
  blocks.push_back({});  // class 0: no children
  blockClass.emplace(std::vector<uint32_t>{}, 0);

  // Iterative post order over (node, next child) frames; classOf[pool index] as it is known.
  std::vector<uint32_t> classOf(pool_.size(), 0);
  auto blockOf = [&](const TreeNode& n) -> uint32_t {
    std::vector<uint32_t> key;
    key.reserve(n.childCount);
    for (uint32_t i = 0; i < n.childCount; ++i) key.push_back(classOf[n.firstChild + i]);
    auto [it, added] = blockClass.emplace(std::move(key), static_cast<uint32_t>(blocks.size()));
    if (added) blocks.push_back(it->first);
    return it->second;
  };
  struct Frame {
    uint32_t index;
    uint32_t next;
  };
  std::vector<Frame> stack;
  for (uint32_t i = 0; i < root_.childCount; ++i) {
    stack.push_back({root_.firstChild + i, 0});
    while (!stack.empty()) {
      Frame& f = stack.back();
      const TreeNode& n = pool_[f.index];
      if (f.next < n.childCount) {
        stack.push_back({n.firstChild + f.next++, 0});
        continue;
      }
      const uint32_t block = n.childCount == 0 ? 0 : blockOf(n);
      const uint64_t key = (uint64_t{block} << 17) | (uint64_t{n.isWord} << 16) | n.L;
      auto [it, added] = nodeClass.emplace(key, static_cast<uint32_t>(nodes.size()));
      if (added) nodes.push_back({n.L, n.isWord != 0, block});
      classOf[f.index] = it->second;
      stack.pop_back();
    }
  }
  const uint32_t rootBlock = root_.childCount == 0 ? 0 : blockOf(root_);

  TreeRoot out;
  out.shared_ = true;
  // The letters in use, for the bitmaps and the pair table (as Compact() decides them).
  std::vector<bool> used(kMaxIndexedLetter);
  bool indexable = true;
  uint32_t letters = 0, top = 0;
  for (const Node& n : nodes) {
    if (n.L >= kMaxIndexedLetter) {
      indexable = false;
    } else if (!used[n.L]) {
      used[n.L] = true;
      ++letters;
      top = std::max<uint32_t>(top, n.L);
    }
  }
  if (indexable && letters > 0 && letters <= 64) {
    out.letterBit_.assign(top + 1, kNoBit);
    uint32_t next = 0;
    for (uint32_t letter = 0; letter <= top; ++letter)
      if (used[letter]) out.letterBit_[letter] = static_cast<uint8_t>(next++);
    out.letterCount_ = letters;
  }
  const bool bits = !out.letterBit_.empty();

  // Blocks in the order they are first reached from the root, so a walk's blocks lie near one
  // another; each with its bitmap slot in front when it gets one.
  std::vector<uint32_t> at(blocks.size(), UINT32_MAX);
  std::vector<uint32_t> order{rootBlock};
  std::vector<bool> seen(blocks.size());
  seen[rootBlock] = true;
  size_t size = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    const auto& b = blocks[order[i]];
    if (bits && b.size() >= kIndexedChildren) ++size;
    at[order[i]] = static_cast<uint32_t>(size);
    size += b.size();
    for (uint32_t c : b)
      if (!seen[nodes[c].block]) {
        seen[nodes[c].block] = true;
        order.push_back(nodes[c].block);
      }
  }
  out.pool_.resize(size);
  for (uint32_t b : order) {
    const auto& kids = blocks[b];
    TreeNode* dst = out.pool_.data() + at[b];
    uint64_t present = 0;
    for (size_t k = 0; k < kids.size(); ++k) {
      const Node& n = nodes[kids[k]];
      dst[k].L = n.L;
      dst[k].isWord = n.isWord ? 1 : 0;
      dst[k].childCount = static_cast<uint16_t>(blocks[n.block].size());
      dst[k].firstChild = n.block == 0 ? 0 : at[n.block];
      if (bits) present |= uint64_t{1} << out.letterBit_[n.L];
    }
    if (bits && kids.size() >= kIndexedChildren) dst[-1] = std::bit_cast<TreeNode>(present);
  }
  out.root_ = TreeNode{};
  out.root_.childCount = static_cast<uint16_t>(blocks[rootBlock].size());
  out.root_.firstChild = rootBlock == 0 ? 0 : at[rootBlock];
  out.exactEnd_ = static_cast<uint32_t>(out.pool_.size());
  out.indexedEnd_ = bits ? out.exactEnd_ : 0;
  out.liveNodes_ = 0;
  for (uint32_t b : order) out.liveNodes_ += blocks[b].size();
  if (out.letterCount_ > 0) {
    out.pairs_.assign(size_t{out.letterCount_} * out.letterCount_, 0);
    for (const TreeNode& a : out.children())
      for (const TreeNode& b : out.children(a))
        out.pairs_[size_t{out.letterBit_[a.L]} * out.letterCount_ + out.letterBit_[b.L]] =
            static_cast<uint32_t>(&b - out.pool_.data()) + 1;
  }
  return out;
}

size_t TreeRoot::allocatedBytes() const {
  size_t bytes = pool_.capacity() * sizeof(TreeNode) + freeBlocks_.capacity() * sizeof(freeBlocks_[0]) +
                 letterBit_.capacity() + pairs_.capacity() * sizeof(uint32_t);
  for (const auto& list : freeBlocks_) bytes += list.capacity() * sizeof(uint32_t);
  return bytes;
}

}  // namespace lv
