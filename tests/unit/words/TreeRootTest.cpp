#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "platform/services/Utf8.h"
#include "words/TreeRoot.h"

namespace lv {
namespace {

TEST(TreeRoot, PrefixesOneLetterWordsAndUnknownStarts) {
  TreeRoot tree;
  tree.add(std::string_view("KALEM"));
  tree.add(std::string_view("KAL"));
  tree.add(std::string_view("ARABA"));
  tree.add(std::string_view("A"));

  struct Case {
    const char* word;
    bool found;
  } cases[] = {
      {"KALEM", true}, {"KAL", true},    {"KA", false},    {"K", false}, {"KALEMLER", false},
      {"ARABA", true}, {"ARAB", false},  {"A", true},      {"Z", false}, {"ZAR", false},
      {"", false},     {"kalem", false}, {"KALEN", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tree.check(std::string_view(c.word)), c.found) << c.word;
}

TEST(TreeRoot, DottedAndDotlessIAreDifferentLetters) {
  TreeRoot tree;
  tree.add(std::string_view("KIŞ"));  // dotless I
  EXPECT_TRUE(tree.check(std::string_view("KIŞ")));
  EXPECT_FALSE(tree.check(std::string_view("KİŞ")));  // dotted İ
  EXPECT_FALSE(tree.check(std::string_view("kış")));
  tree.add(std::string_view("KİŞİ"));
  EXPECT_TRUE(tree.check(std::string_view("KİŞİ")));
  EXPECT_FALSE(tree.check(std::string_view("KIŞI")));
  EXPECT_EQ(tree.check(std::u16string_view(u"K\u0130\u015E\u0130")), true);
}

TEST(TreeRoot, DuplicatesAreStoredOnceAndEmptyWordIsIgnored) {
  TreeRoot tree;
  EXPECT_TRUE(tree.add(std::u16string_view(u"")));
  EXPECT_TRUE(tree.empty());
  EXPECT_FALSE(tree.check(std::u16string_view(u"")));
  tree.add(std::u16string_view(u"EV"));
  const size_t nodes = tree.nodeCount();
  tree.add(std::u16string_view(u"EV"));
  EXPECT_EQ(tree.nodeCount(), nodes);
  EXPECT_EQ(nodes, 2u);
  EXPECT_TRUE(tree.check(std::u16string_view(u"EV")));
}

TEST(TreeRoot, InvalidUtf8IsRefusedAndNotAdded) {
  TreeRoot tree;
  const char* invalid[] = {"\xC3", "A\xC3(", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80"};
  for (const char* w : invalid) {
    EXPECT_FALSE(tree.add(std::string_view(w))) << w;
    EXPECT_FALSE(tree.check(std::string_view(w)));
  }
  EXPECT_TRUE(tree.empty());
  // A character outside the BMP is two code units, both walked.
  EXPECT_TRUE(tree.add(std::string_view("A\xF0\x9F\x98\x80")));
  EXPECT_EQ(tree.nodeCount(), 3u);
  EXPECT_TRUE(tree.check(std::string_view("A\xF0\x9F\x98\x80")));
}

TEST(TreeRoot, ClearEmptiesAndTheTreeRefillsAfterwards) {
  TreeRoot tree;
  tree.add(std::string_view("ELMA"));
  tree.Clear();
  EXPECT_TRUE(tree.empty());
  EXPECT_FALSE(tree.check(std::string_view("ELMA")));
  EXPECT_EQ(tree.allocatedBytes(), 0u);
  tree.add(std::string_view("ARMUT"));
  EXPECT_TRUE(tree.check(std::string_view("ARMUT")));
  EXPECT_FALSE(tree.check(std::string_view("ELMA")));
}

TEST(TreeRoot, ChildrenAreSortedByLetter) {
  TreeRoot tree;
  for (const char* w : {"ZE", "AB", "ÇA", "CA", "ÜS", "İP", "IS"}) tree.add(std::string_view(w));
  auto first = tree.children();
  ASSERT_EQ(first.size(), 7u);
  for (size_t i = 1; i < first.size(); ++i) EXPECT_LT(first[i - 1].L, first[i].L);
  EXPECT_EQ(tree.children(first[0]).size(), 1u);
  EXPECT_EQ(tree.children(first[0])[0].L, u'B');
  EXPECT_TRUE(tree.children(first[0])[0].isWord);
}

size_t BlocksWithAtLeast(const TreeRoot& tree, std::span<const TreeNode> block, size_t children) {
  size_t n = block.size() >= children ? 1 : 0;
  for (const TreeNode& child : block) n += BlocksWithAtLeast(tree, tree.children(child), children);
  return n;
}

// Random words added in random order with lookups interleaved (as during a load), then compacted
// and extended: the tree must agree with a plain set at every step. Small alphabets give nodes
// many children and many block moves. The first alphabet gets letter bitmaps from Compact(); the
// second has too many letters (90) for them.
TEST(TreeRoot, AgreesWithASetThroughGrowthCompactionAndFurtherGrowth) {
  std::u16string wide;
  for (char16_t c = u'A'; c <= u'Z'; ++c) wide.push_back(c);
  for (char16_t c = u'\u0410'; c <= u'\u044F'; ++c) wide.push_back(c);  // Cyrillic
  struct Alphabet {
    std::u16string letters;
    bool bitmaps;
  } alphabets[] = {{u"ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ", true}, {wide, false}};
  for (const auto& alphabet : alphabets) {
    SCOPED_TRACE(Utf16ToUtf8(alphabet.letters));
    std::mt19937 rng(12345);
    auto randomWord = [&](size_t maxLen) {
      std::u16string w;
      size_t len = 1 + rng() % maxLen;
      for (size_t i = 0; i < len; ++i) w.push_back(alphabet.letters[rng() % alphabet.letters.size()]);
      return w;
    };
    TreeRoot tree;
    std::set<std::u16string> words;
    auto verify = [&](int probes) {
      for (int i = 0; i < probes; ++i) {
        std::u16string w = randomWord(4);
        ASSERT_EQ(tree.check(std::u16string_view(w)), words.count(w) == 1) << Utf16ToUtf8(w);
        ASSERT_EQ(tree.check(std::string_view(Utf16ToUtf8(w))), words.count(w) == 1) << Utf16ToUtf8(w);
      }
      for (const auto& w : words) {
        ASSERT_TRUE(tree.check(std::u16string_view(w))) << Utf16ToUtf8(w);
        ASSERT_TRUE(tree.check(std::string_view(Utf16ToUtf8(w)))) << Utf16ToUtf8(w);
      }
    };
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < 4000; ++i) {
        std::u16string w = randomWord(i % 3 == 0 ? 3 : 7);
        tree.add(std::u16string_view(w));
        words.insert(w);
        if (i % 500 == 0) verify(50);
      }
      verify(3000);
      size_t nodes = tree.nodeCount();
      tree.Compact();
      EXPECT_EQ(tree.nodeCount(), nodes);
      // Exact blocks, plus one bitmap slot per large block and the small letter tables.
      const size_t pool = alphabet.bitmaps
                              ? nodes + BlocksWithAtLeast(tree, tree.children(), TreeRoot::kIndexedChildren)
                              : nodes;
      EXPECT_GE(tree.allocatedBytes(), pool * sizeof(TreeNode));
      EXPECT_LE(tree.allocatedBytes(), pool * sizeof(TreeNode) + (alphabet.bitmaps ? 4096 : 0));
      verify(3000);
    }
  }
}

// After Compact(), words with letters the tree has never seen, new two-letter beginnings and new
// children under compacted blocks of every size are found, and nothing else is.
TEST(TreeRoot, WordsAddedAfterCompactionWithNewLetters) {
  TreeRoot tree;
  const char* before[] = {"KALEM", "KALE", "KAR", "KAS", "KAT", "KAZ", "KASA", "ELMA", "EL", "A"};
  for (const char* w : before) tree.add(std::string_view(w));
  tree.Compact();
  const char* after[] = {"Q",   "QA",    "KQ", "KAQ",     "KALQ",
                         "KAB", "ELMAQ", "EV", "K\u0416", "KA\xF0\x9F\x98\x80"};
  for (const char* w : after) {
    EXPECT_FALSE(tree.check(std::string_view(w))) << w;
    tree.add(std::string_view(w));
  }
  for (const char* w : before) EXPECT_TRUE(tree.check(std::string_view(w))) << w;
  for (const char* w : after) EXPECT_TRUE(tree.check(std::string_view(w))) << w;
  for (const char* w : {"K", "KA", "KAL", "KALEQ", "QQ", "KB", "ELM", "KAQA", "E"})
    EXPECT_FALSE(tree.check(std::string_view(w))) << w;
  tree.Compact();
  for (const char* w : after) EXPECT_TRUE(tree.check(std::string_view(w))) << w;
  EXPECT_FALSE(tree.check(std::string_view("KAQA")));
}

// The minimized copy holds exactly the words of the tree in fewer nodes, for both shipped lists,
// and refuses new words (its subtrees are shared).
TEST(TreeRoot, MinimizedCopyHasTheSameWordsInFewerNodes) {
  for (const char* name : {"words_en_lte12", "words_tr_lte12"}) {
    std::ifstream in(std::string(LETTROVEX_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);) words.push_back(line);
    ASSERT_GT(words.size(), 1000u) << name;
    TreeRoot tree;
    for (const auto& w : words) tree.add(std::string_view(w));
    tree.Compact();
    const TreeRoot small = tree.Minimized();
    EXPECT_LT(small.nodeCount() * 2, tree.nodeCount()) << name;
    EXPECT_LT(small.allocatedBytes() * 2, tree.allocatedBytes()) << name;
    for (const auto& w : words) {
      ASSERT_TRUE(small.check(std::string_view(w))) << w;
      // Beginnings and extensions that are words only where the tree says so.
      for (const std::string& probe : {w.substr(0, w.size() - 1), w + "A", w + "Ş", w.substr(1)})
        ASSERT_EQ(small.check(std::string_view(probe)), tree.check(std::string_view(probe))) << probe;
    }
    TreeRoot copy = small;
    EXPECT_FALSE(copy.add(std::string_view("QQQ")));
    EXPECT_FALSE(copy.check(std::string_view("QQQ")));
  }
}

}  // namespace
}  // namespace lv
