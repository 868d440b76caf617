#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "match/DataBoard.h"
#include "words/PlayerLetterPlacement.h"
#include "words/TreeRoot.h"
#include "words/ValidateWord.h"

namespace lv {
namespace {

// A coordinate of -1, in either place, means the tile is not on the board. The letter is a UTF-8
// string and not a char, because a letter such as İ takes two bytes.
struct Tile {
  int32_t col, row;
  std::string letter;
};

// The rack as the board screen reports it: 7 slots, the given tiles first, the rest on the rack.
class RackTiles : public PlayerLetterPlacement {
 public:
  explicit RackTiles(std::vector<Tile> tiles) : tiles_(std::move(tiles)) {
    // Padding to seven makes each slot below playerLetterCount() a valid index. The added tiles
    // have -1 in both coordinates, so they count as not placed.
    tiles_.resize(7, Tile{-1, -1, ""});
  }
  int32_t playerLetterCount() const override { return 7; }
  int32_t placedCol(int32_t slot) const override { return tiles_[static_cast<size_t>(slot)].col; }
  int32_t placedRow(int32_t slot) const override { return tiles_[static_cast<size_t>(slot)].row; }
  bool isPlayerLetterAtLocation(int32_t col, int32_t row) const override {
    // Both coordinates must be set for a match. A half-placed tile such as (3, -1) is therefore
    // not found even when asked for with exactly those values.
    for (const Tile& t : tiles_)
      if (t.col == col && t.row == row && t.col != -1 && t.row != -1) return true;
    return false;
  }
  const std::vector<Tile>& tiles() const { return tiles_; }

