// The board record as the game fills it: the signed-in player of the global state and the
// server's fill ratio.
#include <gtest/gtest.h>

#include <memory>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "match/DataBoard.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "support/TempAppFolders.h"

namespace lv {
namespace {

class BoardRecordGlobals : public testing::Test {
 protected:
  void SetUp() override {
    folders_.Create("board-record-globals");
    ResetAllSingletonsForTesting();
    EngineOptions o;
    o.clock = clock_;
    engine_ = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine_->start());
    SceneManager::Register("Game", [](Element& root) { root.AddChild("GlobalData")->add<GlobalData>(); });
    SceneManager::LoadScene("Game");
  }
  void TearDown() override {
    engine_.reset();
    ResetAllSingletonsForTesting();
    folders_.Restore();
  }

  std::shared_ptr<SteppedClock> clock_ = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine_;
  TempAppFolders folders_;
};

TEST_F(BoardRecordGlobals, BoardRecordReadsTheSignedInPlayerAndTheFillRatio) {
  GlobalData::Instance()->player->pid = "me-1";
  const float ratio = Constants::fillratio;
  Constants::fillratio = 0.5f;
  auto side = [](const std::string& pid, int point) {
    return nlohmann::ordered_json{{"pid", pid}, {"fbid", ""}, {"bio", ""},
                                  {"pn", pid},  {"level", 1}, {"point", point}};
  };
  nlohmann::ordered_json j = {{"gridsize", 2},
                              {"_id", "b"},
                              {"lang", "en"},
                              {"type", 2},
                              {"raund", 1},
                              {"changed", 0},
                              {"grid", {{1, 1}, {1, 1}}},
                              {"letters", {{"A", nullptr}, {nullptr, nullptr}}},
                              {"skin", {{nullptr, nullptr}, {nullptr, nullptr}}},
                              {"lastmove", {{"letterlist", nullptr}}},
                              {"duel", {{"inviter", side("me-1", 40)}, {"guest", side("them", 25)}}}};
  DataBoard b;
  ASSERT_TRUE(b.Initialize(j));
  EXPECT_EQ(b.opponent.pid, "them");
  EXPECT_EQ(b.playerDuelBoardScore, 40);
  EXPECT_EQ(b.remaining, 2 - 1);
  Constants::fillratio = ratio;
}

}  // namespace
}  // namespace lv
