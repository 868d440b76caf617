#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "match/DataBoard.h"
#include "platform/services/Utf8.h"
#include "words/MoveGenerator.h"
#include "words/PlayerLetterPlacement.h"
#include "words/TreeRoot.h"
#include "words/ValidateWord.h"

namespace lv {
namespace {

// A play as a set of letters on cells: (column, row, letter), sorted.
using PlayKey = std::vector<std::tuple<int, int, std::string>>;

// Tells the move check where the rack tiles lie. The index is the rack slot, not the order of
// laying, and -1 in both arrays means that the tile is still on the rack. A rack may hold at most
// Play::kMaxTiles tiles.
class Placement : public PlayerLetterPlacement {
 public:
  int32_t cols[Play::kMaxTiles], rows[Play::kMaxTiles];
  Placement() { Clear(); }
  void Clear() {
    for (int i = 0; i < Play::kMaxTiles; ++i) cols[i] = rows[i] = -1;
  }
  // Reports all slots even for a shorter rack; the spare ones stay at -1 and so match no cell of
  // the board.
  int32_t playerLetterCount() const override { return Play::kMaxTiles; }
  int32_t placedCol(int32_t s) const override { return cols[s]; }
  int32_t placedRow(int32_t s) const override { return rows[s]; }
  bool isPlayerLetterAtLocation(int32_t c, int32_t r) const override {
    for (int i = 0; i < Play::kMaxTiles; ++i)
      if (cols[i] == c && rows[i] == r) return true;
    return false;
  }
};

// rows[r][c] as UTF-8 letters separated by nothing: '.' is an empty cell. bonus[r][c]: '.' 1,
// '2' '3' letter bonus, 'd' 't' word bonus (-2, -3), '0' value 0, 'n' value -1.
DataBoard MakeBoard(const std::vector<std::u16string>& rows, const std::vector<std::string>& bonus = {}) {
  DataBoard b;
  b.size = static_cast<int32_t>(rows.size());
  const auto n = rows.size();
  // Each cell starts at 1, the plain value; a '.' in the bonus text is not in the table below and
  // leaves it so.
  b.grid.assign(n, std::vector<int32_t>(n, 1));
  b.lettersBase.assign(n, std::vector<std::string>(n));
  for (size_t r = 0; r < n; ++r) {
    for (size_t c = 0; c < n; ++c) {
      // The text is read as [row][column] and stored as [column][row]. Mixing the two up would
      // mirror the board along its diagonal.
      if (rows[r][c] != u'.') b.lettersBase[c][r] = Utf16ToUtf8(std::u16string(1, rows[r][c]));
      if (r < bonus.size()) {
        static const std::map<char, int32_t> kBonus = {{'2', 2},  {'3', 3}, {'d', -2},
                                                       {'t', -3}, {'0', 0}, {'n', -1}};
        auto it = kBonus.find(bonus[r][c]);
        if (it != kBonus.end()) b.grid[c][r] = it->second;
      }
    }
  }
  // With no tile laid yet, the current letters equal the base letters; a move shows up as the
  // difference between the two.
  b.letters = b.lettersBase;
  return b;
}

// Every run of empty cells along every row and column, every ordered choice of rack tiles for
// it, each judged by the move check itself. Returns the legal plays with their points.
std::map<PlayKey, int32_t> BruteForce(const DataBoard& base, const std::vector<std::string>& rack,
                                      const TreeRoot& tree, const ValidateWord::LetterTable& points) {
  std::map<PlayKey, int32_t> plays;
  DataBoard board = base;
  Placement tiles;
  ValidateWord check;
  const int n = board.size;
  const int slots = static_cast<int>(rack.size());
  for (int vertical = 0; vertical < 2; ++vertical) {
    for (int line = 0; line < n; ++line) {
      for (int start = 0; start < n; ++start) {
        // Collects the free cells from start to the end of the line, stepping over board letters,
        // so tiles may lie on both sides of a letter already there.
        std::vector<std::pair<int, int>> empties;
        for (int pos = start; pos < n; ++pos) {
          const int c = vertical ? line : pos, r = vertical ? pos : line;
          if (base.lettersBase[c][r].empty()) empties.emplace_back(c, r);
        }
        // Goes on only when start itself is free. In the row ".A.." start 1 would collect cells 2
        // and 3, the same as start 2, and the work would be done twice.
        if (empties.empty() ||
            empties.front() != (vertical ? std::pair{line, start} : std::pair{start, line}))
          continue;
        // k tiles fill the first k free cells, so the only cells between them are those with board
        // letters. The later cells are reached from a later start.
        for (int k = 1; k <= std::min<int>(slots, static_cast<int>(empties.size())); ++k) {
          // Every k-permutation of the rack slots; equal letter sequences are checked once.
          std::set<std::vector<std::string>> seen;
          std::vector<int> order(static_cast<size_t>(slots));
          // next_permutation visits all orders only when it begins with the sorted one.
          for (int i = 0; i < slots; ++i) order[static_cast<size_t>(i)] = i;
          do {
            std::vector<std::string> letters;
            for (int i = 0; i < k; ++i)
              letters.push_back(rack[static_cast<size_t>(order[static_cast<size_t>(i)])]);
            // Orders that differ only after the first k slots, or that swap equal letters, lay the
            // same letters. With seven tiles and k = 1 there are 5040 orders but at most seven
            // different letters to try. The continue still runs the loop condition, so the next
            // order follows.
            if (!seen.insert(letters).second) continue;
            // Takes back the letters and tiles of the previous trial, which would otherwise be
            // judged along with this one.
            board.letters = base.lettersBase;
            tiles.Clear();
            PlayKey key;
            for (int i = 0; i < k; ++i) {
              const auto [c, r] = empties[static_cast<size_t>(i)];
              const int slot = order[static_cast<size_t>(i)];
              tiles.cols[slot] = c;
              tiles.rows[slot] = r;
              board.letters[c][r] = letters[static_cast<size_t>(i)];
              key.emplace_back(c, r, letters[static_cast<size_t>(i)]);
            }
            if (check.checkLettersOnTheBoard({board, tiles, tree, &points}) ==
                ValidateWord::SUCCESS_WORDS_ARE_FOUND) {
              // Sorting makes the key independent of direction and order. A single tile is tried
              // both across and down, and the second success writes the same key again.
              std::sort(key.begin(), key.end());
              plays[key] = check.totalPoints;
            }
          } while (std::next_permutation(order.begin(), order.end()));
        }
      }
    }
  }
  return plays;
}

// Replaces slots by their letters so that the keys match those of BruteForce. Two equal tiles thus
// give one key, and the generator is expected to report such a play once, just like a lone tile
// that forms words in both directions.
std::map<PlayKey, int32_t> Generated(const DataBoard& board, const std::vector<std::string>& rack,
                                     const TreeRoot& tree, const ValidateWord::LetterTable& points) {
  const PlayBoard playBoard = PlayBoard::FromBase(board);
  MoveGenerator generator(playBoard, rack, tree, &points);
  std::map<PlayKey, int32_t> plays;
  for (const Play& p : generator.AllPlays()) {
    PlayKey key;
    std::set<int> slots;
    for (const PlayTile& t : p.placed()) {
      key.emplace_back(t.col, t.row, rack[static_cast<size_t>(t.slot)]);
      EXPECT_TRUE(slots.insert(t.slot).second) << "a rack tile used twice";
    }
    std::sort(key.begin(), key.end());
    EXPECT_TRUE(plays.emplace(key, p.points).second) << "a play found twice";
  }
  return plays;
}

// Each cell ends in a space, so the callers can append the points directly: "(1,2)B worth 9".
std::string Describe(const PlayKey& key) {
  std::string s;
  for (const auto& [c, r, l] : key) s += "(" + std::to_string(c) + "," + std::to_string(r) + ")" + l + " ";
  return s;
}

// The first loop finds missing plays and wrong points, the second finds plays that the move check
// refuses. These failures do not stop the test, so one run lists all the differences.
void ExpectSamePlays(const std::map<PlayKey, int32_t>& expected, const std::map<PlayKey, int32_t>& actual) {
  for (const auto& [key, points] : expected) {
    auto it = actual.find(key);
    if (it == actual.end()) {
      ADD_FAILURE() << "missing play " << Describe(key) << "worth " << points;
    } else {
      EXPECT_EQ(it->second, points) << Describe(key);
    }
  }
  for (const auto& [key, points] : actual)
    if (!expected.count(key)) ADD_FAILURE() << "play the move check refuses: " << Describe(key) << points;
}

const TreeRoot& ShippedTree(const char* name) {
  // Each list is read once per process and kept. References into a std::map stay valid when other
  // entries are added, so a returned tree can be held while another is loaded. A file that cannot
  // be opened leaves the tree empty, which the parameterized test asserts against.
  static std::map<std::string, TreeRoot> trees;
  TreeRoot& tree = trees[name];
  if (tree.empty()) {
    std::ifstream in(std::string(LETTROVEX_SOURCE_DIR) + "/resources/" + name, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) tree.add(std::string_view(line));
    tree.Compact();
  }
  return tree;
}

const ValidateWord::LetterTable kEnglishPoints = {
    {"A", 1}, {"B", 3}, {"C", 3}, {"D", 2}, {"E", 1}, {"F", 4}, {"G", 2}, {"H", 4}, {"I", 1},
    {"J", 8}, {"K", 5}, {"L", 1}, {"M", 3}, {"N", 1}, {"O", 1}, {"P", 3}, {"R", 1}, {"S", 1},
    {"T", 1}, {"U", 1}, {"V", 4}, {"W", 4}, {"X", 8}, {"Y", 4}, {"Z", 10}};  // no Q: it scores 0
const ValidateWord::LetterTable kTurkishPoints = {
    {"A", 1}, {"B", 3}, {"C", 4},  {"Ç", 4}, {"D", 3}, {"E", 1}, {"F", 7}, {"G", 5}, {"Ğ", 8}, {"H", 5},
    {"I", 2}, {"İ", 1}, {"J", 10}, {"K", 1}, {"L", 1}, {"M", 2}, {"N", 1}, {"O", 2}, {"Ö", 7}, {"P", 5},
    {"R", 1}, {"S", 2}, {"Ş", 4},  {"T", 1}, {"U", 2}, {"Ü", 3}, {"V", 7}, {"Y", 3}, {"Z", 4}};

struct BoardCase {
  const char* name;
  const char* list;
  std::vector<std::u16string> rows;
  std::vector<std::string> bonus;
  const char16_t* letterPool;  // racks are drawn from these letters
  int racks;
  int rackSize;
  // Makes GoogleTest name the case in its messages instead of printing the raw bytes of the
  // struct.
  friend void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }
};

class AgainstBruteForce : public testing::TestWithParam<BoardCase> {};

// The generator's plays are exactly the placements the move check accepts, each with the move
// check's points, on small boards of both languages with random racks.
TEST_P(AgainstBruteForce, SamePlaysAndPoints) {
  const BoardCase& bc = GetParam();
  const TreeRoot& tree = ShippedTree(bc.list);
  ASSERT_FALSE(tree.empty());
  const auto& points = std::string(bc.list) == "words_en_lte12" ? kEnglishPoints : kTurkishPoints;
  const DataBoard board = MakeBoard(bc.rows, bc.bonus);
  const std::u16string pool = bc.letterPool;
  std::mt19937 rng(20240611);
  size_t total = 0;
  for (int i = 0; i < bc.racks; ++i) {
    std::vector<std::string> rack;
    for (int t = 0; t < bc.rackSize; ++t)
      rack.push_back(Utf16ToUtf8(std::u16string(1, pool[rng() % pool.size()])));
    SCOPED_TRACE(testing::PrintToString(rack));
    const auto expected = BruteForce(board, rack, tree, points);
    ExpectSamePlays(expected, Generated(board, rack, tree, points));
    total += expected.size();
  }
  EXPECT_GT(total, 20u) << "the boards should allow plays";
}

INSTANTIATE_TEST_SUITE_P(
    SmallBoards, AgainstBruteForce,
    testing::Values(BoardCase{"EnglishCrossing",
                              "words_en_lte12",
                              {u".....", u".CAT.", u"...O.", u"..BE.", u"....."},
                              {"t...d", ".2...", "..3.0", "n....", "d..2t"},
                              u"AEIOUSTRNLDCBMPHGY",
                              6,
                              7},
                    BoardCase{"EnglishEdgesAndUnscoredLetter",
                              "words_en_lte12",
                              {u"Q....", u"A...S", u"....O", u"..ZAP", u"....."},
                              {"....t", ".d...", "...3.", "..n..", "2...."},
                              u"AEIOSTRNLPQUZ",
                              6,
                              7},
                    BoardCase{"TurkishDottedAndDotlessI",
                              "words_tr_lte12",
                              {u".....", u".İ...", u".KIŞ.", u".İ...", u"....."},
                              {"d...t", "..2..", "....3", ".0...", "t...d"},
                              u"AIİKLMNRSTEUYŞ",
                              6,
                              7},
                    BoardCase{"TurkishLongerLine",
                              "words_tr_lte12",
                              {u"......", u"......", u"..EV..", u"...İ..", u"...Ş..", u"......"},
                              {"......", ".d..t.", "..2...", "....3.", ".t..d.", "......"},
                              u"AEIİKLMNRSTYU",
                              3,
                              6},
                    // One free row of eight: room for all seven tiles through the board's D.
                    BoardCase{"EnglishSevenTiles",
                              "words_en_lte12",
                              {u"........", u"........", u"........", u"........", u"........", u"........",
                               u".......D", u"........"},
                              {"........", "........", "........", "........", "........", "........",
                               "d......t", "...2...."},
                              u"STRAINE",
                              2,
                              7}),
    [](const testing::TestParamInfo<BoardCase>& info) { return std::string(info.param.name); });

// Mid-game boards grown from one word by laying random legal plays of random racks, with bonus
// cells of every kind; the racks then searched carry the letters particular to each language
// (for Turkish Ğ, İ, I, Ç, Ş, Ö, Ü: Ğ and several others begin no word, so a lone tile of
// them is only legal as the end or middle of a word down a column).
struct GrownCase {
  const char* name;
  const char* list;
  const char16_t* bag;      // the boards are grown from racks of these letters
  const char16_t* special;  // every searched rack holds the first and two more of these
  friend void PrintTo(const GrownCase& c, std::ostream* os) { *os << c.name; }
};

class AgainstBruteForceMidGame : public testing::TestWithParam<GrownCase> {};

TEST_P(AgainstBruteForceMidGame, SamePlaysAndPoints) {
  const GrownCase& gc = GetParam();
  const TreeRoot& tree = ShippedTree(gc.list);
  ASSERT_FALSE(tree.empty());
  const auto& points = std::string(gc.list) == "words_en_lte12" ? kEnglishPoints : kTurkishPoints;
  const std::u16string bag = gc.bag, special = gc.special;
  std::mt19937 rng(20270104);
  auto draw = [&rng](const std::u16string& from) {
    return Utf16ToUtf8(std::u16string(1, from[rng() % from.size()]));
  };
  constexpr int kSide = 8;
  size_t total = 0;
  for (int boardNo = 0; boardNo < 4; ++boardNo) {
    std::vector<std::u16string> rows(kSide, std::u16string(kSide, u'.'));
    std::vector<std::string> bonus(kSide, std::string(kSide, '.'));
    for (auto& row : bonus)
      for (char& b : row) b = ".......23dt0n"[rng() % 13];
    DataBoard board = MakeBoard(rows, bonus);
    // The first word: three letters across the middle row.
    const std::vector<std::string> first = std::string(gc.list) == "words_en_lte12"
                                               ? std::vector<std::string>{"C", "A", "T"}
                                               : std::vector<std::string>{"K", "A", "Ş"};
    for (int i = 0; i < 3; ++i) board.lettersBase[2 + i][3] = first[static_cast<size_t>(i)];
    for (int laid = 0; laid < 4;) {
      std::vector<std::string> rack;
      for (int t = 0; t < 7; ++t) rack.push_back(draw(bag));
      const PlayBoard playBoard = PlayBoard::FromBase(board);
      const auto plays = MoveGenerator(playBoard, rack, tree, &points).AllPlays();
      if (plays.empty()) continue;
      const Play& p = plays[rng() % plays.size()];
      for (const PlayTile& t : p.placed())
        board.lettersBase[t.col][t.row] = rack[static_cast<size_t>(t.slot)];
      ++laid;
    }
    board.letters = board.lettersBase;
    for (int i = 0; i < 4; ++i) {
      std::vector<std::string> rack;
      // The first special letter on every rack (Ğ: it begins no Turkish word).
      rack.push_back(Utf16ToUtf8(special.substr(0, 1)));
      for (int t = 1; t < 3; ++t) rack.push_back(draw(special));
      for (int t = 0; t < 2; ++t) rack.push_back(draw(bag));
      SCOPED_TRACE(testing::PrintToString(rack));

      const auto expected = BruteForce(board, rack, tree, points);
      ExpectSamePlays(expected, Generated(board, rack, tree, points));
      total += expected.size();
    }
  }
  EXPECT_GT(total, 30u) << "the boards should allow plays";
}

INSTANTIATE_TEST_SUITE_P(
    GrownBoards, AgainstBruteForceMidGame,
    testing::Values(GrownCase{"English", "words_en_lte12", u"AAEEIIOOUSSTTRRNNLLDDCBMPHGYFWKV", u"QZXJKVWY"},
                    GrownCase{"Turkish", "words_tr_lte12", u"AAAEEEİİIKKLLNNRRMMTTSSDDUYBOÜŞZÇGHĞCPÖV",
                              u"ĞİIÇŞÖÜ"}),
    [](const testing::TestParamInfo<GrownCase>& info) { return std::string(info.param.name); });

// A lone tile whose letter begins no listed word, ending a word down a column: found with the
// points the move check gives it (D 3 + A 1 + Ğ 8), not only as the shorter word across.
TEST(MoveGenerator, LoneTileEndsAWordDownAColumn) {
  const DataBoard board = MakeBoard({u"....", u".D..", u".A..", u"...."});
  const std::vector<std::string> rack = {"Ğ"};
  const PlayBoard playBoard = PlayBoard::FromBase(board);
  MoveGenerator generator(playBoard, rack, ShippedTree("words_tr_lte12"), &kTurkishPoints);
  const auto best = generator.BestPlay();
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(MoveGenerator::WordOf(*best, playBoard, rack), "DAĞ");
  EXPECT_TRUE(best->vertical);
  EXPECT_EQ(best->wordCol, 1);
  EXPECT_EQ(best->wordRow, 1);
  EXPECT_EQ(best->points, 12);
}

TEST(MoveGenerator, SevenTilesThroughABoardLetter) {
  // STRAINED across the row, all seven tiles, the D on the word-triple cell not counted as new.
  const DataBoard board = MakeBoard({u"........", u"........", u"........", u"........", u"........",
                                     u"........", u".......D", u"........"},
                                    {"", "", "", "", "", "", "d......t"});
  const std::vector<std::string> rack = {"S", "T", "R", "A", "I", "N", "E"};
  const PlayBoard playBoard = PlayBoard::FromBase(board);
  MoveGenerator generator(playBoard, rack, ShippedTree("words_en_lte12"), &kEnglishPoints);
  bool found = false;
  for (const Play& p : generator.AllPlays()) {
    // The generator returns other plays too; only the horizontal STRAINED is examined, and the
    // flag after the loop catches its absence.
    if (MoveGenerator::WordOf(p, playBoard, rack) != "STRAINED" || p.vertical) continue;
    found = true;
    EXPECT_EQ(p.tileCount, 7);
    EXPECT_EQ(p.wordCol, 0);
    EXPECT_EQ(p.wordRow, 6);
    // The seven new tiles are worth 1 each and the D adds 2, which makes 9. The S lies on the
    // word-double cell, so the result is 18; counting the triple under the D would give 54.
    EXPECT_EQ(p.points, (7 + 2) * 2);
  }
  EXPECT_TRUE(found);
}

TEST(MoveGenerator, DottedAndDotlessIArePlacedAsTheListHasThem) {
  TreeRoot tree;
  tree.add(std::string_view("KIŞ"));
  tree.Compact();
  const DataBoard board = MakeBoard({u"K.Ş", u"...", u"..."});
  const std::vector<std::string> rack = {"İ", "I"};
  const PlayBoard playBoard = PlayBoard::FromBase(board);
  MoveGenerator generator(playBoard, rack, tree, &kTurkishPoints);
  const auto plays = generator.AllPlays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].tiles[0].slot, 1);
  EXPECT_EQ(MoveGenerator::WordOf(plays[0], playBoard, rack), "KIŞ");
  EXPECT_EQ(plays[0].points, 1 + 2 + 4);
}

