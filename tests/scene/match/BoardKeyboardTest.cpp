// Keyboard play on the board screen: a cell chosen by a tap or the arrow keys, letters typed
// onto the board across or down, Backspace, Enter, Escape, and the shuffle of the rack.
#include <algorithm>

#include "match/BoardKeyboard.h"
#include "scene/match/BoardFixture.h"
#include "screens/BackButtonHandler.h"

namespace lv::test {
namespace {

PanelHandlerYesNoPopup* Question() { return PanelHandlerYesNoPopup::Instance(); }

class BoardKeyboardTest : public BoardSceneTest {
 protected:
  void SetUp() override {
    BoardSceneTest::SetUp();
    app::WireBestPlayAndKeys();
  }
  void TearDown() override {
    BackButtonHandler::gameTakesBack() = nullptr;
    BoardSceneTest::TearDown();
  }
  static BoardKeyboard* Keys() { return BoardKeyboard::Instance(); }
  void Press(Key k) { PressKey(*engine, k, 1.0 / 60); }
  void Type(const std::string& text) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = text;
    engine->inject(e);
    engine->advance(1.0 / 60);
  }
  // Rack letters as they show from left to right.
  std::string RackOrder() const {
    std::vector<std::pair<float, std::string>> shown;
    for (PlayerTile* t : Screen()->playerLetters)
      if (!t->isPlaced()) shown.emplace_back(t->element()->position().x, t->letter);
    std::sort(shown.begin(), shown.end());
    std::string out;
    for (auto& s : shown) out += s.second;
    return out;
  }
};

// The default board: CAT across row 4 from column 2; the rack S A T E R O N.
TEST_F(BoardKeyboardTest, AWholeTurnFromTheKeyboard) {
  Open();
  ASSERT_NE(Keys(), nullptr);
  TapOn(Cell(5, 4));  // no tile selected: the tap chooses the cell
  EXPECT_EQ(Keys()->cursorCol, 5);
  EXPECT_EQ(Keys()->cursorRow, 4);
  EXPECT_FALSE(Keys()->vertical);
  Type("s");
  EXPECT_EQ(At(5, 4), "S");
  EXPECT_EQ(Tile(0)->placedCol, 5);
  EXPECT_EQ(Keys()->cursorCol, 6);  // moved on across
  EXPECT_EQ(PlayLabel(), Localization::PLAY_BUTTON());
  EXPECT_EQ(Tile(0)->textMovePoint->text, "6");  // CATS, the preview as for a touch
  ExpectInvariant();
  Press(Key::Return);
  ASSERT_EQ(Count("PL_RD"), 1);
  const Json& letters = Last("PL_RD")->data["letters"];
  ASSERT_EQ(letters.size(), 1u);
  EXPECT_EQ(letters[0], (Json{{"L", "S"}, {"p", "0"}, {"x", "5"}, {"y", "4"}}));
  // Enter again while the move is on its way sends nothing more (the button is locked).
  Press(Key::Return);
  EXPECT_EQ(Count("PL_RD"), 1);
}

TEST_F(BoardKeyboardTest, TypingGoesDownSkipsBoardLettersAndTakesBack) {
  Open();
  TapOn(Cell(3, 3));
  TapOn(Cell(3, 3));  // the same cell again: down
  EXPECT_TRUE(Keys()->vertical);
  Type("R");  // a capital is a letter too
  Type("o");  // (3, 4) holds the A of CAT: the O goes under it
  EXPECT_EQ(At(3, 3), "R");
  EXPECT_EQ(At(3, 4), "A");
  EXPECT_EQ(At(3, 5), "O");
  EXPECT_EQ(Keys()->cursorRow, 6);
  Type("q");  // no Q on the rack: nothing happens
  EXPECT_EQ(Keys()->cursorRow, 6);
  ExpectInvariant();
  Press(Key::Backspace);
  EXPECT_FALSE(Tile(5)->isPlaced());
  EXPECT_TRUE(At(3, 5).empty());
  EXPECT_EQ(Keys()->cursorRow, 5);
  EXPECT_TRUE(Tile(4)->isPlaced());
  ExpectInvariant();
  Press(Key::Tab);
  EXPECT_FALSE(Keys()->vertical);
}

TEST_F(BoardKeyboardTest, EscapeReturnsTheTilesBeforeItIsTheBackKey) {
  Open();
  TapOn(Cell(5, 4));
  Type("s");
  BackButtonHandler* back = BackButtonHandler::Instance();
  ASSERT_NE(back, nullptr);
  Press(Key::Escape);
  EXPECT_FALSE(Tile(0)->isPlaced());
  EXPECT_FALSE(Keys()->hasCursor());
  EXPECT_FALSE(Question()->isShown());
  EXPECT_EQ(PlayLabel(), Localization::PASS_TITLE());
  Press(Key::Escape);  // nothing left to return: the question whether to leave
  EXPECT_TRUE(Question()->isShown());
}

TEST_F(BoardKeyboardTest, ArrowKeysChooseAndMoveTheCell) {
  Open();
  Press(Key::Right);  // no cell yet: the middle one
  EXPECT_EQ(Keys()->cursorCol, 4);
  EXPECT_EQ(Keys()->cursorRow, 4);
  Press(Key::Up);
  Press(Key::Left);
  Press(Key::Left);
  EXPECT_EQ(Keys()->cursorCol, 2);
  EXPECT_EQ(Keys()->cursorRow, 3);
  for (int i = 0; i < 12; ++i) Press(Key::Up);
  EXPECT_EQ(Keys()->cursorRow, 0);  // stops at the edge
  Element* frame = Cell(2, 0)->element()->find("KeyboardCursor");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->activeInHierarchy());
}