 private:
  std::vector<Tile> tiles_;
};

const ValidateWord::LetterTable kPoints = {{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4},
                                           {"E", 5}, {"K", 1}, {"I", 2}, {"İ", 1}};

// rows[r][c]: '.' empty, else the board letter. bonus[r][c]: '.' 1, '2' / '3' letter x2 / x3,
// 'd' / 't' word x2 / x3 (-2 / -3), '0' value 0, 'n' value -1.
DataBoard MakeBoard(const std::vector<std::string>& rows, const std::vector<std::string>& bonus,
                    const RackTiles& rack) {
  DataBoard b;
  // The board is square: each row string, and each bonus string if given, needs as many characters
  // as there are rows.
  b.size = static_cast<int32_t>(rows.size());
  const auto n = rows.size();
  b.grid.assign(n, std::vector<int32_t>(n, 1));
  b.lettersBase.assign(n, std::vector<std::string>(n));
  b.skin.assign(n, std::vector<int32_t>(n, 0));
  for (size_t r = 0; r < n; ++r) {
    for (size_t c = 0; c < n; ++c) {
      // The strings are drawn row by row, but the board is stored [column][row], so the indexes
      // swap here. One char makes one letter, which limits the drawn letters to ASCII; others have
      // to come in as tiles.
      if (rows[r][c] != '.') b.lettersBase[c][r] = std::string(1, rows[r][c]);
      // Cells without a bonus row keep the value 1 from the assign above, so an empty bonus list
      // gives a plain board.
      if (r < bonus.size()) {
        switch (bonus[r][c]) {
          case '2':
            b.grid[c][r] = 2;
            break;
          case '3':
            b.grid[c][r] = 3;
            break;
          case 'd':
            // The sign separates the two kinds of bonus: a positive value multiplies the letter,
            // -2 and -3 multiply the whole word.
            b.grid[c][r] = -2;
            break;
          case 't':
            b.grid[c][r] = -3;
            break;
          case '0':
            b.grid[c][r] = 0;
            break;
          case 'n':
            b.grid[c][r] = -1;
            break;
          default:
            break;
        }
      }
    }
  }
  // The copy is taken before the tiles are written, so lettersBase stays the position without the
  // player's letters.
  b.letters = b.lettersBase;
  // The tiles write their letters into the playing copy, as the board screen does.
  for (const Tile& t : rack.tiles())
    if (t.col != -1 && t.row != -1)
      b.letters[static_cast<size_t>(t.col)][static_cast<size_t>(t.row)] = t.letter;
  return b;
}

// One row of the table. When the expected result is an early failure, wrong and points are not
// compared and just hold empty values.
struct Case {
  const char* name;
  std::vector<std::string> rows;
  std::vector<std::string> bonus;
  // Tiles are given as column, row, letter: {2, 1, "B"} lies in the third character of the second
  // row string.
  std::vector<Tile> tiles;
  // The words put into the tree, thus the ones accepted as valid.
  std::vector<std::string> listed;
  int32_t result;
  std::vector<std::string> wrong;  // checked when words were formed
  int32_t points;                  // checked when words were formed
};

const std::vector<std::string> kEmpty5 = {".....", ".....", ".....", ".....", "....."};

class CheckLetters : public testing::TestWithParam<Case> {};

// Each case with the list still loading (words looked up as texts) and finished (words walked in
// the graph as the cells are read).
TEST_P(CheckLetters, ResultWordsAndPoints) {
  const Case& c = GetParam();
  RackTiles rack(c.tiles);
  DataBoard board = MakeBoard(c.rows, c.bonus, rack);
  for (bool finished : {false, true}) {
    SCOPED_TRACE(finished ? "finished list" : "list loading");
    TreeRoot tree;
    for (const auto& w : c.listed) tree.add(std::string_view(w));
    if (finished) tree.Compact();
    ValidateWord v;
    v.wrongWords = {"BEFORE"};
    const int32_t result = v.checkLettersOnTheBoard({board, rack, tree, &kPoints});
    EXPECT_EQ(result, c.result);
    if (result == ValidateWord::SUCCESS_WORDS_ARE_FOUND ||
        result == ValidateWord::ERROR_TEXT_WORD_CANNOT_BE_FOUND) {
      EXPECT_EQ(v.wrongWords, c.wrong);
      EXPECT_EQ(v.totalPoints, c.points);
    } else {
      EXPECT_EQ(v.wrongWords, std::vector<std::string>{"BEFORE"});
      EXPECT_EQ(v.totalPoints, -1);
    }
  }
}

using V = ValidateWord;

// The cases also fix which failure wins when several apply. An L shape on an empty board reports
// the line error, not the missing contact; two tiles with no contact and a gap between them report
// the missing contact. A gap is reported once contact exists, as with A at (1, 2) under the board
// letter C. Bonuses count for new tiles alone: B on letter x3 beside A gives 1 + 2 * 3 = 7, while
// a board letter on such a cell keeps its plain value. Word bonuses multiply: x2 and x3 in ABC
// give 6 * 6 = 36.
INSTANTIATE_TEST_SUITE_P(
    Placements, CheckLetters,
    testing::Values(
        // The vertical main word is one letter and dropped; the cross word AB scores 1 + 2.
        Case{"OneTileRightOfABoardLetter",
             {".....", ".A...", ".....", ".....", "....."},
             {},
             {{2, 1, "B"}},
             {"AB"},
             V::SUCCESS_WORDS_ARE_FOUND,
             {},
             3},
        Case{"NewLetterOnLetterTripleCountsTriple",
             {".....", ".A...", ".....", ".....", "....."},
             {".....", "..3..", ".....", ".....", "....."},
             {{2, 1, "B"}},
             {"AB"},
             V::SUCCESS_WORDS_ARE_FOUND,
             {},
             7},
        Case{"BoardLetterOnLetterTripleCountsPlain",
             {".....", ".B...", ".....", ".....", "....."},
             {".....", ".3...", ".....", ".....", "....."},
             {{2, 1, "A"}},
             {"BA"},
             V::SUCCESS_WORDS_ARE_FOUND,
             {},
             3},
        Case{"EmptyCellBetweenTilesInARow",
             {".....", ".C...", ".....", ".....", "....."},
             {},
             {{1, 2, "A"}, {3, 2, "B"}},
             {"AB"},
             V::ERROR_TEXT_LETTERS_MUST_BE_USED_FOR_SAME_WORD,
             {},
             0},
        // The board letter between the tiles is part of the word at its plain value (bonus ignored).
        Case{"BoardLetterFillsTheGap",
             {".....", ".....", "..C..", ".....", "....."},
             {".....", ".....", "..3..", ".....", "....."},
             {{1, 2, "A"}, {3, 2, "B"}},
             {"ACB"},
             V::SUCCESS_WORDS_ARE_FOUND,
             {},
             6},
        Case{"NoContactWinsOverAGap",
             {".....", ".....", ".....", ".....", "....E"},
             {},
             {{0, 0, "A"}, {2, 0, "B"}},
             {"AB"},
             V::ERROR_TEXT_NEED_ADJANCED_LETTERS,
             {},
             0},
        Case{"EmptyBoardIsNoException",
             kEmpty5,
             {},
             {{2, 2, "A"}, {3, 2, "B"}},
             {"AB"},
             V::ERROR_TEXT_NEED_ADJANCED_LETTERS,
             {},
             0},
        // A neighbouring cell that holds one of the player's own tiles is no contact.
        Case{"OwnTilesDoNotCountAsContact",
             {".....", ".....", ".....", ".....", "....."},
             {},
             {{1, 1, "A"}, {1, 2, "B"}},
             {"AB"},
             V::ERROR_TEXT_NEED_ADJANCED_LETTERS,
             {},
             0},
        Case{"LShapeWhateverElseIsWrong",
             kEmpty5,
             {},
             {{0, 0, "A"}, {1, 0, "B"}, {1, 1, "C"}},
             {},
             V::ERROR_TEXT_NOT_SAME_ROW_OR_COLUMN,
             {},
             0},
        // Word x2 on the new A lies in the main word AB and the cross word CA: both doubled.
        Case{"WordBonusDoublesMainAndCrossWord",
             {".C...", ".....", ".....", ".....", "....."},
             {".....", ".d...", ".....", ".....", "....."},
             {{1, 1, "A"}, {2, 1, "B"}},
             {"AB", "CA"},
             V::SUCCESS_WORDS_ARE_FOUND,
             {},
             (1 + 2) * 2 + (3 + 1) * 2},
        Case{"DoubleAndTripleWordGiveSix",
             {".....", ".D...", ".....", ".....", "....."},
             {".....", ".....", "d.t..", ".....", "....."},
             {{0, 2, "A"}, {1, 2, "B"}, {2, 2, "C"}},
             {"ABC", "DB"},
             V::SUCCESS_WORDS_ARE_FOUND,
             {},
             (1 + 2 + 3) * 6 + (4 + 2)},
        Case{"WordBonusUnderABoardLetterDoesNotCount",
             {".....", ".D...", ".....", ".....", "....."},
             {".....", ".t...", ".....", ".....", "....."},
             {{1, 2, "A"}},
             {"DA"},
             V::SUCCESS_WORDS_ARE_FOUND,
             {},
             5},
        Case{"ValueZeroAddsNothingMinusOneIsPlain",
             {".....", ".....", "C....", ".....", "....."},
             {".....", ".....", ".0n..", ".....", "....."},
             {{1, 2, "A"}, {2, 2, "B"}},
             {"CAB"},
             V::SUCCESS_WORDS_ARE_FOUND,
             {},
             3 + 0 + 2},
        Case{"TilesRunIntoBoardLettersAtBothEnds",
             {".....", ".....", "D...E", ".....", "....."},
             {},
             {{1, 2, "A"}, {2, 2, "B"}, {3, 2, "C"}},
             {"DABCE"},
             V::SUCCESS_WORDS_ARE_FOUND,
             {},
             15},
        // The same unlisted word as main and cross word is listed twice; points still summed.
        Case{"UnlistedWordFormedTwice",
             {".A...", "A....", ".....", ".....", "....."},
             {},
             {{1, 1, "B"}},
             {},
             V::ERROR_TEXT_WORD_CANNOT_BE_FOUND,
             {"AB", "AB"},
             6},
        Case{"OneWrongOneRightWord",
             {".C...", ".....", ".....", ".....", "....."},
             {},
             {{1, 1, "A"}, {2, 1, "B"}},
             {"AB"},
             V::ERROR_TEXT_WORD_CANNOT_BE_FOUND,
             {"CA"},
             3 + 4},
        // A tile with only one coordinate set is still on the rack.
        Case{"HalfPlacedTileIsIgnored",
             {".....", ".A...", ".....", ".....", "....."},
             {},
             {{3, -1, "E"}, {2, 1, "B"}, {-1, 4, "E"}},
             {"AB"},
             V::SUCCESS_WORDS_ARE_FOUND,
             {},
             3},
        // Dotted and dotless I are different letters (and worth what the table says).
        Case{"DottedIIsNotDotlessI",
             {"K....", ".....", ".....", ".....", "....."},
             {},
             {{1, 0, "İ"}},
             {"KI"},
             V::ERROR_TEXT_WORD_CANNOT_BE_FOUND,
             {"Kİ"},
             2},
        Case{"LetterWithoutValueScoresNothing",
             {"K....", ".....", ".....", ".....", "....."},
             {},
             {{1, 0, "Z"}},
             {"KZ"},
             V::SUCCESS_WORDS_ARE_FOUND,
             {},
             1}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ValidateWord, AnEarlyFailureKeepsTheLastWordsAndPoints) {
  TreeRoot tree;
  ValidateWord v;
  RackTiles good({{1, 1, "B"}});
  DataBoard board = MakeBoard({".A...", "A....", ".....", ".....", "....."}, {}, good);
  // The tree is still empty, so AB fails both as the column and as the row through (1, 1). Each is
  // worth 1 + 2, which makes the 6 points expected below.
  ASSERT_EQ(v.checkLettersOnTheBoard({board, good, tree, &kPoints}), V::ERROR_TEXT_WORD_CANNOT_BE_FOUND);
  // (1, 1) and (2, 2) share neither row nor column, so this check ends before words are formed and
  // must not touch the earlier results.
  RackTiles diagonal({{1, 1, "B"}, {2, 2, "C"}});
  DataBoard board2 = MakeBoard({".A...", "A....", ".....", ".....", "....."}, {}, diagonal);
  EXPECT_EQ(v.checkLettersOnTheBoard({board2, diagonal, tree, &kPoints}),
            V::ERROR_TEXT_NOT_SAME_ROW_OR_COLUMN);
  EXPECT_EQ(v.wrongWords, (std::vector<std::string>{"AB", "AB"}));
  EXPECT_EQ(v.totalPoints, 6);
  // The same board once the word is listed: the lists of the earlier check are replaced.
  tree.add(std::string_view("AB"));
  EXPECT_EQ(v.checkLettersOnTheBoard({board, good, tree, &kPoints}), V::SUCCESS_WORDS_ARE_FOUND);
  EXPECT_TRUE(v.wrongWords.empty());
}

// A check remembers what it read of each cell under its own number, and the numbers start again
// after 65,535 checks: the check that takes a number again must not see the cells a check of the
// same number read long before (here the first one, on a board with other letters).
TEST(ValidateWord, ChecksLongAfterReadTheCellsAgain) {
  TreeRoot tree;
  for (const char* w : {"AB", "CD"}) tree.add(std::string_view(w));
  tree.Compact();
  ValidateWord v;
  RackTiles first({{1, 0, "B"}});
  DataBoard before = MakeBoard({"A....", ".....", ".....", ".....", "....."}, {}, first);
  ASSERT_EQ(v.checkLettersOnTheBoard({before, first, tree, &kPoints}), V::SUCCESS_WORDS_ARE_FOUND);
  RackTiles elsewhere({{4, 4, "D"}});
  DataBoard other = MakeBoard({".....", ".....", ".....", ".....", "...C."}, {}, elsewhere);
  for (int i = 0; i < 65534; ++i)
    ASSERT_EQ(v.checkLettersOnTheBoard({other, elsewhere, tree, &kPoints}), V::SUCCESS_WORDS_ARE_FOUND);
  RackTiles again({{1, 0, "D"}});
  DataBoard after = MakeBoard({"C....", ".....", ".....", ".....", "....."}, {}, again);
  EXPECT_EQ(v.checkLettersOnTheBoard({after, again, tree, &kPoints}), V::SUCCESS_WORDS_ARE_FOUND);
  EXPECT_EQ(v.totalPoints, 3 + 4);
}

TEST(ValidateWord, FindWordOnBoardWalksToTheStartAndAppendsPoints) {
  // B is drawn on the board and also held by the rack. Its word x2 is applied below, which shows
  // that the rack decides whether a cell counts as newly placed, not lettersBase.
  RackTiles rack({{2, 0, "B"}});
  DataBoard board = MakeBoard({"..B..", "..C..", "..D..", ".....", "E...."},
                              {"..d..", ".....", ".....", ".....", "....."}, rack);
  TreeRoot tree;
  // The 7 stands for the score of an earlier word and must survive, since the calls append to the
  // vector.
  std::vector<int32_t> points{7};
  const ValidateWord::Inputs in{board, rack, tree, &kPoints};
  // The search starts at D, the last letter, and goes up to B before reading. The last argument
  // switches the bonuses: the next call reads the same word with false and gets the plain sum.
  EXPECT_EQ(ValidateWord::findWordOnBoard(in, true, 2, 2, points, true), "BCD");
  EXPECT_EQ(ValidateWord::findWordOnBoard(in, true, 2, 2, points, false), "BCD");
  EXPECT_EQ(ValidateWord::findWordOnBoard(in, false, 0, 4, points, true), "E");
  // An empty start cell gives an empty word but still appends a score of 0, so the vector grows by
  // one entry per call.
  EXPECT_EQ(ValidateWord::findWordOnBoard(in, false, 3, 3, points, true), "");
  // The entries after the 7 are 18 with the bonus, 9 without it, 5 for the single E and 0 for the
  // empty cell.
  EXPECT_EQ(points, (std::vector<int32_t>{7, (2 + 3 + 4) * 2, 2 + 3 + 4, 5, 0}));
}

}  // namespace
}  // namespace lv
