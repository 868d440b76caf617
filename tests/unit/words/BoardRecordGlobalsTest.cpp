// The move check as the board screen uses it: the board of the global state, the rack the screen
// registered, the word list of the client's language and the server's letter values.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "match/DataBoard.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Folders.h"
#include "platform/services/Preferences.h"
#include "support/TempAppFolders.h"
#include "words/Dictionary.h"
#include "words/PlayerLetterPlacement.h"
#include "words/ValidateWord.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// A board screen stand-in: one tile placed at (1, 1).
class FakeBoardScreen : public Behaviour, public PlayerLetterPlacement {
 public:
  int32_t playerLetterCount() const override { return 7; }
  int32_t placedCol(int32_t slot) const override { return slot == 0 ? 1 : -1; }
  int32_t placedRow(int32_t slot) const override { return slot == 0 ? 1 : -1; }
  bool isPlayerLetterAtLocation(int32_t c, int32_t r) const override { return c == 1 && r == 1; }
};

class ValidateWordInstance : public testing::Test {
 protected:
  void SetUp() override {
    folders_.Create("validate-word");
    std::ofstream(folders_.resources() / "words_en_lte12", std::ios::binary) << "AB\nCAB\n";
    std::ofstream(folders_.resources() / "words_tr_lte12", std::ios::binary) << "AB\n";
    Prefs().SetString("lang", "en");
    savedPoints_ = Constants::letterPoints;
    Constants::letterPoints["en"] = {{"A", 1}, {"B", 3}, {"C", 5}};
    Constants::letterPoints["tr"] = {{"A", 10}, {"B", 30}};

    ResetAllSingletonsForTesting();
    EngineOptions o;
    o.clock = clock_;
    engine_ = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine_->start());
    SceneManager::Register("Game", [this](Element& root) {
      root.AddChild("GlobalData")->add<GlobalData>();
      screen_ = root.AddChild("Board")->add<FakeBoardScreen>();
    });
    SceneManager::LoadScene("Game");
    Dictionary* d = Dictionary::Instance();
    for (int i = 0; i < 50 && (d->isLoading() || i == 0); ++i) engine_->advance(0.02);
    GlobalData::currentLanguage = "en";

    // (1, 0) holds A on the board; the tile B goes below it on a letter x3 cell: AB = 1 + 9.
    auto board = std::make_shared<DataBoard>();
    board->size = 3;
    board->grid.assign(3, std::vector<int32_t>(3, 1));
    board->grid[1][1] = 3;
    board->lettersBase.assign(3, std::vector<std::string>(3));
    board->lettersBase[1][0] = "A";
    board->letters = board->lettersBase;
    board->letters[1][1] = "B";
    GlobalData::Instance()->board = board;
  }
  void TearDown() override {
    engine_.reset();
    ResetAllSingletonsForTesting();
    Constants::letterPoints = savedPoints_;
    Prefs().DeleteKey("lang");
    folders_.Restore();
  }

  std::shared_ptr<SteppedClock> clock_ = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine_;
  FakeBoardScreen* screen_ = nullptr;
  TempAppFolders folders_;
  std::map<std::string, ValidateWord::LetterTable> savedPoints_;
};

TEST_F(ValidateWordInstance, ChecksTheGlobalBoardWithTheClientsLanguage) {
  ValidateWord* v = ValidateWord::Instance();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->checkLettersOnTheBoard(), ValidateWord::ERROR_TEXT_NEED_ADJANCED_LETTERS);  // no rack yet
  v->SetPlayerLetters(screen_, screen_);
  EXPECT_EQ(v->checkLettersOnTheBoard(), ValidateWord::SUCCESS_WORDS_ARE_FOUND);
  EXPECT_EQ(v->totalPoints, 1 + 3 * 3);
  std::vector<int32_t> points;
  EXPECT_EQ(v->findWordOnBoard(true, 1, 1, points, true), "AB");
  EXPECT_EQ(points, std::vector<int32_t>{10});

  // The letter values follow the client's language, not the board's.
  GlobalData::Instance()->board->lang = "en";
  GlobalData::currentLanguage = "tr";
  EXPECT_EQ(v->checkLettersOnTheBoard(), ValidateWord::SUCCESS_WORDS_ARE_FOUND);
  EXPECT_EQ(v->totalPoints, 10 + 30 * 3);
}

TEST_F(ValidateWordInstance, TheRackOfADestroyedScreenIsNotRead) {
  ValidateWord* v = ValidateWord::Instance();
  v->SetPlayerLetters(screen_, screen_);
  ASSERT_EQ(v->checkLettersOnTheBoard(), ValidateWord::SUCCESS_WORDS_ARE_FOUND);
  Destroy(screen_->element());
  engine_->advance(0.02);
  EXPECT_EQ(v->checkLettersOnTheBoard(), ValidateWord::ERROR_TEXT_NEED_ADJANCED_LETTERS);
  EXPECT_EQ(v->totalPoints, 10);  // the last check's points stay
}

TEST_F(ValidateWordInstance, BoardRecordReadsTheSignedInPlayerAndTheFillRatio) {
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