TEST_F(BoardKeyboardTest, KeysAreLeftAloneWhileSomethingCoversTheBoard) {
  Open();
  TapOn(Cell(5, 4));
  Screen()->ShowConfirm("title", "body", "ok");
  engine->advanceFrames(3, 1.0 / 60);
  Type("s");
  Press(Key::Return);
  EXPECT_FALSE(Tile(0)->isPlaced());
  EXPECT_TRUE(sent.empty());
}

// Shuffle reorders the tiles on the rack; those on the board stay, each tile keeps its slot
// (what a move names), and a new turn shows the rack in slot order again.
TEST_F(BoardKeyboardTest, SpaceShufflesTheTilesOnTheRack) {
  Open();
  TapPlace(2, 5, 4);  // the T by touch
  const std::string before = RackOrder();
  EXPECT_EQ(before, "SAERON");
  Press(Key::Space);
  const std::string after = RackOrder();
  EXPECT_NE(after, before);
  std::string a = after, b = before;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  EXPECT_EQ(Tile(2)->placedCol, 5);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Tile(i)->index, i);
  Screen()->ButtonClick_ResetPlayerLettersPositions();
  EXPECT_EQ(RackOrder().size(), 7u);
  Screen()->SetupNewRaund();
  engine->advance(1.0 / 60);
  EXPECT_EQ(RackOrder(), "SATERON");
  // The button under the rack does the same as the key.
  TapOn(std::string("PanelBoard/PanelLetterPlaces/ButtonShuffle"));
  EXPECT_NE(RackOrder(), "SATERON");
}

TEST(BoardKeyboardCapitals, TypedLettersAreCapitalsOfTheBoardsLanguage) {
  struct Case {
    const char* typed;
    const char* lang;
    const char* capital;
  } cases[] = {{"i", "tr", "İ"}, {"ı", "tr", "I"}, {"ş", "tr", "Ş"}, {"ç", "tr", "Ç"}, {"a", "tr", "A"},
               {"i", "en", "I"}, {"z", "en", "Z"}, {"Q", "en", "Q"}, {"ü", "en", "ü"}};
  for (const auto& c : cases)
    EXPECT_EQ(BoardKeyboard::Capital(c.typed, c.lang), c.capital) << c.typed << c.lang;
}

}  // namespace
}  // namespace lv::test
