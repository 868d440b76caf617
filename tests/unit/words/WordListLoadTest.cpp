/*
 * Covers the two layers that read a word list: a line reader that splits a stream, and a load that
 * puts the lines into a tree in slices. Run() works until it pauses or is done, and the caller
 * calls it again to go on. The line counter belongs to the caller and is passed by reference, so
 * pauses depend on lines counted before this load too. The tests drive loads from in-memory
 * streams and compare pauses, counts and lookups.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "words/WordListLoad.h"

namespace lv {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::istringstream in(text);
  LineReader reader(in);
  std::vector<std::string> out;
  while (auto line = reader.ReadLine()) out.push_back(*line);
  return out;
}

TEST(LineReader, EveryKindOfLineEndAndNoTrimming) {
  using L = std::vector<std::string>;
  EXPECT_EQ(Lines(""), L{});
  EXPECT_EQ(Lines("A"), L{"A"});
  // A line end closes a line and does not open another, so no empty line follows the A.
  EXPECT_EQ(Lines("A\n"), L{"A"});
  EXPECT_EQ(Lines("A\nB\rC\r\nD"), (L{"A", "B", "C", "D"}));
  // "\r\n" is one line end, so this text has two empty lines; "\r\r" below is two separate ends.
  EXPECT_EQ(Lines("\n\r\n"), (L{"", ""}));
  EXPECT_EQ(Lines("\r\r"), (L{"", ""}));
  EXPECT_EQ(Lines(" A \t\n"), L{" A \t"});
}

// Runs a load to its end; returns the line counts at which it paused.
std::vector<int32_t> RunToEnd(WordListLoad& load, int32_t& linesRead) {
  std::vector<int32_t> pauses;
  while (load.Run() == WordListLoad::Step::Pause) {
    pauses.push_back(linesRead);
    // Stops a load that keeps pausing, so the test fails on the result instead of running on.
    if (pauses.size() > 1000) break;
  }
  return pauses;
}

std::string NumberedWords(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "W" + std::to_string(i) + "\n";
  return text;
}

TEST(WordListLoad, PausesWhenTheProcessWideCountReachesAMultipleOf500) {
  struct Case {
    int32_t linesBefore;
    int words;
    std::vector<int32_t> pauses;
  } cases[] = {
      {0, 10, {}},      {0, 499, {500}},  // the end of the file is the 500th line read
      {0, 500, {500}},  {0, 1200, {500, 1000}}, {450, 100, {500}},  // an earlier load moved the pause points
      {999, 0, {1000}},
  };
  for (const auto& c : cases) {
    std::istringstream in(NumberedWords(c.words));
    TreeRoot tree;
    int32_t linesRead = c.linesBefore;
    WordListLoad load(in, tree, linesRead);
    EXPECT_EQ(RunToEnd(load, linesRead), c.pauses) << c.linesBefore << " + " << c.words;
    // The read that finds the end of the stream counts as a line too. That is why 499 words still
    // pause at 500, and why 450 + 100 ends at 551.
    EXPECT_EQ(linesRead, c.linesBefore + c.words + 1);
    EXPECT_EQ(load.wordCount(), c.words);
    EXPECT_TRUE(load.finished());
  }
}

TEST(WordListLoad, DuplicatesCountTwiceBadLinesAreSkipped) {
  // "\xC3" opens a two-byte UTF-8 character, but a line end follows, so the BAD line cannot be
  // decoded. It and the empty line are the two skipped ones.
  std::istringstream in("EV\nEV\n\nA\r\nBAD\xC3\nKİŞİ\rKIŞ");
  TreeRoot tree;
  int32_t linesRead = 0;
  WordListLoad load(in, tree, linesRead);
  RunToEnd(load, linesRead);
  EXPECT_EQ(load.wordCount(), 5);  // EV twice, A, KİŞİ, KIŞ
  EXPECT_EQ(load.skippedLines(), 2);
  for (const char* w : {"EV", "A", "KİŞİ", "KIŞ"}) EXPECT_TRUE(tree.check(std::string_view(w))) << w;
  EXPECT_FALSE(tree.check(std::string_view("BAD")));
  // KIŞI differs from KİŞİ in its dotless letters, and the stored KIŞ is just its beginning;
  // neither makes it a word.
  EXPECT_FALSE(tree.check(std::string_view("KIŞI")));
}

TEST(WordListLoad, LookupsBetweenSlicesSeeTheWordsAddedSoFar) {
  std::istringstream in(NumberedWords(1200));
  TreeRoot tree;
  int32_t linesRead = 0;
  WordListLoad load(in, tree, linesRead);
  ASSERT_EQ(load.Run(), WordListLoad::Step::Pause);
  // Numbering starts at W0, so the first 500 lines end with W499.
  EXPECT_TRUE(tree.check(std::string_view("W499")));
  EXPECT_FALSE(tree.check(std::string_view("W500")));
  ASSERT_EQ(load.Run(), WordListLoad::Step::Pause);
  EXPECT_TRUE(tree.check(std::string_view("W999")));
  EXPECT_FALSE(tree.check(std::string_view("W1000")));
  EXPECT_EQ(load.Run(), WordListLoad::Step::Done);
  EXPECT_TRUE(tree.check(std::string_view("W1199")));
}

// No board is wider than 12 letters: a longer line is skipped like an empty one, also when it
// is megabytes long, and 12 letters in any script still count.
TEST(WordListLoad, LinesLongerThanTheLargestBoardAreSkipped) {
  // Both words have 12 letters, but the Turkish one takes 23 bytes, so a limit counted in bytes
  // would wrongly drop it.
  const std::string twelve = "ABCDEFGHIJKL", turkish12 = "ŞİĞÜÖÇIİŞĞÜÖ";
  const std::string text = twelve + "\n" + twelve + "M\n" + turkish12 + "\n" + turkish12 + "Ç\n" +
                           std::string(30 * 1024 * 1024, 'A') + "\nEV\n";
  std::istringstream in(text);
  TreeRoot tree;
  int32_t linesRead = 0;
  WordListLoad load(in, tree, linesRead);
  RunToEnd(load, linesRead);
  EXPECT_EQ(load.wordCount(), 3);
  EXPECT_EQ(load.skippedLines(), 3);
  // Six lines plus the read that finds the end; skipped lines are counted as well.
  EXPECT_EQ(linesRead, 7);
  for (const std::string& w : {twelve, turkish12, std::string("EV")})
    EXPECT_TRUE(tree.check(std::string_view(w))) << w;
  EXPECT_FALSE(tree.check(std::string_view(twelve + "M")));
  // The long line must be dropped whole, not cut to its first 12 letters and stored.
  EXPECT_FALSE(tree.check(std::string_view("AAAAAAAAAAAA")));
}

}  // namespace
}  // namespace lv
