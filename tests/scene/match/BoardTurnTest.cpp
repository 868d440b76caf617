// Sending, passing and the requests that lead to the next turn.
#include "scene/match/BoardFixture.h"

namespace lv::test {
namespace {

// Plays turns through the board screen and answers its requests by hand. The fixture keeps what
// was sent, Last gives the newest request with a code, and the test calls its callback or error at
// the moment the reply should arrive. Several tests depend on that timing, because the next board
// and the new rack can come before or after the next turn starts. A move or a confirmed pass locks
// the screen until its answer; a refusal or failure unlocks it without the follow-up requests that
// a success brings.
Json Reply(Json data) { return Json{{"data", std::move(data)}}; }

// Builds a reply whose board is easy to tell from the one just played: a given id, 11 cells a
// side, and the single word TO running down from (5, 5).
Json NextBoardReply(const std::string& id) {
  BoardSpec next;
  next.id = id;
  next.size = 11;
  next.words = {{5, 5, "TO", true}};
  return Reply({{"board", MakeBoard(next)}});
}

PopupConfirm* Confirm() { return PopupConfirm::Instance(); }
PanelHandlerYesNoPopup* Question() { return PanelHandlerYesNoPopup::Instance(); }

TEST_F(BoardSceneTest, SendLocksUntilTheReplyAndAsksForWhatComesNext) {
  Open();
  TapPlace(0, 5, 4);  // S: CATS
  TapOn(std::string("PanelBoard/PanelBottom/ButtonPlay"));
  ASSERT_EQ(Count("PL_RD"), 1);
  EXPECT_TRUE(Locked());
  // Slot and cell travel as strings, although they are numbers on the board: S from slot 0 on (5,
  // 4) gives p "0", x "5", y "4".
  const Json expected = Json{{"letters", Json::array({{{"L", "S"}, {"p", "0"}, {"x", "5"}, {"y", "4"}}})}};
  EXPECT_EQ(Last("PL_RD")->data, expected);

  // A second tap while the move is on its way sends nothing.
  TapOn(std::string("PanelBoard/PanelBottom/ButtonPlay"));
  EXPECT_EQ(Count("PL_RD"), 1);

  const Json score{{"point", 6}, {"win", 1}};
  // No frame is run after the reply, so the callback itself has to unlock the screen, note the
  // board as played, send the three requests and open the score screen with the reply's data.
  Last("PL_RD")->callback(Reply(score));
  EXPECT_FALSE(Locked());
  EXPECT_EQ(GlobalData::lastPlayedBoardId, "board-1");
  EXPECT_EQ(Count("G_ACB"), 1);
  EXPECT_EQ(Count("G_PLL"), 1);
  EXPECT_EQ(Count("G_PLD"), 1);
  EXPECT_EQ(Last("G_PLL")->data, (Json{{"lang", "en"}}));
  EXPECT_EQ(Last("G_PLD")->data, (Json{{"lang", "en"}}));
  ASSERT_EQ(scoreScreens.size(), 1u);
  EXPECT_EQ(scoreScreens[0], score);
}

// Letters are sent by slot, not in the order they were laid: O went down first, but S from slot 0
// comes before O from slot 5.
TEST_F(BoardSceneTest, TwoLetterMoveIsSentInRackOrder) {
  Open();
  TapPlace(5, 5, 5);  // O from slot 5, laid first
  TapPlace(0, 5, 4);  // S from slot 0: CATS across, SO down
  Screen()->ButtonClick_PlayTheRaund();
  // If no move was sent, the popup's text tells why, so it becomes the failure message. The null
  // checks keep the message from crashing when there is no popup.
  ASSERT_EQ(Count("PL_RD"), 1) << (Confirm() && Confirm()->textFieldBody ? Confirm()->textFieldBody->text
                                                                         : "");
  const Json& letters = Last("PL_RD")->data["letters"];
  ASSERT_EQ(letters.size(), 2u);
  EXPECT_EQ(letters[0]["p"], "0");
  EXPECT_EQ(letters[0]["L"], "S");
  EXPECT_EQ(letters[1]["p"], "5");
  EXPECT_EQ(letters[1]["x"], "5");
  EXPECT_EQ(letters[1]["y"], "5");
}

// The two tiles make three words at once. Only the wrong ones are named, joined by a comma, and
// since nothing is sent the screen must not lock either.
TEST_F(BoardSceneTest, WrongWordsAreListedInThePopup) {
  Open();
  TapPlace(5, 3, 3);  // O above A: "OA" down
  TapPlace(6, 4, 3);  // N above T: "NT" down; "ON" across is a word
  Screen()->ButtonClick_PlayTheRaund();
  EXPECT_EQ(Count("PL_RD"), 0);
  EXPECT_FALSE(Locked());
  ASSERT_NE(Confirm(), nullptr);
  EXPECT_EQ(Confirm()->textFieldTitle->text, Localization::ERROR());
  EXPECT_EQ(Confirm()->textFieldBody->text, Localization::ERROR_TEXT_WORD_CANNOT_BE_FOUND() + "OA, NT");
  EXPECT_TRUE(Tile(5)->isPlaced());  // the tiles stay
}

// (0, 0) and (8, 8) share neither row nor column, so the move stops at its shape and the popup
// shows that message instead of a list of words.
TEST_F(BoardSceneTest, BrokenPlacementsShowTheirMessage) {
  Open();
  TapPlace(0, 0, 0);
  TapPlace(1, 8, 8);
  Screen()->ButtonClick_PlayTheRaund();
  EXPECT_EQ(Count("PL_RD"), 0);
  EXPECT_EQ(Confirm()->textFieldBody->text, Localization::ERROR_TEXT_NOT_SAME_ROW_OR_COLUMN());
}

// Energy is checked before anything else the button does, for a move and for a pass alike. The
// reset takes S off the board, which turns the second press into a pass, and even its question
// must stay hidden.
TEST_F(BoardSceneTest, NoEnergyOpensTheEnergyPopupAndSendsNothing) {
  Open();
  GlobalData::Instance()->player->energy = 0;
  TapPlace(0, 5, 4);
  Screen()->ButtonClick_PlayTheRaund();
  Screen()->ButtonClick_ResetPlayerLettersPositions();
  Screen()->ButtonClick_PlayTheRaund();  // a pass too
  EXPECT_EQ(energyPopups, 2);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(Question()->isShown());

  // Without an energy screen the confirmation with the energy texts stands in.
  PanelHandlerBoard::hooks().openEnergyPopup = nullptr;
  Screen()->ButtonClick_PlayTheRaund();
  EXPECT_EQ(Confirm()->textFieldTitle->text, Localization::NEED_ENERGY());
  EXPECT_EQ(Confirm()->textFieldBody->text, Localization::NEED_ENERGY_DETAIL());
  EXPECT_TRUE(sent.empty());
}

// Here the client had let the pass through and the server says no. The refusal must leave no trace
// of a finished turn: with lastPlayedBoardId set, the board in memory would count as played and be
// fetched anew.
TEST_F(BoardSceneTest, APassTheServerRefusesForLackOfEnergyIsNotPlayed) {
  Open();
  Screen()->ButtonClick_PlayTheRaund();
  Question()->ButtonClickPositive();
  ASSERT_EQ(Count("PS_RD"), 1);
  Last("PS_RD")->callback(Reply({{"error", "ERROR_TEXT.INSUFFICIENT_ENERGY"}}));
  EXPECT_EQ(energyPopups, 1);
  EXPECT_FALSE(Locked());
  EXPECT_EQ(Count("G_ACB"), 0);
  EXPECT_TRUE(scoreScreens.empty());
  EXPECT_TRUE(GlobalData::lastPlayedBoardId.empty());
}

// Three failures in a row on the same laid S. Each has to unlock the screen, because a locked one
// sends nothing and the next attempt would never go out.
TEST_F(BoardSceneTest, RefusedMoveUnlocksAndKeepsTheTiles) {
  Open();
  TapPlace(0, 5, 4);
  Screen()->ButtonClick_PlayTheRaund();
  Last("PL_RD")->callback(Reply({{"error", "ERROR_TEXT.SOMETHING"}}));
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(Tile(0)->isPlaced());
  EXPECT_EQ(energyPopups, 0);
  EXPECT_EQ(Count("G_ACB"), 0);
  EXPECT_TRUE(scoreScreens.empty());

  Screen()->ButtonClick_PlayTheRaund();
  // The energy popup depends on the error code: the first refusal left the count at 0, this one
  // raises it to 1.
  Last("PL_RD")->callback(Reply({{"error", "ERROR_TEXT.INSUFFICIENT_ENERGY"}}));
  EXPECT_EQ(energyPopups, 1);
  EXPECT_FALSE(Locked());

  Screen()->ButtonClick_PlayTheRaund();  // a failed request unlocks too
  EXPECT_TRUE(Locked());
  // A failed request arrives through the separate error callback, not as a reply with an error
  // inside, so it needs its own unlocking.
  Last("PL_RD")->error("server error");
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(GlobalData::lastPlayedBoardId.empty());
}

// With no tile laid, the play button asks before passing. The negative answer sends nothing; the
// positive one sends a request without data and locks the screen as a move does.
TEST_F(BoardSceneTest, PassConfirmedAndCancelled) {
  Open();
  Screen()->ButtonClick_PlayTheRaund();
  ASSERT_TRUE(Question()->isShown());
  EXPECT_EQ(Question()->textFieldTitle->text, Localization::PASS_TITLE());
  EXPECT_EQ(Question()->textFieldBody->text, Localization::PASS_TEXT());
  Question()->ButtonClickNegative();
  // A second goes by before the check, so a request sent late by the closing question would be
  // noticed too.
  engine->advanceFor(1.0, 0.05);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(Locked());

  Screen()->ButtonClick_PlayTheRaund();
  Question()->ButtonClickPositive();
  ASSERT_EQ(Count("PS_RD"), 1);
  EXPECT_TRUE(Last("PS_RD")->data.empty());
  EXPECT_TRUE(Locked());
  Last("PS_RD")->callback(Reply({{"point", 0}}));
  EXPECT_FALSE(Locked());
  EXPECT_EQ(Count("G_ACB"), 1);
  EXPECT_EQ(Count("G_PLD"), 1);
  EXPECT_EQ(Count("G_PLL"), 0);  // a pass keeps the rack
  EXPECT_EQ(GlobalData::lastPlayedBoardId, "board-1");
  EXPECT_EQ(scoreScreens.size(), 1u);
}

TEST_F(BoardSceneTest, NextBoardActionBeforeAndAfterTheActiveBoardReply) {
  Open();
  TapPlace(0, 5, 4);
  Screen()->ButtonClick_PlayTheRaund();
  Last("PL_RD")->callback(Reply({{"point", 6}}));
  // Copied, not kept as a pointer: the list of sent requests grows and is cleared below, while
  // this first reply is still to be delivered.
  SentRequest acb = *Last("G_ACB");

  // Before the reply: the board in memory is the one just played, so it is fetched again.
  Screen()->CheckBoardIdAndStartTheGameBeforeNewRaund();
  EXPECT_EQ(Count("G_ACB"), 2);
  EXPECT_TRUE(PopupLoading::Instance()->isShown());
  // This reply starts the turn by itself: the loading popup was waiting for it, and the laid S is
  // back on the rack when the new board stands.
  Last("G_ACB")->callback(NextBoardReply("board-2"));
  EXPECT_EQ(Board().id, "board-2");
  EXPECT_EQ(Board().size, 11);
  EXPECT_FALSE(Tile(0)->isPlaced());
  // Eleven cells a side are numbered 0 to 10, so this is the far corner of the new board.
  EXPECT_EQ(Cell(10, 10)->element()->name(), "BT_10_10");
  EXPECT_FALSE(Locked());

  // After the reply: the turn starts at once.
  sent.clear();
  // The reply held back since the first request arrives now and puts board-3 in memory. Its id
  // differs from the last played board-1, so the next turn needs no further request.
  acb.callback(NextBoardReply("board-3"));
  Screen()->CheckBoardIdAndStartTheGameBeforeNewRaund();
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Board().id, "board-3");
  // The label shows that the screen was laid out for the new board, not only that the data was
  // exchanged.
  EXPECT_EQ(Screen()->textBoardId->text, "board-3");
}

TEST_F(BoardSceneTest, FailedActiveBoardShowsTheErrorAndGoesHome) {
  bool menuLoaded = false;
  SceneManager::Register("MainMenu", [&](Element&) { menuLoaded = true; });
  Open();
  // Stands in for a played turn: once this id equals that of the board in memory, the next-turn
  // action has to fetch a board.
  GlobalData::lastPlayedBoardId = "board-1";
  Screen()->CheckBoardIdAndStartTheGameBeforeNewRaund();
  Last("G_ACB")->error("no board");
  EXPECT_EQ(Confirm()->textFieldTitle->text, Localization::ERROR());
  EXPECT_EQ(Confirm()->textFieldBody->text, "no board");
  Confirm()->ButtonClickOk();
  engine->advanceFrames(3, 1.0 / 60);
  EXPECT_TRUE(menuLoaded);
}

// Three replies give no usable board: an empty object, data without a board, and a board of size
// 40. Each is turned down whole, so board-1 remains both the board in memory and the last played
// one, and every round of the loop fetches again.
TEST_F(BoardSceneTest, ANextBoardReplyWithoutAReadableBoardIsShownAndLeadsHome) {
  bool menuLoaded = false;
  SceneManager::Register("MainMenu", [&](Element&) { menuLoaded = true; });
  BoardSpec tooLarge;
  tooLarge.id = "board-2";
  tooLarge.size = 40;
  Open();
  TapPlace(0, 5, 4);
  Screen()->ButtonClick_PlayTheRaund();
  Last("PL_RD")->callback(Reply({{"point", 6}}));
  const Json replies[] = {Json::object(), Reply({{"challenge", nullptr}}),
                          Reply({{"board", MakeBoard(tooLarge)}})};
  for (const Json& reply : replies) {
    SCOPED_TRACE(reply.dump());
    Screen()->CheckBoardIdAndStartTheGameBeforeNewRaund();
    Last("G_ACB")->callback(reply);
    // The board just played is not laid out again for a move the server would refuse.
    EXPECT_EQ(Board().id, "board-1");
    EXPECT_TRUE(Tile(0)->isPlaced()) << "the finished turn stays as it was";
    ASSERT_TRUE(PopupConfirm::Instance()->isShown());
    EXPECT_EQ(PopupConfirm::Instance()->textFieldTitle->text, Localization::ERROR());
    EXPECT_EQ(PopupConfirm::Instance()->textFieldBody->text, Localization::RETURNING_TO_MAIN_MENU());
    // The lobby waits for OK. Three errors in a row do not leave the board by themselves.
    EXPECT_FALSE(menuLoaded);
  }
  PopupConfirm::Instance()->ButtonClickOk();
  engine->advanceFrames(3, 1.0 / 60);
  EXPECT_TRUE(menuLoaded) << "the lobby, from where PLAY starts afresh";
}

TEST_F(BoardSceneTest, ARackReplyAfterTheNextTurnStartedPutsTheNewLettersOnTheTiles) {
  Open();
  TapPlace(0, 5, 4);
  Screen()->ButtonClick_PlayTheRaund();
  Last("PL_RD")->callback(Reply({{"point", 6}}));
  // The rack reply is held back here and delivered only after the next turn has begun with the old
  // letters.
  SentRequest rack = *Last("G_PLL");
  Last("G_ACB")->callback(NextBoardReply("board-2"));
  Screen()->CheckBoardIdAndStartTheGameBeforeNewRaund();
  ASSERT_EQ(Tile(0)->letter, "S") << "laid out with the rack it had";
  TapPlace(1, 6, 5);  // the player has begun with the old letters

  // The new rack replaces all seven letters, also under a tile already laid. Slot 1 turns from A
  // into E, so the tile on (6, 5) has to come back and the button returns to the pass.
  rack.callback(Reply({{"letters", Json::array({"X", "E", "N", "O", "C", "A", "T"})}}));
  const char* want[] = {"X", "E", "N", "O", "C", "A", "T"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Tile(i)->letter, want[i]) << "slot " << i;
    EXPECT_FALSE(Tile(i)->isPlaced()) << "slot " << i;
  }
  // X is worth 8, so the points on the tile have to be renewed together with its letter.
  EXPECT_EQ(Tile(0)->pointText->text, "8");
  EXPECT_EQ(PlayLabel(), Localization::PASS_TITLE());
  ExpectInvariant();
}

