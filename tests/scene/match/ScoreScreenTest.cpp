// The score screen's timeline under a stepped clock, its results, the experience at the top
// level, a level-up, the letter-change counter, and leaving early for the next board.
#include <gtest/gtest.h>

#include "match/PanelHandlerRaundIntro.h"
#include "match/PanelHandlerScoreScreen.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/match/TurnFixture.h"

namespace lv::test {
namespace {

using Json = nlohmann::ordered_json;

// Feeds made-up move results to the score screen and checks its texts, bar, counter and sounds at
// chosen moments, then does the same for the intro panel. Score builds the reply; Open restarts
// the time count, fills the screen and shows it, and RunUntil steps frames up to a time measured
// from there. The defaults agree with the fixture's player: 10 experience plus 25 gained makes 35
// of 100. Time only runs forward, so the checks within one opening must go in rising order. Hooks
// stand in for what the screen calls outside itself.
Json Score(int point, bool levelup = false, int level = 7, int gained = 25, int current = 35,
           int limit = 100) {
  return Json{{"point", point},
              {"gold", 6},
              {"expdata",
               {{"levelup", levelup},
                {"level", level},
                {"gained", gained},
                {"exp", {{"current", current}, {"limit", limit}}}}}};
}

class ScoreScreenTest : public TurnFixture {
 protected:
  PanelHandlerScoreScreen* s = nullptr;

