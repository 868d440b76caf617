// The best plays of a turn: found on a worker, delivered on the main thread at the start of a
// frame, and dropped when the next turn has started meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "match/BestPlayAdvisor.h"
#include "match/DataBoard.h"
#include "platform/engine/Backend.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "words/TreeRoot.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;

class BestPlayAdvisorTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetAllSingletonsForTesting();
    Constants::ResetToDefaults();
    savedLanguage_ = GlobalData::currentLanguage;
    GlobalData::currentLanguage = "en";
    Constants::letterPoints["en"] = {{"A", 1}, {"B", 2}, {"C", 3}, {"T", 1}};
    ASSERT_TRUE(Localization::Init());
    auto t = std::make_shared<TreeRoot>();
    for (const char* w : {"AB", "CAB", "CAT", "BAT", "AT", "TA"}) t->add(std::string_view(w));
    t->Compact();
    tree_ = t;
    EngineOptions o;
    o.clock = std::make_shared<SteppedClock>();
    o.backend = std::make_unique<NullBackend>(Vec2{480, 800});
    engine_ = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine_->start());
    SceneManager::Register("Advisor",
                           [](Element& root) { root.AddChild("Advisor")->add<BestPlayAdvisor>(); });
    SceneManager::LoadScene("Advisor");
    engine_->advance(0.02);
    advisor_ = BestPlayAdvisor::Instance();
    ASSERT_NE(advisor_, nullptr);
    BestPlayAdvisor::hooks().wordTree = [this] { return tree_; };
    BestPlayAdvisor::hooks().turnBestChanged = [this] { ++turnAnswers_; };
    BestPlayAdvisor::hooks().previousBestChanged = [this] { ++previousAnswers_; };
  }
  void TearDown() override {
    engine_.reset();
    BestPlayAdvisor::hooks() = {};
    ResetAllSingletonsForTesting();
    Constants::ResetToDefaults();
    GlobalData::currentLanguage = savedLanguage_;
  }

  // A 5 x 5 board with CAT across the middle row; `last` lists the previous move's cells of it.
  static DataBoard Board(const std::vector<int>& lastColumns, int raund = 4) {
    Json grid = Json::array(), letters = Json::array(), skin = Json::array();
    for (int c = 0; c < 5; ++c) {
      Json g = Json::array(), l = Json::array(), k = Json::array();
      for (int r = 0; r < 5; ++r) {
        g.push_back(c == 1 && r == 3 ? -3 : 1);
        l.push_back(r == 2 && c >= 1 && c <= 3 ? Json(std::string(1, "CAT"[c - 1])) : Json(nullptr));
        k.push_back(nullptr);
      }
      grid.push_back(g);
      letters.push_back(l);
      skin.push_back(k);
    }
    Json list = Json::array();
    for (int c : lastColumns)
      list.push_back({{"x", c}, {"y", 2}, {"p", 0}, {"L", std::string(1, "CAT"[c - 1])}});
    Json last = lastColumns.empty() ? Json{{"letterlist", nullptr}}
                                    : Json{{"letterlist", list}, {"pn", "Ece"}, {"pid", "them"},
                                           {"point", 5},         {"level", 2},  {"wdefs", Json::array()}};
    DataBoard b;
    EXPECT_TRUE(b.Initialize({{"gridsize", 5},
                              {"_id", "b1"},
                              {"lang", "en"},
                              {"type", 1},
                              {"raund", raund},
                              {"changed", 0},
                              {"grid", grid},
                              {"letters", letters},
                              {"skin", skin},
                              {"lastmove", last}},
                             "me", 0.4f));
    return b;
  }

  // Frames until `done()` holds; the worker needs a moment of real time.
  bool FramesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine_->advance(1.0 / 60);
    }
    return done();
  }

  std::shared_ptr<const TreeRoot> tree_;
  std::unique_ptr<Engine> engine_;
  BestPlayAdvisor* advisor_ = nullptr;
  int turnAnswers_ = 0, previousAnswers_ = 0;
  std::string savedLanguage_;
};

TEST_F(BestPlayAdvisorTest, NamesTheTurnsBestPlayAndThePreviousMovesBest) {
  // The previous move laid the A and the T of CAT.
  const DataBoard board = Board({2, 3});
  advisor_->StartTurn(board, {"B", "C"});
  EXPECT_TRUE(advisor_->turnSearching());
  EXPECT_TRUE(advisor_->hasPrevious());
  ASSERT_TRUE(FramesUntil([&] { return advisor_->turnBest() && advisor_->previousBest(); }));
  EXPECT_EQ(turnAnswers_, 1);
  EXPECT_EQ(previousAnswers_, 1);
  EXPECT_FALSE(advisor_->turnSearching());
  // C above and B below the A of CAT: CAB down from column C, row 2 (3 + 1 + 2), beating AB.
  ASSERT_TRUE(advisor_->turnBest()->found);
  EXPECT_EQ(BestPlayAdvisor::Describe(*advisor_->turnBest()), "CAB, down, 6 points");
  // Those two letters on the board without them: CAT down from the C over the word triple,
  // (3 + 1 + 1) x 3, beats laying CAT across again for 5.
  ASSERT_TRUE(advisor_->previousBest()->found);
  EXPECT_EQ(BestPlayAdvisor::Describe(*advisor_->previousBest()), "CAT, down, 15 points");
  GlobalData::currentLanguage = "tr";
  EXPECT_EQ(BestPlayAdvisor::Describe(*advisor_->previousBest()), "CAT, dikey, 15 puan");
}

