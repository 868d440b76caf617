// A letter change seen from the board: the reply's rack comes in through the change popup and
// the board screen shifts its tiles so that every letter on the board stays on its cell.
#include "match/PanelHandlerChangeLetterPopup.h"
#include "scene/match/BoardFixture.h"

namespace lv::test {
namespace {

TEST_F(BoardSceneTest, ChangingSlotTwoShiftsTheRackAndKeepsTheLettersOnTheBoard) {
  Open();
  // Rack S A T E R O N; R (slot 4) and N (slot 6) lie on the board, T (slot 2) is given up.
  Drag(Tile(4), Center(Cell(5, 4)));
  Drag(Tile(6), Center(Cell(6, 4)));
  ASSERT_EQ(Tile(4)->placedCol, 5);
  ASSERT_EQ(Tile(6)->placedCol, 6);
  Element* cellR = Cell(5, 4)->element();
  Element* cellN = Cell(6, 4)->element();

  PanelHandlerChangeLetterPopup::OnChangePlayerLetter(
      2, PanelHandlerChangeLetterPopup::ChangePrice(),
      Json{{"data", {{"letters", {"S", "A", "E", "R", "O", "N", "Z"}}}}});
  engine->advanceFrames(2, 1.0 / 60);

  struct Expect {
    int slot;
    const char* letter;
    int col, row;  // -1: on the rack
  };
  for (const Expect& e :
       {Expect{0, "S", -1, -1}, Expect{1, "A", -1, -1}, Expect{2, "E", -1, -1}, Expect{3, "R", 5, 4},
        Expect{4, "O", -1, -1}, Expect{5, "N", 6, 4}, Expect{6, "Z", -1, -1}}) {
    SCOPED_TRACE("slot " + std::to_string(e.slot));
    PlayerTile* t = Tile(e.slot);
    EXPECT_EQ(t->letter, e.letter);
    EXPECT_EQ(t->placedCol, e.col);
    EXPECT_EQ(t->placedRow, e.row);
    if (e.col < 0) {
      EXPECT_EQ(t->element()->parent(), Screen()->letterPlaces->child(static_cast<size_t>(e.slot)));
    }
  }
  EXPECT_EQ(Tile(3)->element()->parent(), cellR);
  EXPECT_EQ(Tile(5)->element()->parent(), cellN);
  EXPECT_EQ(At(5, 4), "R");
  EXPECT_EQ(At(6, 4), "N");
  ExpectInvariant();
}

TEST_F(BoardSceneTest, ALetterChangedOffTheBoardAfterItsTileWasDeselectedLeavesNoLetterBehind) {
  Open();
  TapPlace(2, 5, 4);  // T on the board
  TapOn(Tile(2));
  TapOn(std::string("PanelBoard/PanelBottom/ButtonRecycle"));
  ASSERT_EQ(recycled.size(), 1u) << "the change is offered for the selected tile";
  TapOn(Tile(2));  // deselected while the change is on its way
  ASSERT_EQ(PlayerTile::selectedTile(), nullptr);

  PanelHandlerChangeLetterPopup::OnChangePlayerLetter(
      2, PanelHandlerChangeLetterPopup::ChangePrice(),
      Json{{"data", {{"letters", {"S", "A", "E", "R", "O", "N", "Z"}}}}});
  engine->advanceFrames(2, 1.0 / 60);

  EXPECT_EQ(At(5, 4), "") << "the given-up T lies on no cell";
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(Tile(i)->isPlaced()) << "slot " << i;
  EXPECT_EQ(Tile(2)->letter, "E");
  EXPECT_EQ(Tile(6)->letter, "Z");
  ExpectInvariant();
}

}  // namespace
}  // namespace lv::test
