#include <gtest/gtest.h>

#include <algorithm>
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

// Letters are codes 1 ... N given on first sight; edges are sorted by code.
TEST(TreeRoot, LettersAreSmallCodesAndEdgesSortedByThem) {
  TreeRoot tree;
  for (const char* w : {"ZE", "AB", "ÇA", "CA", "ÜS", "İP", "IS"}) tree.add(std::string_view(w));
  tree.Compact();
  EXPECT_EQ(tree.letterCount(), 11u);
  EXPECT_EQ(tree.codeOf(u'Z'), 1u);
  EXPECT_EQ(tree.codeOf(u'E'), 2u);
  EXPECT_EQ(tree.letterOf(tree.codeOf(u'İ')), u'İ');
  EXPECT_EQ(tree.codeOf(u'Q'), 0u);
  auto first = tree.children();
  ASSERT_EQ(first.size(), 7u);
  for (size_t i = 1; i < first.size(); ++i) EXPECT_LT(first[i - 1].L(), first[i].L());
  EXPECT_EQ(tree.letterOf(first[0].L()), u'Z');
  ASSERT_EQ(tree.children(first[1]).size(), 1u);
  EXPECT_EQ(tree.letterOf(tree.children(first[1])[0].L()), u'B');
  EXPECT_TRUE(tree.children(first[1])[0].isWord());
}

// Random words added in random order with lookups interleaved (as during a load), then compacted
// and extended: the graph must agree with a plain set at every step. Small alphabets give blocks
// many edges. Up to 31 letters every edge holds its block's codes (the Turkish alphabet, and 31
// letters: the highest code in the last bit); 32 letters and more take the searched layout, where
// the blocks of the 90-letter alphabet get code bitmaps only up to its 63rd code.
TEST(TreeRoot, AgreesWithASetThroughGrowthCompactionAndFurtherGrowth) {
  std::u16string latin;
  for (char16_t c = u'A'; c <= u'Z'; ++c) latin.push_back(c);
  std::u16string wide = latin;
  for (char16_t c = u'\u0410'; c <= u'\u044F'; ++c) wide.push_back(c);  // Cyrillic
  const std::u16string alphabets[] = {u"ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ", latin + u"ÇĞİÖŞ", latin + u"ÇĞİÖŞÜ",
                                      wide};
  for (const auto& letters : alphabets) {
    SCOPED_TRACE(Utf16ToUtf8(letters));
    std::mt19937 rng(12345);
    auto randomWord = [&](size_t maxLen) {
      std::u16string w;
      size_t len = 1 + rng() % maxLen;
      for (size_t i = 0; i < len; ++i) w.push_back(letters[rng() % letters.size()]);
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
      tree.Compact();
      // The edges, at most one bitmap slot per block and a few unused slots per building chunk,
      // and the small letter tables.
      const size_t nodes = tree.nodeCount();
      EXPECT_GE(tree.allocatedBytes(), nodes * sizeof(TreeNode));
      EXPECT_LE(tree.allocatedBytes(), nodes * sizeof(TreeNode) * 3 / 2 + 16384);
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

// Both shipped lists, given in order (the load's case) and shuffled (words out of order are kept
// aside and the graph is built again): the same words, and about as few edges as the words'
// shared endings allow; copies share the finished graph and stay unchanged by later words.
TEST(TreeRoot, ShippedListsInAndOutOfOrder) {
  for (const char* name : {"words_en_lte12", "words_tr_lte12"}) {
    SCOPED_TRACE(name);
    std::ifstream in(std::string(LETTROVEX_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);) words.push_back(line);
    ASSERT_GT(words.size(), 1000u);
    TreeRoot sorted;
    size_t letters = 0;
    for (const auto& w : words) {
      sorted.add(std::string_view(w));
      letters += w.size();
    }
    sorted.Compact();
    // A tree of these words would have one edge per distinct beginning: several times as many.
    EXPECT_LT(sorted.nodeCount() * 2, letters / 2);
    std::vector<std::string> shuffled = words;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    TreeRoot mixed;
    for (const auto& w : shuffled) mixed.add(std::string_view(w));
    mixed.Compact();
    EXPECT_EQ(mixed.nodeCount(), sorted.nodeCount());
    for (const auto& w : words) {
      ASSERT_TRUE(mixed.check(std::string_view(w))) << w;
      ASSERT_TRUE(sorted.check(std::string_view(w))) << w;
      for (const std::string& probe : {w.substr(0, w.size() - 1), w + "A", w + "Ş", w.substr(1)})
        ASSERT_EQ(mixed.check(std::string_view(probe)), sorted.check(std::string_view(probe))) << probe;
    }
    TreeRoot copy = sorted;
    EXPECT_EQ(copy.root(), sorted.root()) << "a copy of a finished graph shares it";
    copy.add(std::string_view("QQQ"));
    copy.Compact();
    EXPECT_TRUE(copy.check(std::string_view("QQQ")));
    EXPECT_FALSE(sorted.check(std::string_view("QQQ")));
    EXPECT_TRUE(copy.check(std::string_view(words[words.size() / 2])));
  }
}

}  // namespace
}  // namespace lv