// The best play is the one with the most points, and the word and place it names are those of
// the move it stands for; a lone tile names the word it forms.
TEST(MoveGenerator, BestPlayNamesItsWordAndPlace) {
  TreeRoot tree;
  for (const char* w : {"AB", "ABA", "BA", "CAB"}) tree.add(std::string_view(w));
  tree.Compact();
  const DataBoard board = MakeBoard({u"....", u".A..", u"....", u"...."}, {"", "", ".t..", ""});
  const ValidateWord::LetterTable points = {{"A", 1}, {"B", 2}, {"C", 3}};
  struct Case {
    std::vector<std::string> rack;
    std::string word;
    bool vertical;
    int col, row, points;
  } cases[] = {
      // B under the A on the word-triple cell: AB down, (1 + 2) x 3.
      {{"B"}, "AB", true, 1, 1, 9},
      // C above the A and B below it: CAB down through the board's A, B on the triple.
      {{"C", "B"}, "CAB", true, 1, 0, 18},
      {{"Q"}, "", false, 0, 0, -1},
  };
  for (const auto& c : cases) {
    const PlayBoard playBoard = PlayBoard::FromBase(board);
    MoveGenerator generator(playBoard, c.rack, tree, &points);
    const auto best = generator.BestPlay();
    if (c.points < 0) {
      EXPECT_FALSE(best.has_value());
      continue;
    }
    ASSERT_TRUE(best.has_value()) << c.word;
    EXPECT_EQ(MoveGenerator::WordOf(*best, playBoard, c.rack), c.word);
    EXPECT_EQ(best->vertical, c.vertical) << c.word;
    EXPECT_EQ(best->wordCol, c.col) << c.word;
    EXPECT_EQ(best->wordRow, c.row) << c.word;
    EXPECT_EQ(best->points, c.points) << c.word;
    int32_t most = 0;
    for (const Play& p : generator.AllPlays()) most = std::max(most, p.points);
    EXPECT_EQ(best->points, most);
  }
}

