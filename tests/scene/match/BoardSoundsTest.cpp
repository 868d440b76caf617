// The sounds of the player's hands on the board: a letter laid on a cell, a letter taken back
// to the rack, the letter-change bin opening and closing. Moves that change nothing are silent.
#include "match/PanelHandlerChangeLetterPopup.h"
#include "scene/match/BoardFixture.h"

namespace lv::test {
namespace {

using Sound = PanelHandlerBoard::Sound;

// Records the sounds that the board and the letter-change popup ask for, through hooks that append
// to two lists, and compares them with what each action should cause. Because the lists keep
// order, a wrong sequence fails as well as a wrong number. The placement test runs a chain of
// steps on one board, each starting from the tiles the step before left behind; the bin test works
// on the popup alone.
class BoardSoundsTest : public BoardSceneTest {
 protected:
  std::vector<Sound> heard;
  std::vector<bool> bin;

  void SetUp() override {
    BoardSceneTest::SetUp();
    PanelHandlerBoard::hooks().playSound = [this](Sound s) { heard.push_back(s); };
    PanelHandlerChangeLetterPopup::hooks().playBinSound = [this](bool opening) { bin.push_back(opening); };
  }
  void TearDown() override {
    // The hook captures this fixture and is stored outside it, so it is dropped before the fixture
    // goes away.
    PanelHandlerChangeLetterPopup::hooks() = {};
    BoardSceneTest::TearDown();
  }
  // What was heard since the last call.
  std::vector<Sound> Heard() {
    std::vector<Sound> out;
    // Swapping with an empty list hands over the record and clears it at once, so no sound counts
    // for two steps.
    out.swap(heard);
    return out;
  }
};

TEST_F(BoardSoundsTest, LayingAndTakingBackLetters) {
  Open();
  const Vec2 rack = Center(*Screen()->letterPlaces) + Vec2{3, 30};
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<Sound> heard;
  };
  // The order matters: S is laid, moved to (1, 4), then pushed off by E, which the next step takes
  // back. Pushing S off adds no LetterTaken, since one drop makes at most one sound here.
  const std::vector<Step> steps = {
      {"tap a tile, tap a free cell", [&] { TapPlace(0, 5, 4); }, {Sound::LetterPlaced}},
      {"drag it to another free cell", [&] { Drag(Tile(0), Center(Cell(1, 4))); }, {Sound::LetterPlaced}},
      {"drag it onto a board letter: it stays", [&] { Drag(Tile(0), Center(Cell(2, 4))); }, {}},
      {"drag a rack tile onto a board letter: back to the rack",
       [&] { Drag(Tile(1), Center(Cell(3, 4))); },
       {}},
      {"drag a rack tile onto the placed one: it takes the cell",
       [&] { Drag(Tile(3), Center(Tile(0))); },
       {Sound::LetterPlaced}},
      {"drag the placed tile to the rack", [&] { Drag(Tile(3), rack); }, {Sound::LetterTaken}},
      {"drag a rack tile to the rack", [&] { Drag(Tile(2), rack); }, {}},
      {"two laid, the reset button",
       [&] {
         TapPlace(0, 5, 4);
         TapPlace(1, 6, 4);
         // Discards the two LetterPlaced sounds of the preparation, leaving the reset alone: one
         // LetterTaken for both tiles together.
         Heard();
         Screen()->ButtonClick_ResetPlayerLettersPositions();
       },
       {Sound::LetterTaken}},
      {"the reset button with nothing laid",
       [&] { Screen()->ButtonClick_ResetPlayerLettersPositions(); },
       {}},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(Heard(), s.heard) << s.what;
  }
  ExpectInvariant();
}

TEST_F(BoardSoundsTest, TheBinOpensWithTheLetterChangeOfferAndClosesWithIt) {
  Open();
  PanelHandlerChangeLetterPopup* popup = PanelHandlerChangeLetterPopup::Instance();
  ASSERT_NE(popup, nullptr);
  popup->ShowPanel("Change", "A new letter", "S", 20, [] {});
  EXPECT_EQ(bin, std::vector<bool>{true});
  engine->advanceFrames(40, 1.0 / 60);
  popup->ButtonClose();
  EXPECT_EQ(bin, (std::vector<bool>{true, false}));
  engine->advanceFrames(60, 1.0 / 60);
  popup->ButtonClose();  // already closed: no second lid
  EXPECT_EQ(bin.size(), 2u);
}

}  // namespace
}  // namespace lv::test