// The usual order: the rack arrives before the next turn. It goes into the player's data first,
// and the tiles take it from there when the next board is laid out.
TEST_F(BoardSceneTest, RackRepliesFillThePlayer) {
  Open();
  TapPlace(0, 5, 4);
  Screen()->ButtonClick_PlayTheRaund();
  Last("PL_RD")->callback(Reply({{"point", 6}}));
  Last("G_PLL")->callback(Reply({{"letters", Json::array({"X", "A", "T", "E", "R", "O", "N"})}}));
  EXPECT_EQ(GlobalData::Instance()->player->letters[0], "X");
  Last("G_ACB")->callback(NextBoardReply("board-2"));
  Screen()->CheckBoardIdAndStartTheGameBeforeNewRaund();
  EXPECT_EQ(Tile(0)->letter, "X");
  EXPECT_EQ(Tile(0)->pointText->text, "8");
}

}  // namespace
}  // namespace lv::test

namespace lv::test {
namespace {

// Without a selection the button only explains itself in a popup; with one it hands over the
// selected tile, as a drop on the bin does.
TEST_F(BoardSceneTest, RecycleButtonWithAndWithoutASelection) {
  Open();
  TapOn(std::string("PanelBoard/PanelBottom/ButtonRecycle"));
  EXPECT_EQ(PopupConfirm::Instance()->textFieldTitle->text, Localization::RECYCLE_BUTTON_TITLE());
  EXPECT_EQ(PopupConfirm::Instance()->textFieldBody->text, Localization::RECYCLE_BUTTON_TEXT());
  EXPECT_TRUE(recycled.empty());
  PopupConfirm::Instance()->ButtonClickOk();
  // Gives the dismissed popup a second to go before the tile is tapped.
  engine->advanceFor(1.0, 0.05);
  TapOn(Tile(4));
  TapOn(std::string("PanelBoard/PanelBottom/ButtonRecycle"));
  ASSERT_EQ(recycled.size(), 1u);
  EXPECT_EQ(recycled[0], Tile(4));
}

TEST_F(BoardSceneTest, HomeButtonLoadsTheLobby) {
  SceneManager::Register("MainMenu", [](Element& root) { root.AddChild("Lobby"); });
  Open();
  TapOn(std::string("PanelBoard/PanelBottom/ButtonHome"));
  engine->advanceFrames(2, 1.0 / 60);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  // Instance is null once the board scene is gone, so anything that may run after a scene change
  // has to check it.
  EXPECT_EQ(PanelHandlerBoard::Instance(), nullptr);
}

}  // namespace
}  // namespace lv::test
