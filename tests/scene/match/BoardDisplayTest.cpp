// Laying out a board: the pooled tiles, the previous move, the panel above the board, zoom and
// the layout for wide screens.
#include "core/LVColor.h"
#include "platform/engine/Backend.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layout.h"
#include "scene/match/BoardFixture.h"

namespace lv::test {
namespace {

// Builds the lastmove object that BoardSpec::lastmove hands to MakeBoard, one letterlist entry per
// cell in the order given. Every entry carries the letter "A", whatever the board holds there, so
// tests can use it for positions and points but not for letters. The pid "them-2" differs from the
// fixture's "me-1", which makes it a move by the opponent.
Json LastMove(const std::vector<std::pair<int, int>>& cells, int point) {
  Json list = Json::array();
  for (auto [x, y] : cells) list.push_back({{"x", x}, {"y", y}, {"p", 0}, {"L", "A"}});
  return Json{{"letterlist", list}, {"pn", "Ece"}, {"pid", "them-2"}, {"fbid", ""},
              {"point", point},     {"level", 3},  {"bio", ""},       {"wdefs", Json::array()}};
}

// The pool holds 144 tiles, enough for a 12 by 12 board, and every size reuses them. The sizes
// grow to 12 and then drop to 5, so the last pass also proves that 119 tiles shown before are
// switched off again.
TEST_F(BoardSceneTest, EverySizeUsesTheFirstTilesOfThePool) {
  Open();
  ASSERT_EQ(Screen()->boardPool.size(), 144u);
  ASSERT_EQ(Screen()->playerLetters.size(), 7u);
  for (int size : {9, 10, 11, 12, 5}) {
    SCOPED_TRACE(size);
    BoardSpec spec;
    spec.size = size;
    spec.words = {{0, 0, "AT", false}};
    // Initialize refills the DataBoard that the open scene already uses, so changing the size
    // needs no scene reload, just SetupNewRaund and a frame before sizes are read.
    ASSERT_TRUE(Board().Initialize(MakeBoard(spec), "me-1", Constants::fillratio));
    Screen()->SetupNewRaund();
    engine->advance(1.0 / 60);
    const Vec2 grid = Screen()->boardGrid->size();
    for (int i = 0; i < 144; ++i) {
      Element* e = Screen()->boardPool[static_cast<size_t>(i)]->element();
      // The pool is filled row by row: at size 5, index 7 is column 2, row 1, named "BT_2_1", and
      // everything from index 25 up must be inactive.
      if (i >= size * size) {
        EXPECT_FALSE(e->activeSelf()) << i;
        continue;
      }
      const int c = i % size, r = i / size;
      EXPECT_TRUE(e->activeSelf()) << i;
      EXPECT_EQ(e->name(), "BT_" + std::to_string(c) + "_" + std::to_string(r));
      EXPECT_NEAR(e->size().x, grid.x / static_cast<float>(size), 0.01f);
      EXPECT_NEAR(e->size().y, grid.y / static_cast<float>(size), 0.01f);
    }
    // Left to right, row by row.
    EXPECT_LT(Cell(0, 0)->element()->position().x, Cell(1, 0)->element()->position().x);
    // Screen y grows upwards, so row 0, the top row, has the larger y.
    EXPECT_GT(Cell(0, 0)->element()->position().y, Cell(0, 1)->element()->position().y);
    // "AT" starts at (0, 0), which puts T on (1, 0) and leaves (2, 0) empty, without a letter
    // background. The "1" below comes from the fixture's point table.
    EXPECT_EQ(Cell(1, 0)->letterText->text, "T");
    EXPECT_TRUE(Cell(1, 0)->letterBack->element()->activeSelf());
    EXPECT_FALSE(Cell(2, 0)->letterBack->element()->activeSelf());
    EXPECT_EQ(Cell(1, 0)->pointText->text, "1");
  }
}

// Positive codes above 1 give letter pictures (L) and negative ones word pictures (W), each with
// the language as suffix. Code 1 has no suffix, and an unknown code or language gives an empty
// name.
TEST_F(BoardSceneTest, BonusPicturesFollowTheBoardLanguage) {
  Open();
  EXPECT_EQ(Screen()->BonusSprite(1, "tr"), "block_1");
  EXPECT_EQ(Screen()->BonusSprite(2, "tr"), "block_2L_tr");
  EXPECT_EQ(Screen()->BonusSprite(3, "en"), "block_3L_en");
  EXPECT_EQ(Screen()->BonusSprite(-2, "az"), "block_2W_az");
  EXPECT_EQ(Screen()->BonusSprite(-3, "it"), "block_3W_it");
  EXPECT_EQ(Screen()->BonusSprite(7, "en"), "");
  EXPECT_EQ(Screen()->BonusSprite(2, "xx"), "");
}

TEST_F(BoardSceneTest, PreviousMoveIsColouredWithItsPointsOnTheLastLetter) {
  BoardSpec spec;
  spec.words = {{5, 2, "CAT", true}};
  // The cells are listed top to bottom like the vertical word, so (5, 4) is the last entry and the
  // one tile that may show the 17.
  spec.lastmove = LastMove({{5, 2}, {5, 3}, {5, 4}}, 17);
  Open(spec);
  const auto opponent = LVColor::defaultTheme.LettersOpponent();
  for (int r = 2; r <= 4; ++r) {
    EXPECT_NEAR(Cell(5, r)->letterBack->color.r, opponent.rf(), 1e-4) << r;
    EXPECT_EQ(Cell(5, r)->element()->find("PanelLastMovePoint")->activeSelf(), r == 4) << r;
  }
  Text* badge = Cell(5, 4)->element()->find("PanelLastMovePoint/TextLastMovePoint")->get<Text>();
  EXPECT_EQ(badge->text, "17");
  EXPECT_TRUE(Screen()->middleScorePanel->activeSelf());
  EXPECT_EQ(Screen()->opponentName->text, "Ece");

  // The next board: nothing of the previous marks survives.
  BoardSpec plain;
  // The same pooled tiles serve the next board, so tint and badge have to be taken off explicitly.
  // On the plain board (5, 4) is empty, since CAT covers columns 2 to 4 of row 4.
  ASSERT_TRUE(Board().Initialize(MakeBoard(plain), "me-1", Constants::fillratio));
  Screen()->SetupNewRaund();
  EXPECT_FALSE(Cell(5, 4)->element()->find("PanelLastMovePoint")->activeSelf());
  EXPECT_NEAR(Cell(5, 4)->letterBack->color.r, 1.0f, 1e-4);
}

TEST_F(BoardSceneTest, FirstMoveShowsNoOpponent) {
  BoardSpec spec;
  spec.raund = 1;
  // A full previous move is supplied although this is round 1, so the hidden opponent, score panel
  // and badge follow from the round number and not from missing data.
  spec.lastmove = LastMove({{2, 4}, {3, 4}}, 12);
  Open(spec);
  EXPECT_FALSE(Screen()->opponentName->element()->activeSelf());
  EXPECT_FALSE(Screen()->imageContainerOpponent->activeSelf());
  EXPECT_FALSE(Screen()->middleScorePanel->activeSelf());
  EXPECT_FALSE(Cell(3, 4)->element()->find("PanelLastMovePoint")->activeSelf());
  EXPECT_TRUE(Screen()->panelGameNameContainer->activeSelf());
  EXPECT_FALSE(Screen()->panelDuelBoardScoreContainer->activeSelf());
  EXPECT_EQ(Screen()->textGameName->text, Localization::LETTROVEX());
  EXPECT_EQ(Screen()->textRaund->text, Localization::RAUND() + " 1");
  EXPECT_EQ(Screen()->playerName->text, "Deniz");
}

TEST_F(BoardSceneTest, DuelBoardShowsTheDuelScore) {
  BoardSpec spec;
  spec.type = 2;
  spec.lastmove = LastMove({{2, 4}}, 5);
  auto side = [](const std::string& pid, const std::string& name, int point) {
    return Json{{"pid", pid}, {"fbid", ""}, {"bio", ""}, {"pn", name}, {"level", 4}, {"point", point}};
  };
  // The local player "me-1" is the guest here, yet the score must read "55 - 40": the own points
  // come first, whichever side of the duel the player is on.
  spec.duel = Json{{"inviter", side("them-2", "Ece", 40)}, {"guest", side("me-1", "Deniz", 55)}};
  Open(spec);
  EXPECT_TRUE(Screen()->panelDuelBoardScoreContainer->activeSelf());
  EXPECT_FALSE(Screen()->panelGameNameContainer->activeSelf());
  EXPECT_EQ(Screen()->textDuelBoardScore->text, "55 - 40");
  const auto lightest = LVColor::defaultTheme.Lightest();
  EXPECT_NEAR(Screen()->imageInteraction->color.g, lightest.gf(), 1e-4);
  EXPECT_EQ(Screen()->textRecycleCount->text, "1");
  // The fixture sets me.recycle to 1, and the expected price is the base cost plus a single
  // increment.
  EXPECT_EQ(Screen()->recycleCost->text, std::to_string(Constants::CH_LTR + Constants::CH_LTR_INC));
}

TEST_F(BoardSceneTest, ZoomTwiceReturnsToTheFittedBoard) {
  Open();
  engine->advance(1.0 / 60);
  // Taken after a frame as the reference for both directions: zooming in must double grid and
  // tiles alike, zooming out must restore these values.
  const Vec2 fitted = Screen()->boardGrid->size();
  const Vec2 cell = Cell(0, 0)->element()->size();
  Screen()->ButtonZoom();
  engine->advance(1.0 / 60);
  EXPECT_TRUE(Screen()->zoomedIn);
  EXPECT_NEAR(Screen()->boardGrid->size().x, 2 * fitted.x, 0.01f);
  EXPECT_NEAR(Cell(0, 0)->element()->size().x, 2 * cell.x, 0.01f);
  // The doubled board pans under a drag that starts on an empty cell.
  const Vec2 before = Screen()->boardGrid->position();
  DragPath(*engine, Center(Cell(4, 4)), Center(Cell(4, 4)) + Vec2{60, -60}, 8);
  engine->advanceFrames(5, 1.0 / 60);
  // The drag goes 60 pixels to the right; the check asks for just over 10 units of shift, so it
  // does not depend on the exact distance panned.
  EXPECT_GT(Screen()->boardGrid->position().x, before.x + 10);
  Screen()->ButtonZoom();
  engine->advance(1.0 / 60);
  EXPECT_FALSE(Screen()->zoomedIn);
  EXPECT_NEAR(Screen()->boardGrid->size().x, fitted.x, 0.01f);
  EXPECT_NEAR(Screen()->boardGrid->size().y, fitted.y, 0.01f);
  EXPECT_NEAR(Cell(0, 0)->element()->size().x, cell.x, 0.01f);
}

TEST_F(BoardSceneTest, WideScreensGetTheShortTopPanel) {
  struct Case {
    Vec2 screen;
    bool changes;
  };
  for (const Case& c : {Case{{1080, 1920}, false}, Case{{1536, 2048}, true}}) {
    SCOPED_TRACE(c.screen.x);
    // SetUp has already built an engine for the default screen, and the backend takes screenSize
    // when it is constructed. The fixture is therefore torn down and set up again by hand for each
    // size; the framework's own TearDown then handles the last one.
    TearDown();
    screenSize = c.screen;
    SetUp();
    Open();
    // Comparing with c.changes tests both ways: 1536 by 2048 must give exactly 120, while 1080 by
    // 1920 must give some other height.
    EXPECT_EQ(Screen()->panelTop->size().y == 120, c.changes);
    EXPECT_EQ(Screen()->panelRival->size().y == 40, c.changes);
    EXPECT_EQ(Screen()->panelInteraction->size().y, 40);
    EXPECT_EQ(Screen()->boardGridBase->rt.offsetMax().y == -120, c.changes);
    EXPECT_EQ(Screen()->panelInteraction->size().x, Screen()->panelTop->size().x);
  }
}

}  // namespace
}  // namespace lv::test
