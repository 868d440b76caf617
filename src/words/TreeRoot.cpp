#include "words/TreeRoot.h"

#include <cstring>
#include <set>

#include "platform/services/Utf8.h"

namespace lv {

// An edge while the graph is built: code, word end, and where its block is in the chunks. The
// finished graph turns each into a TreeNode when the blocks are laid out (Builder::TakePool).
struct BuildEdge {
  char16_t L = 0;
  uint16_t childCount = 0;
  uint32_t isWord : 1 = 0;
  uint32_t unused : 1 = 0;
  uint32_t firstChild : 30 = 0;
};
static_assert(sizeof(BuildEdge) == sizeof(TreeNode));

namespace {

constexpr uint32_t kMaxLetters = 65535;  // codes fit the 16 bits of TreeNode::L
constexpr uint32_t kChunkBits = 14;      // 16,384 edges (128 KiB) a chunk while building
constexpr uint32_t kChunk = 1u << kChunkBits;
[[maybe_unused]] constexpr size_t kMaxPool = size_t{1} << 30;  // firstChild has 30 bits

const TreeNode kNoRoot{};

// A block's identity for the table of stored blocks.
uint64_t HashEdges(const BuildEdge* e, size_t count) {
  uint64_t h = 1469598103934665603ull ^ count;
  for (size_t i = 0; i < count; ++i) {
    uint64_t x;
    std::memcpy(&x, e + i, sizeof x);
    h = (h ^ x) * 1099511628211ull;
    h ^= h >> 31;
  }
  return h;
}

bool SameEdges(const BuildEdge* a, const BuildEdge* b, size_t count) {
  return std::memcmp(a, b, count * sizeof(BuildEdge)) == 0;
}

}  // namespace

// The graph while words are added: the open path of the last word, the blocks already closed (in
// chunks that never move, so the pool does not have to be copied to grow) and the table of those
// blocks, and the words that came out of order.
class TreeRoot::Builder {
 public:
  std::vector<uint16_t> codeOf;
  std::u16string letters;

  Builder() { open_.emplace_back(); }
  Builder(const Builder& o)
      : codeOf(o.codeOf),
        letters(o.letters),
        used_(o.used_),
        table_(o.table_),
        tableCount_(o.tableCount_),
        open_(o.open_),
        depth_(o.depth_),
        storedEdges_(o.storedEdges_),
        openEdges_(o.openEdges_),
        indexableBlocks_(o.indexableBlocks_),
        late_(o.late_) {
    for (const auto& chunk : o.chunks_) {
      chunks_.push_back(std::make_unique<BuildEdge[]>(kChunk));
      std::memcpy(chunks_.back().get(), chunk.get(), kChunk * sizeof(BuildEdge));
    }
  }
  Builder& operator=(const Builder&) = delete;

  // The codes of `word`, giving new letters the next codes; false when the codes are used up.
  bool Encode(std::u16string_view word, std::u16string& codes) {
    codes.resize(word.size());
    for (size_t i = 0; i < word.size(); ++i) {
      const char16_t u = word[i];
      if (u >= codeOf.size()) codeOf.resize(size_t{u} + 1, 0);
      if (codeOf[u] == 0) {
        if (letters.size() >= kMaxLetters) return false;
        letters.push_back(u);
        codeOf[u] = static_cast<uint16_t>(letters.size());
      }
      codes[i] = static_cast<char16_t>(codeOf[u]);
    }
    return true;
  }

  bool Lookup(std::u16string_view word, std::u16string& codes) const {
    codes.resize(word.size());
    for (size_t i = 0; i < word.size(); ++i) {
      const char16_t u = word[i];
      if (u >= codeOf.size() || codeOf[u] == 0) return false;
      codes[i] = static_cast<char16_t>(codeOf[u]);
    }
    return true;
  }

