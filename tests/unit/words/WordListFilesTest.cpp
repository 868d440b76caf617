// The shipped word lists: one upper-case word of the language's alphabet per line, 2 to 12
// letters, "\n" line ends, strictly increasing (so sorted and without duplicates); ordinary words
// in, abbreviations, symbols and Roman numerals out.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/Utf8.h"
#include "words/TreeRoot.h"

namespace lv {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ListCase {
  const char* file;
  const char16_t* alphabet;
  size_t minWords;
  std::vector<const char*> samples;
  std::vector<const char*> absent;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.file; }

class WordListFiles : public testing::TestWithParam<ListCase> {};

TEST_P(WordListFiles, EveryLineFollowsTheFormat) {
  const ListCase& c = GetParam();
  const std::string text = ReadFile(std::string(LETTROVEX_SOURCE_DIR) + "/resources/" + c.file);
  ASSERT_FALSE(text.empty());
  ASSERT_EQ(text.back(), '\n');
  const std::u16string alphabet(c.alphabet);
  std::u16string previous;
  size_t lines = 0, start = 0;
  TreeRoot tree;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++lines;
    std::u16string word;
    ASSERT_TRUE(Utf8ToUtf16(line, word)) << "line " << lines;
    ASSERT_GE(word.size(), 2u) << line;
    ASSERT_LE(word.size(), 12u) << line;
    for (char16_t ch : word) ASSERT_NE(alphabet.find(ch), std::u16string::npos) << line;
    ASSERT_LT(previous, word) << "not strictly increasing at line " << lines << ": " << line;
    previous = word;
    tree.add(std::u16string_view(word));
  }
  EXPECT_GE(lines, c.minWords);
  for (const char* sample : c.samples) EXPECT_TRUE(tree.check(std::string_view(sample))) << sample;
  for (const char* entry : c.absent) EXPECT_FALSE(tree.check(std::string_view(entry))) << entry;
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, WordListFiles,
    testing::Values(
        ListCase{"words_en_lte12",
                 u"ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                 100000,
                 {"WORD", "QUIZ", "AX", "HELLO", "MIX", "CIVIC", "VIVID", "MILD", "OK", "WIFI", "ZA"},
                 {"II", "III", "XV", "XX", "XIV", "XXXVIII", "CC", "CM", "DM", "ML", "LL", "ASAP", "ATM"}},
        ListCase{"words_tr_lte12",
                 u"ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ",
                 40000,
                 {"KELİME", "IŞIK", "GELMEK", "ALMAK", "EV", "SU", "ÜÇ", "İP", "KİTAP", "AĞAÇ", "ÇİÇEK",
                  "GÖZ", "ŞEKER", "KÜTÜPHANE", "VE", "UD", "MODA", "İDDİA"},
                 {"KG",       "KM",         "DK",       "CB",         "PC",        "BK",
                  "CD",       "MG",         "TV",       "GLİRİDAE",   "LEPORİDAE", "CERVİDAE",
                  "ROSACEAE", "ARTHROPODA", "BRİGHTON", "BACKGROUND", "HACKER",    "NİCKNAME",
                  "STİCKER",  "EU",         "JE",       "VI",         "MAMMALİA",  "HYMENOPTERA"}}),
    [](const auto& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace lv
