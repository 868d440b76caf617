// Laying tiles by tap and by drag: where each drop ends and what the playing grid holds then.
#include "scene/match/BoardFixture.h"

namespace lv::test {
namespace {

// Lays tiles by tap and by drag and checks that the records of a move agree: the tile's placedCol
// and placedRow, the letter the playing grid holds at that cell, and in some tests the tile's
// parent element. The fixture's board has CAT across row 4 in columns 2 to 4, and slots 0 to 6
// hold S A T E R O N, so (5, 4) is the free cell after the word. A tap move takes two steps,
// selecting and then placing, while a drag is one gesture that leaves nothing selected.
TEST_F(BoardSceneTest, TapOnEmptyCellLaysTheTileAndUpdatesTheStatus) {
  Open();
  EXPECT_EQ(PlayLabel(), Localization::PASS_TITLE());
  const std::string before = Remaining();
  TapOn(Tile(0));
  EXPECT_EQ(PlayerTile::selectedTile(), Tile(0));
  TapOn(Cell(5, 4));  // S after CAT
  EXPECT_EQ(Tile(0)->placedCol, 5);
  EXPECT_EQ(Tile(0)->placedRow, 4);
  EXPECT_EQ(At(5, 4), "S");
  EXPECT_EQ(PlayerTile::selectedTile(), nullptr);
  EXPECT_EQ(PlayLabel(), Localization::PLAY_BUTTON());
  // The label shows the board's count less the tiles lying on the board, here one.
  EXPECT_EQ(Remaining(), Localization::REMAINING() + " " + std::to_string(Board().remaining - 1));
  ASSERT_TRUE(Tile(0)->panelMovePoint->activeSelf());
  EXPECT_EQ(Tile(0)->textMovePoint->text, "6");  // C3 A1 T1 S1
  ExpectInvariant();
}

// A refused tap changes nothing, wherever the tile is: a rack tile stays in its slot and a placed
// tile keeps its cell instead of going home.
TEST_F(BoardSceneTest, TapOnOccupiedCellLeavesTheTileWhereItWas) {
  Open();
  TapPlace(1, 3, 4);  // a board letter: stays on the rack
  EXPECT_FALSE(Tile(1)->isPlaced());
  EXPECT_EQ(At(3, 4), "A");
  EXPECT_EQ(Tile(1)->element()->parent(), Screen()->letterPlaces->child(1));

  TapPlace(0, 5, 4);
  TapPlace(0, 2, 4);  // placed tile tapped onto C: stays on (5, 4)
  EXPECT_EQ(Tile(0)->placedCol, 5);
  EXPECT_EQ(At(5, 4), "S");
  EXPECT_EQ(At(2, 4), "C");
  ExpectInvariant();
}

// One tile at most is selected. Tapping another tile moves the selection, tapping the same one
// clears it, and the last tap on (0, 0) shows that a cleared selection no longer places anything.
TEST_F(BoardSceneTest, TappingTheSelectedTileAgainDeselectsIt) {
  Open();
  TapOn(Tile(2));
  TapOn(Tile(3));  // selection moves
  EXPECT_EQ(PlayerTile::selectedTile(), Tile(3));
  TapOn(Tile(3));
  EXPECT_EQ(PlayerTile::selectedTile(), nullptr);
  TapOn(Cell(0, 0));  // nothing selected: nothing moves
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(Tile(i)->isPlaced());
}

TEST_F(BoardSceneTest, TapOnTheRackAreaReturnsTheSelectedTile) {
  Open();
  TapPlace(0, 5, 4);
  TapOn(Tile(0));  // select it on the board
  // Press and release are injected separately with a frame after each, so the board handles them
  // in different updates. The target is a point in the rack area, not a tile or a cell.
  engine->inject(
      InputEvent::Pointer(InputEvent::Type::PointerDown, Center(*Screen()->letterPlaces) + Vec2{3, 30}));
  engine->advance(1.0 / 60);
  engine->inject(
      InputEvent::Pointer(InputEvent::Type::PointerUp, Center(*Screen()->letterPlaces) + Vec2{3, 30}));
  engine->advance(1.0 / 60);
  EXPECT_FALSE(Tile(0)->isPlaced());
  EXPECT_EQ(At(5, 4), "");
  ExpectInvariant();
}

// Moving a placed tile has to empty the old cell as well as fill the new one, or the grid would
// hold S twice. A refused drag ends on the cell it started from, here (1, 4), and not on the rack.
TEST_F(BoardSceneTest, DragOntoEmptyCellAndBetweenCells) {
  Open();
  Drag(Tile(0), Center(Cell(5, 4)));
  EXPECT_EQ(Tile(0)->placedCol, 5);
  EXPECT_EQ(At(5, 4), "S");
  EXPECT_EQ(PlayerTile::selectedTile(), nullptr);
  Drag(Tile(0), Center(Cell(1, 4)));  // moved: old cell emptied
  EXPECT_EQ(Tile(0)->placedCol, 1);
  EXPECT_EQ(At(5, 4), "");
  EXPECT_EQ(At(1, 4), "S");
  Drag(Tile(0), Center(Cell(2, 4)));  // onto a board letter: back onto its cell
  EXPECT_EQ(Tile(0)->placedCol, 1);
  EXPECT_EQ(At(2, 4), "C");
  ExpectInvariant();
}

// Both tiles have a cell to give, so they trade: S goes from column 5 to 6, A from 6 to 5, and
// neither letter leaves the grid.
TEST_F(BoardSceneTest, DragPlacedTileOntoPlacedTileSwapsThem) {
  Open();
  TapPlace(0, 5, 4);  // S
  TapPlace(1, 6, 4);  // A
  Drag(Tile(0), Center(Tile(1)));
  EXPECT_EQ(Tile(0)->placedCol, 6);
  EXPECT_EQ(Tile(1)->placedCol, 5);
  EXPECT_EQ(At(5, 4), "A");
  EXPECT_EQ(At(6, 4), "S");
  ExpectInvariant();
}

// A tile from the rack has no cell to give in exchange, so the S it lands on goes home to its own
// slot 0, not to slot 3 where E came from.
TEST_F(BoardSceneTest, DragRackTileOntoPlacedTileTakesItsCell) {
  Open();
  TapPlace(0, 5, 4);
  Drag(Tile(3), Center(Tile(0)));  // E onto S
  EXPECT_FALSE(Tile(0)->isPlaced());
  EXPECT_EQ(Tile(0)->element()->parent(), Screen()->letterPlaces->child(0));
  EXPECT_EQ(Tile(3)->placedCol, 5);
  EXPECT_EQ(At(5, 4), "E");
  ExpectInvariant();
}

// There is no swap in this direction: R stays on the rack and S simply leaves the board. With
// nothing laid any more, the button offers the pass again.
TEST_F(BoardSceneTest, DragPlacedTileOntoRackTileReturnsIt) {
  Open();
  TapPlace(0, 5, 4);
  Drag(Tile(0), Center(Tile(4)));
  EXPECT_FALSE(Tile(0)->isPlaced());
  EXPECT_FALSE(Tile(4)->isPlaced());
  EXPECT_EQ(At(5, 4), "");
  EXPECT_EQ(PlayLabel(), Localization::PASS_TITLE());
  ExpectInvariant();
}

// Drops that return the tile to its slot, from the board and from the rack.
TEST_F(BoardSceneTest, DropsThatReturnTheTile) {
  Open();
  struct Case {
    const char* where;
    std::function<Vec2()> point;
    bool recycles;
  };
  // Each point is a function, so it is worked out from the layout as it stands just before the
  // drag.
  const std::vector<Case> cases{
      {"rack area",
       [] {
         return ScreenCenter(*Screen()->letterPlaces) + Vec2{3, 30};
       },
       false},
      {"bottom bar",
       [] {
         return ScreenCenter(*SceneManager::Find("PanelBoard/PanelBottom")) + Vec2{0, 40};
       },
       false},
      {"bin", [] { return ScreenCenter(*SceneManager::Find("PanelBoard/PanelBottom/ButtonRecycle")); }, true},
      {"outside the board", [] { return ScreenCenter(*SceneManager::Find("PanelBoard/PanelTop")); }, false},
  };
  for (const Case& c : cases) {
    // Four places and two starting points make eight drops of T. They can share one board because
    // each has to end with T back in slot 2.
    for (bool fromBoard : {true, false}) {
      SCOPED_TRACE(std::string(c.where) + (fromBoard ? " from the board" : " from the rack"));
      recycled.clear();
      if (fromBoard) TapPlace(2, 5, 4);
      Drag(Tile(2), c.point());
      EXPECT_FALSE(Tile(2)->isPlaced());
      EXPECT_EQ(Tile(2)->element()->parent(), Screen()->letterPlaces->child(2));
      EXPECT_EQ(At(5, 4), "");
      EXPECT_EQ(PlayerTile::selectedTile(), nullptr);
      // Only the bin offers a letter change, and even there the tile returns to its slot first;
      // the drop itself changes no letter.
      EXPECT_EQ(recycled.size(), c.recycles ? 1u : 0u);
      if (c.recycles && !recycled.empty()) {
        EXPECT_EQ(recycled[0], Tile(2));
      }
      ExpectInvariant();
    }
  }
}

// The count follows tiles, not words. Taking back A leaves a gap at (6, 4) between E and T, yet
// the label goes from three tiles off to two and the button still offers to play.
TEST_F(BoardSceneTest, ThreeTilesPlacedOneTakenBack) {
  Open();
  TapPlace(3, 5, 4);  // E
  TapPlace(1, 6, 4);  // A
  TapPlace(2, 7, 4);  // T -> CATEAT, wrong but still three tiles
  EXPECT_EQ(Remaining(), Localization::REMAINING() + " " + std::to_string(Board().remaining - 3));
  Drag(Tile(1), Center(*Screen()->letterPlaces) + Vec2{3, 30});
  EXPECT_EQ(Remaining(), Localization::REMAINING() + " " + std::to_string(Board().remaining - 2));
  EXPECT_EQ(PlayLabel(), Localization::PLAY_BUTTON());
  ExpectInvariant();
}

// The badge sits on a tile of the player's own. C in row 4 ends the word but belongs to the board,
// so the lowest laid tile, A in row 3, carries it.
TEST_F(BoardSceneTest, PreviewShowsOnTheEndTileAndHidesForBrokenPlacements) {
  Open();
  TapPlace(1, 2, 3);  // A above C
  TapPlace(2, 2, 2);  // T above A: vertical T A C? no: T(2,2) A(2,3) C(2,4) = "TAC", not a word
  // The lowest tile of a vertical word carries the badge, also for wrong words.
  EXPECT_TRUE(Tile(1)->panelMovePoint->activeSelf());
  EXPECT_FALSE(Tile(2)->panelMovePoint->activeSelf());
  // The other two tiles stand in column 2, rows 2 and 3, so (6, 6) fits no line with them and the
  // badge that was showing on A has to go.
  TapPlace(0, 6, 6);  // not in line: no points
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(Tile(i)->panelMovePoint->activeSelf()) << i;
  Screen()->ButtonClick_ResetPlayerLettersPositions();
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(Tile(i)->isPlaced());
  ExpectInvariant();
}

// Definitions open on the press, and only for cells in the letterlist. A at (3, 4) and T at (4, 4)
// are listed; C at (2, 4) is not, although it belongs to the same word.
TEST_F(BoardSceneTest, TouchingAPreviousMoveLetterOpensItsDefinitions) {
  std::vector<std::string> shown;
  // The hook refers to the local list, so it must not be called once this test has returned.
  PanelHandlerBoard::hooks().showDefinitions = [&](const std::string& title, const std::string& body,
                                                   const std::string& ok) {
    shown = {title, body, ok};
  };
  BoardSpec spec;
  spec.lastmove = Json{
      {"letterlist",
       Json::array({{{"x", 3}, {"y", 4}, {"p", 0}, {"L", "A"}}, {{"x", 4}, {"y", 4}, {"p", 1}, {"L", "T"}}})},
      {"pn", "Ece"},
      {"pid", "them"},
      {"point", 9},
      {"level", 2},
      {"bio", ""},
      {"wdefs",
       Json::array({{{"word", "CAT"},
                     {"result", Json::array({{{"type", "noun"}, {"definition", "a small animal"}}})}}})}};
  Open(spec);
  engine->inject(InputEvent::Pointer(InputEvent::Type::PointerDown, Center(Cell(2, 4))));
  engine->advance(1.0 / 60);
  EXPECT_TRUE(shown.empty()) << "C is not a letter of the previous move";
  engine->inject(InputEvent::Pointer(InputEvent::Type::PointerUp, Center(Cell(2, 4))));
  engine->inject(InputEvent::Pointer(InputEvent::Type::PointerDown, Center(Cell(4, 4))));
  engine->advance(1.0 / 60);
  engine->inject(InputEvent::Pointer(InputEvent::Type::PointerUp, Center(Cell(4, 4))));
  engine->advance(1.0 / 60);
  // Stops the test here if the hook never ran, since the lines below would read past the end of an
  // empty list.
  ASSERT_EQ(shown.size(), 3u);
  // Title and body are compared with what the board made of the JSON, so this checks the hand-over
  // and not the wording.
  EXPECT_EQ(shown[0], Board().lastMove.definitionTitle);
  EXPECT_EQ(shown[1], Board().lastMove.definitions);
  EXPECT_EQ(shown[2], Localization::OKAY());
}

}  // namespace
}  // namespace lv::test
