/*
 * Checks how a board is read from the server's JSON: grids, letters, last move, opponent, duel
 * scores, definition texts and titles. BoardJson makes a valid board and Duel its two sides; a
 * test changes one detail, passes the result to Initialize with the player's id and compares the
 * members. Initialize replaces the whole board or, when it refuses the input, changes nothing, and
 * both halves of that rule are tested on boards that were already filled. Letters live twice, as
 * received in `lettersBase` and as currently played in `letters`.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/GlobalData.h"
#include "core/Localization.h"
#include "match/DataBoard.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;

// The reading player's id; in a duel it decides which side is the opponent.
const std::string kMe = "me-1";

// A board of side `size`: bonus cells on the diagonal, `letterCount` letters in reading order
// (column first), the rest null, skin null except on (0, 0).
Json BoardJson(int size = 5, int letterCount = 3, int type = 1, int raund = 2) {
  // The outer index is the column and the inner one the row, so cells are read as `grid[c][r]`.
  Json grid = Json::array(), letters = Json::array(), skin = Json::array();
  int placed = 0;
  for (int c = 0; c < size; ++c) {
    Json g = Json::array(), l = Json::array(), s = Json::array();
    for (int r = 0; r < size; ++r) {
      g.push_back(c == r ? -2 : 1);
      // Letters run from A and start over after Z, so the 27th is A again. With size 5 and three
      // letters, A, B and C fill rows 0 to 2 of column 0.
      l.push_back(placed < letterCount ? Json(std::string(1, static_cast<char>('A' + placed % 26)))
                                       : Json(nullptr));
      if (placed < letterCount) ++placed;
      // One non-null skin cell is enough to tell a value that was read from the 0 that null turns
      // into.
      s.push_back(c == 0 && r == 0 ? Json(7) : Json(nullptr));
    }
    grid.push_back(g);
    letters.push_back(l);
    skin.push_back(s);
  }
  // A complete last move of two letters, at column 1 and column 2 of row 2. They are not among the
  // letters placed above, and the board is accepted all the same.
  Json last = {{"letterlist", Json::array({{{"x", 1}, {"y", 2}, {"p", 3}, {"L", "K"}},
                                           {{"x", 2}, {"y", 2}, {"p", 1}, {"L", "A"}}})},
               {"bio", "hello"},
               {"pn", "Ayşe"},
               {"level", 4},
               {"point", 18},
               {"pid", "them-7"},
               {"wdefs", Json::array({{{"word", "KA"}, {"result", Json::array()}}})}};
  // There is no duel entry, so a test that asks for type 2 has to add one or the board is refused.
  return {{"gridsize", size}, {"_id", "board-1"}, {"lang", "tr"},       {"type", type}, {"raund", raund},
          {"changed", 0},     {"grid", grid},     {"letters", letters}, {"skin", skin}, {"lastmove", last}};
}

// The sides differ in points, 120 for the inviter and 95 for the guest, so a mix-up of the two
// shows. Their level of 9 differs from the last move's 4 for the same reason.
Json Duel(const std::string& inviterPid, const std::string& guestPid) {
  auto side = [](const std::string& pid, const std::string& name, int point) {
    return Json{{"pid", pid}, {"fbid", "fb-" + pid}, {"bio", "bio " + name},
                {"pn", name}, {"level", 9},          {"point", point}};
  };
  return {{"inviter", side(inviterPid, "Inviter", 120)}, {"guest", side(guestPid, "Guest", 95)}};
}

TEST(DataBoard, FillsGridsAndCountsRemainingCells) {
  DataBoard b;
  ASSERT_TRUE(b.Initialize(BoardJson(12, 20), kMe, 0.4f));
  EXPECT_EQ(b.size, 12);
  EXPECT_EQ(b.id, "board-1");
  EXPECT_EQ(b.lang, "tr");
  // The 0.4 passed to Initialize is the share of cells to be filled: 144 x 0.4 = 57.6, cut to 57,
  // less the 20 letters already there.
  EXPECT_EQ(b.remaining, 57 - 20);
  EXPECT_EQ(b.grid[3][3], -2);
  EXPECT_EQ(b.grid[3][4], 1);
  EXPECT_EQ(b.lettersBase[0][0], "A");
  EXPECT_EQ(b.lettersBase[1][7], "T");  // the 20th letter: column 1, row 7
  EXPECT_EQ(b.lettersBase[1][8], "");
  // After reading, nothing has been played yet, so both letter grids are equal.
  EXPECT_EQ(b.letters, b.lettersBase);
  EXPECT_EQ(b.skin[0][0], 7);
  EXPECT_EQ(b.skin[5][5], 0);
  EXPECT_EQ(b.letterAt(0, 0), "A");
  // Positions outside the board give an empty text, the same as an empty cell, so callers can look
  // at neighbours without checking the edges.
  EXPECT_EQ(b.letterAt(12, 0), "");
  EXPECT_EQ(b.letterAt(-1, 3), "");
}

TEST(DataBoard, NumbersAreTruncatedTowardZero) {
  Json j = BoardJson();
  j["raund"] = 2.9;
  // A negative value shows the direction: -3.7 becomes -3, where rounding down would give -4.
  j["lastmove"]["point"] = -3.7;
  j["grid"][1][1] = -2.5;
  DataBoard b;
  ASSERT_TRUE(b.Initialize(j, kMe, 0.4f));
  EXPECT_EQ(b.raund, 2);
  EXPECT_EQ(b.lastMove.point, -3);
  EXPECT_EQ(b.grid[1][1], -2);
}

TEST(DataBoard, NullLetterListMeansNoLastMoveAndNoOpponent) {
  // With raund 4 this is not a first move, so the empty opponent can only come from the missing
  // last move.
  Json j = BoardJson(5, 3, 1, 4);
  j["lastmove"] = {{"letterlist", nullptr}};
  DataBoard b;
  ASSERT_TRUE(b.Initialize(j, kMe, 0.4f));
  EXPECT_FALSE(b.lastMove.hasLastMove);
  EXPECT_TRUE(b.lastMove.letterList.empty());
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 5; ++r) EXPECT_FALSE(b.IsLastMoveLetter(c, r));
  EXPECT_EQ(b.opponent.pid, "");
  EXPECT_EQ(b.opponent.pn, "");
  EXPECT_EQ(b.opponent.point, 0);
}

TEST(DataBoard, RandomBoardAfterTheFirstMoveMeasuresAgainstTheLastMover) {
  DataBoard b;
  ASSERT_TRUE(b.Initialize(BoardJson(5, 3, 1, 3), kMe, 0.4f));
  EXPECT_TRUE(b.lastMove.hasLastMove);
  EXPECT_EQ(b.lastMove.bio, "hello");
  // A missing fbid does not refuse the board, unlike a missing pn or pid.
  EXPECT_EQ(b.lastMove.fbid, "");  // absent: empty
  ASSERT_EQ(b.lastMove.letterList.size(), 2u);
  EXPECT_EQ(b.lastMove.letterList[0].L, "K");
  EXPECT_EQ(b.lastMove.letterList[0].p, 3);
  EXPECT_TRUE(b.IsLastMoveLetter(1, 2));
  EXPECT_TRUE(b.IsLastMoveLetter(2, 2));
  // The swapped position of the first letter: x is the column and y the row, and mixing them up
  // would make this true.
  EXPECT_FALSE(b.IsLastMoveLetter(2, 1));
  EXPECT_EQ(b.opponent.pid, "them-7");
  EXPECT_EQ(b.opponent.pn, "Ayşe");
  EXPECT_EQ(b.opponent.bio, "hello");
  EXPECT_EQ(b.opponent.level, 4);
  EXPECT_EQ(b.opponent.point, 18);
  // Only a duel fills the duel points; on a random board they stay 0.
  EXPECT_EQ(b.opponent.duelPoint, 0);
}

TEST(DataBoard, FirstMoveHasNoOpponent) {
  // The JSON still carries a full last move, so it is the first raund that leaves the opponent
  // empty.
  Json j = BoardJson(5, 3, 1, 1);
  DataBoard b;
  ASSERT_TRUE(b.Initialize(j, kMe, 0.4f));
  EXPECT_TRUE(b.isFirstBoard());
  EXPECT_EQ(b.opponent.pid, "");
  EXPECT_EQ(b.opponent.point, 0);
}

TEST(DataBoard, DuelOpponentDependsOnWhichSideThePlayerIs) {
  // `opponentPoint` comes from the last move, 18, and is 0 in the first raund. The duel points
  // come from the two sides: the guest sees the inviter's 120 and has 95, and the inviter sees the
  // reverse.
  struct Case {
    const char* name;
    std::string inviter, guest;
    int raund;
    std::string opponentPid;
    int opponentPoint, opponentDuelPoint, myScore;
  } cases[] = {
      {"read by the guest", "them-7", kMe, 3, "them-7", 18, 120, 95},
      {"read by the inviter", kMe, "them-7", 3, "them-7", 18, 95, 120},
      {"first raund of a duel", "them-7", kMe, 1, "them-7", 0, 120, 95},
  };
  for (const auto& c : cases) {
    Json j = BoardJson(5, 3, 2, c.raund);
    j["duel"] = Duel(c.inviter, c.guest);
    DataBoard b;
    ASSERT_TRUE(b.Initialize(j, kMe, 0.4f)) << c.name;
    EXPECT_TRUE(b.isDuelBoard());
    // A duel is never a first board, even in raund 1, which the third case shows.
    EXPECT_FALSE(b.isFirstBoard());
    EXPECT_EQ(b.opponent.pid, c.opponentPid) << c.name;
    EXPECT_EQ(b.opponent.fbid, "fb-" + c.opponentPid) << c.name;
    // 9 is the level of the duel side; the last move says 4, so in a duel the side's details win.
    EXPECT_EQ(b.opponent.level, 9) << c.name;
    EXPECT_EQ(b.opponent.point, c.opponentPoint) << c.name;
    EXPECT_EQ(b.opponent.duelPoint, c.opponentDuelPoint) << c.name;
    EXPECT_EQ(b.playerDuelBoardScore, c.myScore) << c.name;
  }
}

TEST(DataBoard, DefinitionTexts) {
  // The title joins the words with a comma. The definitions give each word a bold line, then its
  // meanings numbered from 1, with type, definition and example left out where missing. A word
  // without meanings, such as KA, still gets its line.
  struct Case {
    const char* name;
    Json wdefs;
    std::string title, definitions;
  } cases[] = {
      {"no definitions", Json::array(), "<b></b> ", "\n"},
      {"a word with two meanings",
       Json::array({{{"word", "KAR"},
                     {"result", Json::array({{{"type", "isim"}, {"definition", "Beyaz yağış"}},
                                             {{"definition", "Kazanç"}}})}}}),
       "<b>KAR</b> ", "\n<b>KAR</b> \n\n<b>1.</b> <i>(isim)</i> Beyaz yağış\n\n<b>2.</b> Kazanç\n\n"},
      {"example and entities; the title keeps them as received",
       Json::array({{{"word", "A&amp;B"}, {"result", Json::array({{{"example", "&quot;hi&quot;"}}})}},
                    {{"word", "KA"}, {"result", Json::array()}}}),
       "<b>A&amp;B, KA</b> ", "\n<b>A&B</b> \n\n<b>1.</b> \n<i>\"hi\"</i> \n\n<b>KA</b> \n\n"},
  };
  for (const auto& c : cases) {
    Json j = BoardJson();
    j["lastmove"]["wdefs"] = c.wdefs;
    DataBoard b;
    ASSERT_TRUE(b.Initialize(j, kMe, 0.4f)) << c.name;
    EXPECT_EQ(b.lastMove.definitionTitle, c.title) << c.name;
    EXPECT_EQ(b.lastMove.definitions, c.definitions) << c.name;
  }
}

TEST(DataBoard, AnEmptyLetterListNeedsNoDefinitions) {
  Json j = BoardJson();
  j["lastmove"]["letterlist"] = Json::array();
  j["lastmove"].erase("wdefs");
  DataBoard b;
  ASSERT_TRUE(b.Initialize(j, kMe, 0.4f));
  // An empty list still counts as a last move, unlike null. Having no letters, it needs no wdefs,
  // and both texts stay empty without even the bold tags that an empty wdefs list gives.
  EXPECT_TRUE(b.lastMove.hasLastMove);
  EXPECT_EQ(b.lastMove.definitionTitle, "");
  EXPECT_EQ(b.lastMove.definitions, "");
}

TEST(DataBoard, ABoardReadAfterAnotherKeepsNothingOfIt) {
  DataBoard b;
  // The first board is larger, has more letters and is a duel, so anything left over from it would
  // show on the small random board read next.
  Json first = BoardJson(12, 30, 2, 5);
  first["duel"] = Duel("them-7", kMe);
  ASSERT_TRUE(b.Initialize(first, kMe, 0.4f));
  b.letters[6][6] = "Z";
  Json second = BoardJson(5, 2, 1, 1);
  second["_id"] = "board-2";
  second["lastmove"] = {{"letterlist", nullptr}};
  ASSERT_TRUE(b.Initialize(second, kMe, 0.4f));
  EXPECT_EQ(b.id, "board-2");
  EXPECT_EQ(b.grid.size(), 5u);
  EXPECT_EQ(b.letters.size(), 5u);
  EXPECT_EQ(b.skin.size(), 5u);
  // The first board had C in this cell; the second has only A and B, in rows 0 and 1.
  EXPECT_EQ(b.lettersBase[0][2], "");
  EXPECT_FALSE(b.lastMove.hasLastMove);
  EXPECT_TRUE(b.lastMove.letterList.empty());
  EXPECT_EQ(b.lastMove.definitions, "");
  EXPECT_EQ(b.opponent.pid, "");
  EXPECT_EQ(b.opponent.duelPoint, 0);
  EXPECT_EQ(b.playerDuelBoardScore, 0);
  // 25 cells x 0.4 = 10, less two letters. A count carried over from the 12 x 12 board would not
  // match.
  EXPECT_EQ(b.remaining, 10 - 2);
}

TEST(DataBoard, ClearPlayingBoardTakesBackTentativeLetters) {
  DataBoard b;
  ASSERT_TRUE(b.Initialize(BoardJson(5, 3), kMe, 0.4f));
  b.letters[4][4] = "E";
  // Covers a received letter, while the line before fills an empty cell; clearing has to undo
  // both, which copying `lettersBase` back does.
  b.letters[0][0] = "X";
  b.ClearPlayingBoard();
  EXPECT_EQ(b.letters, b.lettersBase);
  EXPECT_EQ(b.letters[4][4], "");
  EXPECT_EQ(b.letters[0][0], "A");
}

TEST(DataBoard, RefusedBoardsLeaveThePreviousBoard) {
  using Edit = std::function<void(Json&)>;
  // Each edit breaks one thing in an otherwise valid board, so a refusal can be traced to it. On
  // size, 0 and 13 are refused while the 12 of the good board is accepted.
  struct Case {
    const char* name;
    Edit edit;
  } cases[] = {
      {"no gridsize", [](Json& j) { j.erase("gridsize"); }},
      {"gridsize as text", [](Json& j) { j["gridsize"] = "5"; }},
      {"gridsize 13", [](Json& j) { j["gridsize"] = 13; }},
      {"gridsize 0", [](Json& j) { j["gridsize"] = 0; }},
      {"gridsize larger than the grids", [](Json& j) { j["gridsize"] = 6; }},
      {"no _id", [](Json& j) { j.erase("_id"); }},
      {"no lang", [](Json& j) { j.erase("lang"); }},
      {"no type", [](Json& j) { j.erase("type"); }},
      {"no raund", [](Json& j) { j.erase("raund"); }},
      {"no changed", [](Json& j) { j.erase("changed"); }},
      {"a short grid column", [](Json& j) { j["grid"][2].erase(4); }},
      {"a missing letters column", [](Json& j) { j["letters"].erase(4); }},
      {"skin not an array", [](Json& j) { j["skin"] = 3; }},
      {"a grid cell as text", [](Json& j) { j["grid"][0][1] = "2"; }},
      {"a letter as number", [](Json& j) { j["letters"][0][1] = 4; }},
      {"a skin cell as text", [](Json& j) { j["skin"][2][2] = "x"; }},
      {"no lastmove", [](Json& j) { j.erase("lastmove"); }},
      {"no letterlist", [](Json& j) { j["lastmove"].erase("letterlist"); }},
      {"letterlist an object", [](Json& j) { j["lastmove"]["letterlist"] = Json::object(); }},
      {"no pn with letters", [](Json& j) { j["lastmove"].erase("pn"); }},
      {"no pid with letters", [](Json& j) { j["lastmove"].erase("pid"); }},
      {"level as text", [](Json& j) { j["lastmove"]["level"] = "4"; }},
      {"a letter without L", [](Json& j) { j["lastmove"]["letterlist"][1].erase("L"); }},
      {"a letter that is no object", [](Json& j) { j["lastmove"]["letterlist"][0] = 5; }},
      {"no wdefs with letters", [](Json& j) { j["lastmove"].erase("wdefs"); }},
      {"a duel without duel", [](Json& j) { j["type"] = 2; }},
      {"a duel side without point",
       [](Json& j) {
         // The type is set and a duel added first; without them the board would be refused for the
         // missing duel before the side's point mattered.
         j["type"] = 2;
         j["duel"] = Duel("a", "b");
         j["duel"]["guest"].erase("point");
       }},
      {"not an object",
       [](Json& j) {
         j = Json::array({1, 2});
       }},
      {"null", [](Json& j) { j = nullptr; }},
  };
  for (const auto& c : cases) {
    DataBoard b;
    // The good board differs from the bad one in size, id and remaining count, 37 against 7, so a
    // value copied before the refusal would be noticed.
    Json good = BoardJson(12, 20, 1, 3);
    ASSERT_TRUE(b.Initialize(good, kMe, 0.4f));
    b.letters[11][11] = "Q";  // a tentative letter survives a refused board too
    Json bad = BoardJson(5, 3, 1, 2);
    bad["_id"] = "bad";
    // The edit comes last because two of the cases replace the whole document, and setting `_id`
    // after that would not work on an array.
    c.edit(bad);
    EXPECT_FALSE(b.Initialize(bad, kMe, 0.4f)) << c.name;
    EXPECT_EQ(b.id, "board-1") << c.name;
    EXPECT_EQ(b.size, 12) << c.name;
    EXPECT_EQ(b.grid.size(), 12u) << c.name;
    // A new copy of `lettersBase` would lose this letter, so the refused read must leave `letters`
    // alone as well.
    EXPECT_EQ(b.letters[11][11], "Q") << c.name;
    EXPECT_EQ(b.lastMove.pid, "them-7") << c.name;
    EXPECT_EQ(b.remaining, 37) << c.name;
  }
}

TEST(DataBoard, BoardTypeTitles) {
  ASSERT_TRUE(Localization::InitFromFile(std::string(LETTROVEX_SOURCE_DIR) + "/resources/texts.json"));
  // The language is global state; it is kept here and put back at the end so that later tests see
  // the one they started with.
  const std::string language = GlobalData::currentLanguage;
  GlobalData::currentLanguage = "en";
  struct Case {
    int type, raund;
    const char* title;
  } cases[] = {{1, 1, "First Move"},
               {2, 1, "Duel Board"},
               {2, 4, "Duel Board"},
               {1, 2, "Random Game"},
               {3, 1, "Random Game"}};
  for (const auto& c : cases) {
    DataBoard b;
    // The title depends on type and raund alone, so the fields are set directly and no board is
    // read.
    b.type = c.type;
    b.raund = c.raund;
    EXPECT_EQ(b.GetBoardTypeText(), c.title) << c.type << "/" << c.raund;
  }
  // The text is looked up at each call, so changing the language takes effect without loading the
  // texts again.
  GlobalData::currentLanguage = "tr";
  DataBoard first;
  first.type = 1;
  first.raund = 1;
  EXPECT_EQ(first.GetBoardTypeText(), "İlk Hamle");
  GlobalData::currentLanguage = language;
}

}  // namespace
}  // namespace lv