  // Adds a word given as codes.
  void Append(std::u16string_view codes) {
    const size_t len = codes.size();
    if (len == 0) return;
    size_t p = 0;
    while (p < len && p < depth_ && open_[p].back().L == codes[p]) ++p;
    if (p == len) {
      open_[len - 1].back().isWord = 1;  // a beginning of the open path
      return;
    }
    // The state where the word leaves the path must not have the letter among its closed edges:
    // that part of the graph is stored and may be shared.
    const std::vector<BuildEdge>& at = open_[p];
    const size_t closed = p < depth_ ? at.size() - 1 : at.size();
    for (size_t i = 0; i < closed; ++i) {
      if (at[i].L == codes[p]) {
        late_.emplace(codes);
        return;
      }
    }
    CloseDownTo(p);
    if (open_.size() < len + 1) open_.resize(len + 1);
    for (size_t d = p; d < len; ++d) {
      open_[d].push_back(BuildEdge{.L = codes[d]});
      ++openEdges_;
    }
    open_[len - 1].back().isWord = 1;
    depth_ = len;
  }

  bool Contains(std::u16string_view codes) const {
    if (codes.empty()) return false;
    if (!late_.empty() && late_.count(std::u16string(codes))) return true;
    size_t d = 0, i = 0;
    const BuildEdge* edge = nullptr;
    // Along the open path as far as it goes, then in the closed blocks.
    for (; i < codes.size(); ++i) {
      const std::vector<BuildEdge>& state = open_[d];
      edge = nullptr;
      for (const BuildEdge& e : state)
        if (e.L == codes[i]) edge = &e;
      if (edge == nullptr) return false;
      const bool onPath = d < depth_ && edge == &state.back();
      if (!onPath) {
        ++i;
        break;
      }
      ++d;
    }
    for (; i < codes.size(); ++i) {
      edge = StepClosed(*edge, codes[i]);
      if (edge == nullptr) return false;
    }
    return edge->isWord;
  }

  // Closes every open state and gives the root's block.
  BuildEdge Finish() {
    CloseDownTo(0);
    BuildEdge root = Close(open_[0]);
    open_.assign(1, {});
    depth_ = 0;
    return root;
  }

  bool hasLate() const { return !late_.empty(); }
  const std::set<std::u16string>& late() const { return late_; }