// Letters the tree cannot read: an undecodable board letter blocks every word through it, and
// empty or undecodable rack tiles are never placed; the move check agrees.
TEST(MoveGenerator, UnreadableLettersAgreeWithTheMoveCheck) {
  const TreeRoot& tree = ShippedTree("words_en_lte12");
  DataBoard board = MakeBoard({u".....", u".CAT.", u".....", u".....", u"....."});
  // An unreadable letter still occupies its cell. CAT therefore cannot become CATS, although the
  // rack has an S.
  board.lettersBase[4][1] = "\xC3";  // right of CAT
  board.lettersBase[2][3] = "\xFF";
  // Both layers must change together, or the broken letters would look like a difference between
  // the base and the current board.
  board.letters = board.lettersBase;
  const std::vector<std::string> rack = {"S", "", "O", "\xE2\x82", "R", "E", "A"};
  // BruteForce lays the empty and broken tiles too and leaves it to the move check to refuse them,
  // so the comparison also covers those slots.
  const auto expected = BruteForce(board, rack, tree, kEnglishPoints);
  // Makes sure that readable letters still allow plays, so the comparison is not between two empty
  // maps.
  EXPECT_FALSE(expected.empty());
  ExpectSamePlays(expected, Generated(board, rack, tree, kEnglishPoints));
}