  void SetUp() override {
    board->type = 1;
    board->raund = 3;
    board->opponent.pn = "Rival";
    board->opponent.pid = "p2";
    board->lastMove.point = 12;
    Load([this](Element& root) { s = BuildScoreScreen(root); });
    ASSERT_EQ(PanelHandlerScoreScreen::Instance(), s);
    PanelHandlerScoreScreen::hooks() = {};
  }
  // The hooks are static and hold lambdas that capture locals of the test body by reference. They
  // are cleared before the engine goes down, so that nothing can call into a finished test and the
  // next one starts without them.
  void TearDown() override {
    PanelHandlerScoreScreen::hooks() = {};
    TurnFixture::TearDown();
  }
  // Mark comes first so that times count from this opening. A failed ASSERT here leaves only this
  // helper, not the calling test.
  void Open(const Json& score) {
    Mark();
    ASSERT_TRUE(s->SetPanel(score));
    s->ShowPanel();
  }
  static float Alpha(const Text* t) { return t->color.a; }
};

TEST_F(ScoreScreenTest, HiddenUntilFilledAndShown) {
  EXPECT_FALSE(s->isShown());
  Open(Score(20));
  EXPECT_TRUE(s->isShown());
  RunUntil(0.6);
  EXPECT_FLOAT_EQ(s->panelBase->get<CanvasGroup>()->alpha, 1.0f);
}

// 0.5 player points; 1 opponent points; 1.5 result; 2.5 experience and bar; 3 gold;
// 3.5 letter-change counter; 4.5 new experience value.
TEST_F(ScoreScreenTest, TimelineOfAMoveOnARandomBoard) {
  Open(Score(20));
  EXPECT_EQ(s->textTitle->text, "Random Game");
  EXPECT_EQ(s->textPointPlayer->text, "20");
  EXPECT_EQ(s->textPointOpponent->text, "12");
  EXPECT_EQ(s->textOpponentName->text, "Rival");
  EXPECT_EQ(s->textResult->text, "WIN");
  EXPECT_EQ(s->textGainedGold->text, "+6");
  // The old value is shown at first, 10 of 100 from the player's record, though the reply already
  // carries 35.
  EXPECT_EQ(s->textExperienceValue->text, "10 / 100");
  EXPECT_FLOAT_EQ(s->panelExperience->fillAmount, 0.1f);
  // The player's counter drops to 3 as the screen opens, while the text keeps the old 4 until its
  // turn in the timeline at 3.5 s.
  EXPECT_EQ(s->textRecycleCount->text, "4");
  EXPECT_EQ(me->recycle, 3);
  EXPECT_FLOAT_EQ(s->textPointPlayer->element()->rt.localScale.x, 3.0f);

  struct Step {
    double at;
    const Text* text;
    bool visible;
  };
  // Each text is sampled shortly before and shortly after its start, which pins the start without
  // depending on the exact frame. The rows are in time order because RunUntil does nothing for a
  // time already passed.
  const Step steps[] = {
      {0.4, s->textPointPlayer, false},  {0.8, s->textPointPlayer, true}, {0.9, s->textPointOpponent, false},
      {1.3, s->textPointOpponent, true}, {1.4, s->textResult, false},     {1.8, s->textResult, true},
  };
  for (const Step& st : steps) {
    RunUntil(st.at);
    EXPECT_EQ(Alpha(st.text) > 0, st.visible) << "at " << st.at << ": " << st.text->element()->name();
  }
  EXPECT_FLOAT_EQ(s->textPointPlayer->element()->rt.localScale.x, 1.0f);  // popped in by 1.0
  EXPECT_FLOAT_EQ(Alpha(s->textPointPlayer), 1.0f);

  RunUntil(2.4);
  EXPECT_EQ(s->textExperienceValue->text, "10 / 100");
  EXPECT_FLOAT_EQ(Alpha(s->textExperienceValue), 0.0f);
  EXPECT_FLOAT_EQ(s->panelExperience->fillAmount, 0.1f);
  RunUntil(2.7);
  EXPECT_EQ(s->textExperienceValue->text, "+25");
  EXPECT_GT(Alpha(s->textExperienceValue), 0.0f);
  RunUntil(2.9);
  EXPECT_FLOAT_EQ(Alpha(s->textGainedGold), 0.0f);
  RunUntil(3.3);
  EXPECT_GT(Alpha(s->textGainedGold), 0.0f);
  RunUntil(3.4);
  EXPECT_EQ(s->textRecycleCount->text, "4");
  RunUntil(3.6);
  EXPECT_EQ(s->textRecycleCount->text, "3");
  // The bar has moved from 10 / 100 to 35 / 100 by now, about a second before the text names the
  // new value.
  EXPECT_NEAR(s->panelExperience->fillAmount, 0.35f, 1e-4);
  RunUntil(4.2);
  EXPECT_EQ(s->textExperienceValue->text, "+25");
  // The "+25" has faded out again before the text is swapped, so the change to "35 / 100" at 4.5 s
  // is not seen as a jump.
  EXPECT_FLOAT_EQ(Alpha(s->textExperienceValue), 0.0f);
  RunUntil(4.6);
  EXPECT_EQ(s->textExperienceValue->text, "35 / 100");
  RunUntil(5.5);
  EXPECT_FLOAT_EQ(Alpha(s->textExperienceValue), 1.0f);
}

TEST_F(ScoreScreenTest, ResultAgainstThePreviousMoveAndItsSound) {
  using R = PanelHandlerScoreScreen::Result;
  std::vector<R> sounds;
  PanelHandlerScoreScreen::hooks().playResult = [&](R r) { sounds.push_back(r); };
  struct Case {
    int32_t type, raund, previous, point;
    const char* title;
    const char* result;
    bool opponentShown;
    std::vector<R> sound;  // heard as the result pops in at 1.5 s
  };
  // The points are compared with the previous move: 0 against 12 loses, 12 against 12 draws, 30
  // against 5 wins. In round 1 there is nobody to compare with, so the 12 left in the board must
  // be ignored, with no result text and no sound.
  const Case cases[] = {
      {1, 2, 12, 0, "Random Game", "LOST", true, {R::Lost}},
      {1, 2, 12, 12, "Random Game", "DRAW", true, {R::Draw}},
      {2, 4, 5, 30, "Duel Board", "WIN", true, {R::Win}},
      {1, 1, 12, 0, "First Move", "", false, {}},
  };
  // One screen serves all cases, so parts hidden or shown by one case must be set again by the
  // next.
  for (const Case& c : cases) {
    board->type = c.type;
    board->raund = c.raund;
    board->lastMove.point = c.previous;
    sounds.clear();
    Open(Score(c.point));
    RunUntil(1.4);
    EXPECT_TRUE(sounds.empty()) << c.title;
    RunUntil(1.6);
    EXPECT_EQ(sounds, c.sound) << c.title;
    EXPECT_EQ(s->textTitle->text, c.title);
    EXPECT_EQ(s->textResult->text, c.result);
    EXPECT_EQ(s->PanelResult->activeSelf(), c.opponentShown);
    EXPECT_EQ(s->PanelProfile2->activeSelf(), c.opponentShown);
    EXPECT_EQ(s->PanelPointOpponent->activeSelf(), c.opponentShown);
    EXPECT_EQ(s->PanelProfileMiddle->activeSelf(), c.opponentShown);
    // Lets this case's timeline run out, so that none of its delayed steps lands in the next case.
    RunUntil(6);
  }
}

TEST_F(ScoreScreenTest, TopLevelShowsMaxAndAFullBar) {
  me->level = 50;
  // The reply still carries 35 of 100, which would give a bar of 0.35; level 50 must override it
  // at every stage of the timeline.
  Open(Score(20, false, 50, 25, 35, 100));
  EXPECT_EQ(s->textExperienceValue->text, "MAX");
  EXPECT_FLOAT_EQ(s->panelExperience->fillAmount, 1.0f);
  for (double t : {1.0, 2.6, 3.6, 4.6, 6.0}) {
    RunUntil(t);
    EXPECT_EQ(s->textExperienceValue->text, "MAX") << t;
    EXPECT_FLOAT_EQ(s->panelExperience->fillAmount, 1.0f) << t;
    EXPECT_GT(Alpha(s->textExperienceValue), 0.0f) << t;
  }
}

TEST_F(ScoreScreenTest, LevelUpFillsTheBarAndPulsesTheStar) {
  // 90 plus the 25 gained passes the limit of 100 by 15, hence the new value of 15 with the next
  // level's limit of 200.
  me->expCurrent = 90;
  Open(Score(20, true, 8, 25, 15, 200));
  EXPECT_EQ(s->textExperienceLevel->text, "7");
  RunUntil(3.4);
  EXPECT_EQ(s->textExperienceLevel->text, "7");
  EXPECT_FLOAT_EQ(s->imageExperienceStar->element()->rt.localScale.x, 1.0f);
  RunUntil(3.65);
  EXPECT_EQ(s->textExperienceLevel->text, "8");
  EXPECT_GT(s->imageExperienceStar->element()->rt.localScale.x, 1.05f);
  // The bar fills to the end of the old level here; 15 / 200 would be only 0.075.
  EXPECT_FLOAT_EQ(s->panelExperience->fillAmount, 1.0f);
  RunUntil(4.6);
  EXPECT_EQ(s->textExperienceValue->text, "15 / 200");
  // The pulse must return the star to its normal size, or later level-ups would start from a
  // larger one.
  EXPECT_NEAR(s->imageExperienceStar->element()->rt.localScale.x, 1.0f, 1e-4);
}

TEST_F(ScoreScreenTest, LetterChangeCounterAtOneStays) {
  // One is the floor of the counter: neither the player's value nor the text goes down, and the
  // icon does not pulse.
  me->recycle = 1;
  Open(Score(20));
  RunUntil(4);
  EXPECT_EQ(me->recycle, 1);
  EXPECT_EQ(s->textRecycleCount->text, "1");
  EXPECT_FLOAT_EQ(s->imageRecycle->element()->rt.localScale.x, 1.0f);
}

TEST_F(ScoreScreenTest, NextBoardEarlyCompletesAnimationsButKeepsTheExperienceStep) {
  int nextBoards = 0, sounds = 0;
  PanelHandlerScoreScreen::hooks().startNextBoard = [&] { ++nextBoards; };
  PanelHandlerScoreScreen::hooks().playResult = [&](PanelHandlerScoreScreen::Result) { ++sounds; };
  Open(Score(20));
  RunUntil(1.0);
  // Taken in the middle of the fade, to tell a fade that stopped from one that was completed.
  const float pointAlpha = Alpha(s->textPointPlayer);
  s->InitializeNextBoard();
  EXPECT_EQ(nextBoards, 1);
  // Scale and bar animations jump to their end values, even those whose start lies ahead, such as
  // the result at 1.5 s. Fades and delayed text changes are dropped where they stand.
  EXPECT_FLOAT_EQ(s->textPointPlayer->element()->rt.localScale.x, 1.0f);
  EXPECT_FLOAT_EQ(s->textGainedGold->element()->rt.localScale.x, 1.0f);
  EXPECT_FLOAT_EQ(s->textResult->element()->rt.localScale.x, 1.0f);
  EXPECT_NEAR(s->panelExperience->fillAmount, 0.35f, 1e-4);
  RunUntil(1.7);
  EXPECT_FALSE(s->isShown());
  EXPECT_FLOAT_EQ(Alpha(s->textPointPlayer), pointAlpha);  // the fade stopped
  EXPECT_EQ(s->textRecycleCount->text, "4");               // the text change stopped
  RunUntil(3.0);
  EXPECT_EQ(sounds, 0) << "the result's sound goes with the screen";
  // The experience step outlives the hidden screen: it still waits for 4.5 s and then writes the
  // new value.
  EXPECT_EQ(s->textExperienceValue->text, "10 / 100");
  RunUntil(4.6);
  EXPECT_EQ(s->textExperienceValue->text, "35 / 100");
}

TEST_F(ScoreScreenTest, IncompleteScoreIsRefused) {
  Json bad = Score(20);
  // One reply lacks a field and the other has text where a number belongs. Both must be refused
  // before the player's counter is touched, so it stays at 4.
  bad["expdata"].erase("gained");
  EXPECT_FALSE(s->SetPanel(bad));
  EXPECT_FALSE(s->SetPanel(Json{{"point", "x"}}));
  EXPECT_EQ(me->recycle, 4);
}

TEST_F(ScoreScreenTest, OpponentControlUsesTheBoardAsItWasFilled) {
  std::string pid;
  PanelHandlerScoreScreen::hooks().openUserPopup = [&](const std::string&, const std::string&,
                                                       const std::string& p, const std::string&) { pid = p; };
  Open(Score(20));
  // The shared board changes after the screen was filled, as it does when the next board arrives;
  // the popup must still open for the opponent on display.
  board->opponent.pid = "next-board-opponent";
  s->ButtonClickUserInteraction();
  EXPECT_EQ(pid, "p2");
}

// Uses a duel board in round 3, so that the opponent's side is shown; the test later changes the
// same board object to a first move.
class RaundIntroTest : public TurnFixture {
 protected:
  PanelHandlerRaundIntro* p = nullptr;
  void SetUp() override {
    board->type = 2;
    board->raund = 3;
    board->opponent.pn = "Rival";
    Load([this](Element& root) { p = BuildRaundIntro(root); });
  }
};

TEST_F(RaundIntroTest, ShowsTheBoardKindAndClosesAfterThreeSeconds) {
  EXPECT_FALSE(p->isShown());
  Mark();
  p->ShowPanel();
  EXPECT_EQ(p->textTitle->text, "Duel Board");
  EXPECT_EQ(p->textOpponentName->text, "Rival");
  EXPECT_TRUE(p->panelDuel->element()->activeSelf());
  EXPECT_FALSE(p->panelRandom->element()->activeSelf());
  // The panels appear in turn: the player between 0.7 and 1.2 s, then the opponent, then the board
  // kind, which is still clear at 1.2 s and visible at 2.0 s.
  RunUntil(0.7);
  EXPECT_FLOAT_EQ(p->panelPlayer->alpha, 0.0f);
  RunUntil(1.2);
  EXPECT_GT(p->panelPlayer->alpha, 0.0f);
  EXPECT_FLOAT_EQ(p->panelDuel->alpha, 0.0f);
  RunUntil(2.0);
  EXPECT_FLOAT_EQ(p->panelOpponent->alpha, 1.0f);
  EXPECT_GT(p->panelDuel->alpha, 0.0f);
  RunUntil(2.9);
  EXPECT_TRUE(p->isShown());
  // The three seconds end in a fade, so hiding is checked at 3.7 s.
  RunUntil(3.7);
  EXPECT_FALSE(p->isShown());

  // A first board hides the opponent side; the close control ends it at once.
  board->type = 1;
  board->raund = 1;
  Mark();
  p->ShowPanel();
  EXPECT_EQ(p->textTitle->text, "First Move");
  EXPECT_FALSE(p->panelOpponent->element()->activeSelf());
  RunUntil(0.3);
  // Closing at 0.3 s comes before the player panel has begun to appear, and the opening must not
  // bring it in afterwards.
  p->ButtonClose();
  RunUntil(0.9);
  EXPECT_FALSE(p->isShown());
  EXPECT_FLOAT_EQ(p->panelPlayer->alpha, 0.0f);
}

}  // namespace
}  // namespace lv::test