  const BuildEdge& At(size_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
  BuildEdge& Slot(size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
  size_t poolSize() const { return used_; }
  size_t edges() const { return storedEdges_ + openEdges_; }

  // Moves the blocks reachable from `root` into one exact array of finished edges (`masked`:
  // the layout with the code set in each edge), depth first from the root (a block where it is
  // first reached, so a lookup's blocks lie near one another and the top of the graph is dense),
  // and frees the chunks and the table of blocks. A copied block's first edge in the chunks is
  // overwritten with where it went (code 0, which no edge has; its code kept in childCount).
  // The chunks and the array are the only large things alive at once. Gives the finished root.
  std::vector<TreeNode> TakePool(const BuildEdge& root, bool masked, TreeNode& finishedRoot) {
    std::vector<uint32_t>().swap(table_);
    // The last chunk cut to what it holds first, so the chunks hold no more than the array.
    if (!chunks_.empty()) {
      const size_t tail = used_ - ((chunks_.size() - 1) << kChunkBits);
      if (tail < kChunk) {
        auto cut = std::make_unique<BuildEdge[]>(tail);
        std::memcpy(cut.get(), chunks_.back().get(), tail * sizeof(BuildEdge));
        chunks_.back() = std::move(cut);
      }
    }
    // Until its own block is placed, an edge waits in the array in its building form.
    std::vector<TreeNode> pool(storedEdges_ + (masked ? 0 : indexableBlocks_));
    size_t next = 0;
    std::vector<uint32_t> pending;
    auto place = [&](const BuildEdge& edge) -> TreeNode {
      const uint32_t count = edge.childCount;
      uint32_t first = 0, codes = 0;
      bool indexed = false;
      if (count > 0) {
        BuildEdge& head = Slot(edge.firstChild);
        const uint32_t headCode = head.L == 0 ? head.childCount : head.L;
        const uint32_t lastCode = count == 1 ? headCode : Slot(size_t{edge.firstChild} + count - 1).L;
        uint64_t present = uint64_t{1} << (headCode & 63);
        for (uint32_t k = 1; k < count; ++k)
          present |= uint64_t{1} << (Slot(size_t{edge.firstChild} + k).L & 63);
        codes = static_cast<uint32_t>(present);
        indexed = !masked && count >= kIndexedChildren && lastCode < 64;
        if (head.L == 0) {
          first = head.firstChild;
        } else {
          if (indexed) pool[next++] = std::bit_cast<TreeNode>(present);
          first = static_cast<uint32_t>(next);
          for (uint32_t k = 0; k < count; ++k)
            pool[next + k] = std::bit_cast<TreeNode>(Slot(size_t{edge.firstChild} + k));
          next += count;
          head = BuildEdge{};
          head.childCount = static_cast<uint16_t>(headCode);
          head.firstChild = first;
          for (uint32_t k = count; k > 0; --k) pending.push_back(first + k - 1);
        }
      }
      return masked ? TreeNode::Masked(edge.L, edge.isWord != 0, codes, first)
                    : TreeNode::Wide(edge.L, edge.isWord != 0, count, indexed, first);
    };
    finishedRoot = place(root);
    while (!pending.empty()) {
      const uint32_t i = pending.back();
      pending.pop_back();
      pool[i] = place(std::bit_cast<BuildEdge>(pool[i]));
    }
    pool.resize(next);  // blocks no word reaches (none in a finished build) are left out
    chunks_.clear();
    chunks_.shrink_to_fit();
    used_ = 0;
    indexableBlocks_ = 0;
    return pool;
  }

  size_t allocatedBytes() const {
    size_t bytes = chunks_.size() * kChunk * sizeof(BuildEdge) + table_.capacity() * sizeof(uint32_t) +
                   codeOf.capacity() * sizeof(uint16_t) + letters.capacity() * sizeof(char16_t);
    for (const auto& s : open_) bytes += s.capacity() * sizeof(BuildEdge);
    for (const auto& w : late_) bytes += w.capacity() * sizeof(char16_t) + 48;
    return bytes;
  }

 private:
  const BuildEdge* StepClosed(const BuildEdge& n, char16_t code) const {
    for (uint32_t k = 0; k < n.childCount; ++k) {
      const BuildEdge& e = At(size_t{n.firstChild} + k);
      if (e.L == code) return &e;
      if (e.L > code) break;
    }
    return nullptr;
  }

  // Closes the open states below depth `p` (the path keeps its first p letters).
  void CloseDownTo(size_t p) {
    for (size_t d = depth_; d > p; --d) {
      const BuildEdge block = Close(open_[d]);
      BuildEdge& edge = open_[d - 1].back();
      edge.childCount = block.childCount;
      edge.firstChild = block.firstChild;
    }
    depth_ = std::min(depth_, p);
  }

  // Stores the edges of a state that no later word can change, once per distinct block, and
  // gives the edge fields that lead to it.
  BuildEdge Close(std::vector<BuildEdge>& edges) {
    BuildEdge target{};
    const size_t count = edges.size();
    openEdges_ -= count;
    if (count == 0) return target;
    std::sort(edges.begin(), edges.end(), [](const BuildEdge& a, const BuildEdge& b) { return a.L < b.L; });
    const uint64_t hash = HashEdges(edges.data(), count);
    if (table_.empty()) table_.assign(1024, 0);
    const size_t mask = table_.size() - 1;
    size_t slot = hash & mask;
    for (; table_[slot] != 0; slot = (slot + 1) & mask) {
      const uint32_t entry = table_[slot];
      const size_t first = (entry >> kCountBits) - 1, n = entry & kMaxTabled;
      if (n == count && SameEdges(&At(first), edges.data(), count)) {
        target.childCount = static_cast<uint16_t>(count);
        target.firstChild = static_cast<uint32_t>(first);
        edges.clear();
        return target;
      }
    }
    // Blocks are only compared edge by edge within a chunk: a block never spans two.
    if ((used_ & (kChunk - 1)) + count > kChunk || used_ == chunks_.size() * kChunk) {
      used_ = chunks_.size() * kChunk;
      chunks_.push_back(std::make_unique<BuildEdge[]>(kChunk));
    }
    // A block the layout for many letters gives a bitmap of its codes.
    if (count >= kIndexedChildren && edges.back().L < 64) ++indexableBlocks_;
    const size_t first = used_;
    std::memcpy(&chunks_.back()[first & (kChunk - 1)], edges.data(), count * sizeof(BuildEdge));
    used_ += count;
    storedEdges_ += count;
    // A block too big or too far for an entry is stored without being shared (only lists of
    // more than 255 letters or millions of edges have such).
    if (count <= kMaxTabled && first + 1 < (size_t{1} << (32 - kCountBits))) {
      table_[slot] = static_cast<uint32_t>(((first + 1) << kCountBits) | count);
      if (++tableCount_ * 4 > table_.size() * 3) Grow();
    }
    target.childCount = static_cast<uint16_t>(count);
    target.firstChild = static_cast<uint32_t>(first);
    edges.clear();
    return target;
  }

  void Grow() {
    std::vector<uint32_t> bigger(table_.size() * 2, 0);
    const size_t mask = bigger.size() - 1;
    for (uint32_t entry : table_) {
      if (entry == 0) continue;
      const size_t first = (entry >> kCountBits) - 1, n = entry & kMaxTabled;
      size_t slot = HashEdges(&At(first), n) & mask;
      while (bigger[slot] != 0) slot = (slot + 1) & mask;
      bigger[slot] = entry;
    }
    table_.swap(bigger);
  }

  std::vector<std::unique_ptr<BuildEdge[]>> chunks_;
  size_t used_ = 0;
  // The stored blocks, by their edges' hash: (first + 1) << kCountBits | count; 0: free.
  static constexpr uint32_t kCountBits = 8;
  static constexpr uint32_t kMaxTabled = (1u << kCountBits) - 1;
  std::vector<uint32_t> table_;
  size_t tableCount_ = 0;
  std::vector<std::vector<BuildEdge>> open_;  // [depth]: the edges of the open state there
  size_t depth_ = 0;                          // letters of the open path
  size_t storedEdges_ = 0, openEdges_ = 0;
  size_t indexableBlocks_ = 0;     // stored blocks of kIndexedChildren or more codes below 64
  std::set<std::u16string> late_;  // words (as codes) that came out of order
};

namespace {

// Every word of a finished graph as codes, in code order, to `sink`.
template <class Sink>
void EachWord(const TreeRoot::Graph& g, Sink&& sink) {
  struct Frame {
    const TreeNode* block;
    uint32_t count, next;
  };
  std::vector<Frame> stack;
  std::u16string word;
  if (g.root.childCount() > 0) stack.push_back({g.pool.data() + g.root.firstChild(), g.root.childCount(), 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.count) {
      stack.pop_back();
      if (!word.empty()) word.pop_back();
      continue;
    }
    const TreeNode& e = f.block[f.next++];
    word.push_back(static_cast<char16_t>(e.L()));
    if (e.isWord()) sink(std::u16string_view(word));
    if (const uint32_t count = e.childCount(); count > 0) {
      stack.push_back({g.pool.data() + e.firstChild(), count, 0});
    } else {
      word.pop_back();
    }
  }
}

}  // namespace

TreeRoot::TreeRoot() = default;
TreeRoot::~TreeRoot() = default;
TreeRoot::TreeRoot(TreeRoot&&) noexcept = default;
TreeRoot& TreeRoot::operator=(TreeRoot&&) noexcept = default;

TreeRoot::TreeRoot(const TreeRoot& other)
    : graph_(other.graph_), build_(other.build_ ? std::make_unique<Builder>(*other.build_) : nullptr) {}

TreeRoot& TreeRoot::operator=(const TreeRoot& other) {
  if (this != &other) {
    graph_ = other.graph_;
    build_ = other.build_ ? std::make_unique<Builder>(*other.build_) : nullptr;
  }
  return *this;
}

bool TreeRoot::add(std::u16string_view word) {
  if (word.empty()) return true;
  if (!build_) {
    // Words after Compact(): the graph's words are laid open again, in order, before this one.
    build_ = std::make_unique<Builder>();
    if (graph_) {
      build_->codeOf = graph_->codeOf;
      build_->letters = graph_->letters;
      EachWord(*graph_, [this](std::u16string_view codes) { build_->Append(codes); });
    }
  }
  std::u16string codes;
  if (!build_->Encode(word, codes)) return false;
  build_->Append(codes);
  return true;
}

bool TreeRoot::add(std::string_view utf8Word) {
  std::u16string units;
  if (!Utf8ToUtf16(utf8Word, units)) return false;
  return add(std::u16string_view(units));
}

bool TreeRoot::check(std::u16string_view word) const {
  if (word.empty()) return false;
  if (build_) {
    std::u16string codes;
    return build_->Lookup(word, codes) && build_->Contains(codes);
  }
  if (!graph_) return false;
  const Walk walk(*this);
  const TreeNode* n = &graph_->root;
  size_t i = 0;
  if (walk.pairs != nullptr && word.size() >= 2) {
    n = walk.pair(walk.code(word[0]), walk.code(word[1]));
    if (n == nullptr) return false;
    i = 2;
  }
  for (; i < word.size(); ++i) {
    const uint32_t c = walk.code(word[i]);
    if (c == 0) return false;
    n = walk.step(n, c);
    if (n == nullptr) return false;
  }
  return n->isWord();
}

bool TreeRoot::checkUtf8(std::string_view utf8Word) const {
  if (utf8Word.empty()) return false;
  if (build_) {
    std::u16string units;
    return Utf8ToUtf16(utf8Word, units) && check(std::u16string_view(units));
  }
  if (!graph_) return false;
  // Decoded while walking: most words leave the graph or end before a long decode would pay off.
  const Walk walk(*this);
  const TreeNode* n = &graph_->root;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8Word.data());
  const auto* end = p + utf8Word.size();
  if (walk.masked && walk.pairs != nullptr && end - p >= 2 && (p[0] | p[1]) < 0x80) {
    // Two ASCII letters first, as most words of both lists begin.
    n = walk.pair(walk.codes[p[0]], walk.codes[p[1]]);
    if (n == nullptr) return false;
    p += 2;
  } else if (walk.pairs != nullptr && end - p >= 2) {
    const unsigned char* q = p;
    const uint32_t first = *q < 0x80 ? *q++ : DecodeUtf8(q, end);
    if (first == kInvalidCodePoint) return false;
    if (q < end) {
      const uint32_t second = *q < 0x80 ? *q++ : DecodeUtf8(q, end);
      if (second == kInvalidCodePoint) return false;
      if (first < 0x10000 && second < 0x10000) {  // else the walk below, one unit at a time
        n = walk.pair(walk.code(first), walk.code(second));
        if (n == nullptr) return false;
        p = q;
      }
    }
  }
  if (walk.masked) {
    // One byte, one letter: both lists' alphabets but for the Turkish letters beyond ASCII.
    for (; p < end && *p < 0x80; ++p)
      if ((n = walk.maskedStep(n, walk.codes[*p])) == nullptr) return false;
  }
  while (p < end) {
    uint32_t cp = *p < 0x80 ? *p++ : DecodeUtf8(p, end);
    if (cp == kInvalidCodePoint) return false;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      const uint32_t high = walk.code(0xD800 + (cp >> 10));
      if (high == 0 || (n = walk.step(n, high)) == nullptr) return false;
      cp = 0xDC00 + (cp & 0x3FF);
    }
    const uint32_t c = walk.code(cp);
    if (c == 0 || (n = walk.step(n, c)) == nullptr) return false;
  }
  return n != &graph_->root && n->isWord();
}

void TreeRoot::Clear() {
  graph_.reset();
  build_.reset();
}

void TreeRoot::Compact() {
  if (!build_) return;
  auto g = std::make_shared<Graph>();
  BuildEdge root = build_->Finish();
  // Up to kMaskLetters letters each edge carries the codes of the block after it.
  auto masked = [this] {
    return build_->letters.size() <= TreeNode::kMaskLetters &&
           build_->edges() < (size_t{1} << (32 - TreeNode::kMaskFirstShift));
  };
  if (build_->hasLate()) {
    // Words out of order: every word again, in code order, into a new graph.
    Graph first;
    first.pool = build_->TakePool(root, masked(), first.root);
    std::set<std::u16string> late = build_->late();
    auto again = std::make_unique<Builder>();
    again->codeOf = std::move(build_->codeOf);
    again->letters = std::move(build_->letters);
    build_.reset();
    auto next = late.begin();
    EachWord(first, [&](std::u16string_view codes) {
      for (; next != late.end() && std::u16string_view(*next) < codes; ++next) again->Append(*next);
      if (next != late.end() && std::u16string_view(*next) == codes) ++next;
      again->Append(codes);
    });
    for (; next != late.end(); ++next) again->Append(*next);
    build_ = std::move(again);
    root = build_->Finish();
  }
  g->edges = build_->edges();
  g->masked = masked();
  g->pool = build_->TakePool(root, g->masked, g->root);
  g->codeOf = std::move(build_->codeOf);
  g->letters = std::move(build_->letters);
  build_.reset();
  // Every ASCII unit has an entry: a byte below 0x80 needs no bounds check.
  if (g->codeOf.size() < 128) g->codeOf.resize(128, 0);
  g->codeOf.shrink_to_fit();
  g->letters.shrink_to_fit();
  const auto n = static_cast<uint32_t>(g->letters.size());
  if (n > 0 && n < 64) {
    g->pairStride = n + 1;
    g->pairs.assign(size_t{g->pairStride} * g->pairStride, 0);
    const TreeNode* pool = g->pool.data();
    for (uint32_t i = 0; i < g->root.childCount(); ++i) {
      const TreeNode& a = pool[g->root.firstChild() + i];
      for (uint32_t k = 0; k < a.childCount(); ++k) {
        const uint32_t at = a.firstChild() + k;
        g->pairs[size_t{a.L()} * g->pairStride + pool[at].L()] = at + 1;
      }
    }
  }
  graph_ = std::move(g);
}

uint32_t TreeRoot::letterCount() const {
  if (build_) return static_cast<uint32_t>(build_->letters.size());
  return graph_ ? static_cast<uint32_t>(graph_->letters.size()) : 0;
}

char16_t TreeRoot::letterOf(uint32_t code) const {
  const std::u16string* letters = build_ ? &build_->letters : graph_ ? &graph_->letters : nullptr;
  return letters != nullptr && code >= 1 && code <= letters->size() ? (*letters)[code - 1] : 0;
}

uint32_t TreeRoot::codeOf(char16_t unit) const {
  const std::vector<uint16_t>* codes = build_ ? &build_->codeOf : graph_ ? &graph_->codeOf : nullptr;
  return codes != nullptr && unit < codes->size() ? (*codes)[unit] : 0;
}

bool TreeRoot::ToCodes(std::u16string_view units, std::u16string& codes) const {
  codes.resize(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t c = codeOf(units[i]);
    if (c == 0) return false;
    codes[i] = static_cast<char16_t>(c);
  }
  return true;
}

std::span<const TreeNode> TreeRoot::children() const {
  return graph_ ? children(graph_->root) : std::span<const TreeNode>();
}

std::span<const TreeNode> TreeRoot::children(const TreeNode& n) const {
  const uint32_t count = n.childCount();
  if (!graph_ || count == 0) return {};
  return {graph_->pool.data() + n.firstChild(), count};
}

const TreeNode* TreeRoot::root() const { return graph_ ? &graph_->root : &kNoRoot; }

bool TreeRoot::empty() const {
  if (build_) return build_->edges() == 0 && !build_->hasLate();
  return !graph_ || graph_->root.childCount() == 0;
}

size_t TreeRoot::nodeCount() const {
  if (build_) return build_->edges();
  return graph_ ? graph_->edges : 0;
}

size_t TreeRoot::allocatedBytes() const {
  if (build_) return build_->allocatedBytes();
  if (!graph_) return 0;
  return sizeof(Graph) + graph_->pool.capacity() * sizeof(TreeNode) +
         graph_->codeOf.capacity() * sizeof(uint16_t) + graph_->letters.capacity() * sizeof(char16_t) +
         graph_->pairs.capacity() * sizeof(uint32_t);
}

TreeRoot::Walk::Walk(const TreeRoot& t)
    : pool(t.graph_ ? t.graph_->pool.data() : nullptr),
      pairs(t.graph_ && !t.graph_->pairs.empty() ? t.graph_->pairs.data() : nullptr),
      pairStride(t.graph_ && !t.graph_->pairs.empty() ? t.graph_->pairStride : 0),
      codes(t.graph_ ? t.graph_->codeOf.data() : nullptr),
      codeCount(t.graph_ ? t.graph_->codeOf.size() : 0),
      masked(t.graph_ && t.graph_->masked) {}

}  // namespace lv