// A letter of two UTF-16 code units (outside the Basic Multilingual Plane) is no single letter
// code: the cells where it would form a word across the line are worked out for it on its own.
TEST(MoveGenerator, ALetterOfTwoCodeUnitsIsPlacedWhereItsCrossWordIsListed) {
  const std::string wide = "\xF0\x9D\x90\x80";  // U+1D400
  TreeRoot tree;
  for (const std::string& w :
       {"A" + wide, std::string("AB"), "AB" + wide, "B" + wide, wide + "A", wide + "AB", wide + "B"})
    tree.add(std::string_view(w));
  tree.Compact();
  const DataBoard board = MakeBoard({u"....", u".AB.", u"....", u"...."});
  const ValidateWord::LetterTable points = {{"A", 1}, {"B", 3}, {wide, 5}};
  const std::vector<std::string> rack = {wide, "A", "B", wide};
  const auto expected = BruteForce(board, rack, tree, points);
  size_t withWide = 0;
  for (const auto& [key, value] : expected)
    for (const auto& [c, r, letter] : key) withWide += letter == wide && c == 1 && r != 1;
  EXPECT_GT(withWide, 0u) << "the board should take the wide letter above or below A";
  ExpectSamePlays(expected, Generated(board, rack, tree, points));
}

}  // namespace
}  // namespace lv