TEST_F(BestPlayAdvisorTest, ANewTurnDropsTheAnswersOfTheOldOne) {
  advisor_->StartTurn(Board({2, 3}), {"B"});
  advisor_->StartTurn(Board({}), {"Q"});
  EXPECT_FALSE(advisor_->hasPrevious());
  ASSERT_TRUE(FramesUntil([&] { return advisor_->turnBest().has_value(); }));
  engine_->advanceFrames(5, 1.0 / 60);
  EXPECT_EQ(turnAnswers_, 1);
  EXPECT_EQ(previousAnswers_, 0);
  EXPECT_FALSE(advisor_->turnBest()->found);
  EXPECT_FALSE(advisor_->previousBest().has_value());
  EXPECT_EQ(BestPlayAdvisor::Describe(*advisor_->turnBest()), Localization::BEST_PLAY_NONE());
}

// Any change of what the turn's search was given starts it again and drops the old answer at
// once: the rack (a letter change, a new rack from the server), the word list (a language
// switch, a list that finishes loading) and the language itself.
TEST_F(BestPlayAdvisorTest, AChangedRackOrWordListStartsANewSearch) {
  std::vector<std::string> rack = {"B", "C"};
  BestPlayAdvisor::hooks().currentRack = [&rack] { return rack; };
  advisor_->StartTurn(Board({2, 3}), rack);
  ASSERT_TRUE(FramesUntil([&] { return advisor_->turnBest() && advisor_->previousBest(); }));
  EXPECT_EQ(BestPlayAdvisor::Describe(*advisor_->turnBest()), "CAB, down, 6 points");

  struct Step {
    const char* what;
    std::function<void()> change;
    const char* turn;    // the answer after the change
    bool previousAgain;  // the previous move's search started again too
  } steps[] = {
      // The C changed for a T: CAB cannot be made any more; BAT down through the A.
      {"letter change",
       [&] {
         rack = {"B", "T"};
       },
       "BAT, down, 4 points", false},
      // A word list without BAT (another language's list arrived).
      {"word list",
       [&] {
         auto t = std::make_shared<TreeRoot>();
         for (const char* w : {"AB", "CAT", "TA"}) t->add(std::string_view(w));
         t->Compact();
         tree_ = t;
       },
       "AB, down, 3 points", true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const int previousBefore = previousAnswers_;
    s.change();
    engine_->advance(1.0 / 60);
    EXPECT_EQ(advisor_->turnRack(), rack);
    EXPECT_TRUE(advisor_->turnSearching());
    ASSERT_TRUE(FramesUntil([&] { return advisor_->turnBest().has_value(); }));
    EXPECT_EQ(BestPlayAdvisor::Describe(*advisor_->turnBest()), s.turn);
    if (s.previousAgain) {
      ASSERT_TRUE(FramesUntil([&] { return advisor_->previousBest().has_value(); }));
      EXPECT_EQ(previousAnswers_, previousBefore + 1);
    } else {
      EXPECT_EQ(previousAnswers_, previousBefore);
    }
  }
}

// While the word list is still loading there is no answer at all (not "no play"): the search
// waits for the list and starts when it is there.
TEST_F(BestPlayAdvisorTest, NoAnswerUntilTheWordListIsThere) {
  const std::shared_ptr<const TreeRoot> loaded = tree_;
  tree_.reset();
  advisor_->StartTurn(Board({}), {"B", "C"});
  engine_->advanceFrames(20, 1.0 / 60);
  EXPECT_TRUE(advisor_->turnSearching());
  EXPECT_FALSE(advisor_->turnBest().has_value());
  tree_ = loaded;
  ASSERT_TRUE(FramesUntil([&] { return advisor_->turnBest().has_value(); }));
  EXPECT_EQ(BestPlayAdvisor::Describe(*advisor_->turnBest()), "CAB, down, 6 points");
}

// A first move, and a previous move laid on an empty board (the word a board starts with),
// have nothing to be measured against.
TEST_F(BestPlayAdvisorTest, NoPreviousBestWithoutABoardBeforeIt) {
  advisor_->StartTurn(Board({1, 2}, 1), {"B"});
  EXPECT_FALSE(advisor_->hasPrevious());
  advisor_->StartTurn(Board({1, 2, 3}), {"B"});
  EXPECT_FALSE(advisor_->hasPrevious());
  advisor_->StartTurn(Board({1, 2}), {"B"});
  EXPECT_TRUE(advisor_->hasPrevious());
}

}  // namespace
}  // namespace lv
