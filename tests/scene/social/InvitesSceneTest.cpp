// The requests screen against the dev server: the rows and counts of both tabs, answering one
// request, the friendship tab's one fetch, a push for the other tab, accept-all.
#include "platform/engine/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profiles/PanelHandlerOpponentProfilePopup.h"
#include "profiles/PanelHandlerReportBlockPopup.h"
#include "scene/social/SocialFixture.h"
#include "screens/BackButtonHandler.h"
#include "screens/PanelHandlerBottom.h"
#include "screens/PanelHandlerInvites.h"
#include "screens/PanelMainMenu.h"
#include "screens/PopupConfirm.h"

namespace lv::test {
namespace {

struct InvitesSceneTest : SocialSceneTest {
  PanelHandlerInvites* screen() { return PanelHandlerInvites::Instance(); }
  std::vector<InviteRowHandler*> ShownRows() {
    std::vector<InviteRowHandler*> out;
    for (InviteRowHandler* r : screen()->requestRows)
      if (r->element()->activeSelf()) out.push_back(r);
    return out;
  }
  std::vector<std::string> ShownNames() {
    std::vector<std::string> out;
    for (InviteRowHandler* r : ShownRows()) out.push_back(r->textTitle->text);
    return out;
  }
  static std::string Badge(Element* badge, Text* text) { return badge->activeSelf() ? text->text : "hidden"; }
  std::string BottomBadge() {
    PanelHandlerBottom* b = PanelHandlerBottom::Instance();
    return Badge(b->badgeInvites, b->textBadgeInvites);
  }
  float ContentHeight() { return screen()->panelInviteScroll->size().y; }
};

TEST_F(InvitesSceneTest, RowsCountsAndBadgesFollowTheRequestsOfEachTab) {
  const std::string ada = Guest("Ada"), bora = Guest("Bora"), cem = Guest("Cem"), dora = Guest("Dora");
  Invite(ada, "duel", "tr");
  Invite(bora, "duel", "en");
  Invite(cem, "duel", "az");  // a language with a flag of its own
  Invite(dora, "friend");
  ASSERT_TRUE(PumpUntil([] { return GlobalData::Instance()->activeFriendRequests.Count() == 1; }));
  EXPECT_EQ(BottomBadge(), "hidden") << "the counts are the server's: a push only adds its row";
  PanelMainMenu::Instance()->RequestInviteCounts();
  ASSERT_TRUE(PumpUntil([&] { return BottomBadge() == "4"; }));

  ASSERT_TRUE(Open("ButtonInvites", PanelManager::Panel::Invites));
  PanelHandlerInvites* s = screen();
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Ada", "Bora", "Cem"}));
  EXPECT_FLOAT_EQ(ContentHeight(), 280) << "10 + 90 for each of 3 rows";
  EXPECT_EQ(s->textInviteCount->text, "3 Game Requests");
  EXPECT_EQ(Badge(s->badgeDuels, s->textBadgeDuels), "3");
  EXPECT_EQ(Badge(s->badgeFriends, s->textBadgeFriends), "1");
  EXPECT_FALSE(s->textNoRequests->element()->activeSelf());
  EXPECT_TRUE(s->buttonAcceptAll->activeSelf());
  EXPECT_TRUE(ShownRows()[0]->imageFlag->element()->activeSelf());

  // Refusing one: its row goes, the count text, the tab badge and the bottom badge come down.
  ASSERT_TRUE(TapElement(ShownRows()[1]->buttonDelete->element()));
  ASSERT_TRUE(PumpUntil([&] { return ShownRows().size() == 2; }));
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Ada", "Cem"}));
  EXPECT_EQ(s->textInviteCount->text, "2 Game Requests");
  EXPECT_EQ(Badge(s->badgeDuels, s->textBadgeDuels), "2");
  EXPECT_EQ(BottomBadge(), "3");
  EXPECT_FLOAT_EQ(ContentHeight(), 190);

  // The friendship tab: fetched once however often it is opened; no flag on its rows.
  ASSERT_TRUE(TapPath("Panel/Screens/PanelHandlerInvites/Panel/ButtonFriends"));
  ASSERT_TRUE(PumpUntil([&] { return ShownRows().size() == 1; }));
  ASSERT_TRUE(TapPath("Panel/Screens/PanelHandlerInvites/Panel/ButtonDuels"));
  ASSERT_TRUE(TapPath("Panel/Screens/PanelHandlerInvites/Panel/ButtonFriends"));
  Settle();
  EXPECT_EQ(connection->Count("GA_FR"), 1);
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Dora"}));
  EXPECT_FALSE(ShownRows()[0]->imageFlag->element()->activeSelf());
  EXPECT_EQ(s->textInviteCount->text, "1 Friend Requests");

  // A duel request arriving while the friendship tab shows: the rows stay, and so do the counts.
  Invite(Guest("Efe"), "duel");
  ASSERT_TRUE(PumpUntil([] { return GlobalData::Instance()->activeDuelRequests.Count() == 3; }));
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Dora"}));
  EXPECT_EQ(Badge(s->badgeDuels, s->textBadgeDuels), "2");

  // Accept-all on the duels tab empties it at once; the answer clears the count.
  ASSERT_TRUE(TapPath("Panel/Screens/PanelHandlerInvites/Panel/ButtonDuels"));
  EXPECT_EQ(ShownRows().size(), 3u);
  ASSERT_TRUE(TapElement(s->buttonAcceptAll));
  EXPECT_TRUE(ShownRows().empty());
  EXPECT_EQ(s->textInviteCount->text, "0 Game Requests");
  EXPECT_TRUE(s->textNoRequests->element()->activeSelf());
  EXPECT_FALSE(s->buttonAcceptAll->activeSelf());
  ASSERT_TRUE(PumpUntil([] { return GlobalData::countDuelInviteRequests == 0; }));
  EXPECT_EQ(BottomBadge(), "1");
  EXPECT_EQ(Badge(s->badgeDuels, s->textBadgeDuels), "hidden");
}

TEST_F(InvitesSceneTest, AnAcceptedFriendshipComesOnceAndAFailedAnswerKeepsTheRow) {
  const std::string ada = Guest("Ada");
  Invite(ada, "friend");
  ASSERT_TRUE(PumpUntil([] { return GlobalData::Instance()->activeFriendRequests.Count() == 1; }));
  PanelMainMenu::Instance()->RequestInviteCounts();
  ASSERT_TRUE(PumpUntil([] { return GlobalData::countFriendshipInviteRequests == 1; }));
  ASSERT_TRUE(Open("ButtonInvites", PanelManager::Panel::Invites));
  ASSERT_TRUE(TapPath("Panel/Screens/PanelHandlerInvites/Panel/ButtonFriends"));
  ASSERT_TRUE(PumpUntil([&] { return ShownRows().size() == 1; }));

  // Refused by the server: the error is shown, the row and the counts stay.
  server->Admin("fail-next", {{"code", "UA_FR"}, {"error", "Try again later."}});
  ASSERT_TRUE(TapElement(ShownRows()[0]->buttonAccept->element()));
  ASSERT_TRUE(PumpUntil([] { return ConfirmShown(); }));
  EXPECT_EQ(ShownRows().size(), 1u);
  EXPECT_EQ(GlobalData::countFriendshipInviteRequests, 1);
  PopupConfirm::Instance()->ButtonClickOk();
  ASSERT_TRUE(PumpUntil([] { return !ConfirmShown(); }));
  EXPECT_TRUE(ShownRows()[0]->buttonAccept->interactable) << "it can be tried again";

  // Two taps in a row send one answer.
  ASSERT_TRUE(TapElement(ShownRows()[0]->buttonAccept->element()));
  ShownRows()[0]->buttonAccept->Press();
  ASSERT_TRUE(PumpUntil([&] { return ShownRows().empty(); }));
  Settle();
  EXPECT_EQ(connection->Count("UA_FR"), 2) << "the refused one and one more";
  EXPECT_FALSE(ConfirmShown()) << "no error for a second answer";
  EXPECT_EQ(GlobalData::countFriendshipInviteRequests, 0);
  bool friends = false;
  SocketController::Request("CH_UI", {{"opponentid", ada}}, [&](const SocketController::Json& reply) {
    friends = reply["data"]["data"]["friend"].value("active", false);
  });
  ASSERT_TRUE(PumpUntil([&] { return friends; })) << "the server made them friends";
}

// A block withdraws what the blocked player had waiting: the requests screen under the profile
// drops the row, its header and both badges at once, and nothing is left to accept.
TEST_F(InvitesSceneTest, ABlockTakesTheBlockedPlayersRequestOffTheScreenAtOnce) {
  const std::string ada = Guest("Ada");
  Invite(ada, "friend");
  ASSERT_TRUE(PumpUntil([] { return GlobalData::Instance()->activeFriendRequests.Count() == 1; }));
  PanelMainMenu::Instance()->RequestInviteCounts();
  ASSERT_TRUE(PumpUntil([&] { return BottomBadge() == "1"; }));
  ASSERT_TRUE(Open("ButtonInvites", PanelManager::Panel::Invites));
  ASSERT_TRUE(TapPath("Panel/Screens/PanelHandlerInvites/Panel/ButtonFriends"));
  ASSERT_TRUE(PumpUntil([&] { return ShownRows().size() == 1; }));
  PanelHandlerInvites* s = screen();
  EXPECT_EQ(s->textInviteCount->text, "1 Friend Requests");
  EXPECT_EQ(Badge(s->badgeFriends, s->textBadgeFriends), "1");

  // The row's photo opens the profile; the player is blocked from there.
  ShownRows()[0]->OpenOponentProfile();
  PanelHandlerOpponentProfilePopup* profile = PanelHandlerOpponentProfilePopup::Instance();
  ASSERT_TRUE(PumpUntil([&] { return profile && profile->isShown(); }));
  Settle();
  profile->buttonBlockClicked();
  PanelHandlerReportBlockPopup* question = PanelHandlerReportBlockPopup::Instance();
  ASSERT_TRUE(PumpUntil([&] { return question && question->isShown(); }));
  question->ButtonClickBlockReport();
  ASSERT_TRUE(PumpUntil([] { return ConfirmShown(); }));
  EXPECT_TRUE(ShownRows().empty());
  EXPECT_EQ(s->textInviteCount->text, "0 Friend Requests");
  EXPECT_EQ(Badge(s->badgeFriends, s->textBadgeFriends), "hidden");
  EXPECT_EQ(BottomBadge(), "hidden");
  EXPECT_TRUE(s->textNoRequests->element()->activeSelf());
  EXPECT_FALSE(s->buttonAcceptAll->activeSelf());
}

// A back press while a popup fades out is for what lies under it: right after a confirmation's
// Okay the requests screen goes back to the lobby, and right after the waiting boards' close the
// lobby asks whether to quit.
TEST_F(InvitesSceneTest, ABackPressDuringAClosingFadeActsOnWhatTheFadeLeadsTo) {
  ASSERT_TRUE(Open("ButtonInvites", PanelManager::Panel::Invites));
  Step(1.2);
  PopupConfirm* confirm = PopupConfirm::Instance();
  ASSERT_NE(confirm, nullptr);
  confirm->ShowPanel("Title", "Body", "Okay");
  Step(0.6);
  confirm->ButtonClickOk();
  Step(0.1);
  ASSERT_TRUE(ConfirmShown()) << "still fading out";
  BackButtonHandler::Instance()->HandleBack();
  EXPECT_EQ(PanelManager::Instance()->currentPanel, PanelManager::Panel::Menu);
  Step(1.2);

  PanelMainMenu* menu = PanelMainMenu::Instance();
  ASSERT_TRUE(menu && menu->waitingBoards);
  menu->waitingBoards->ButtonClickWaitingBoards();
  Step(1.2);
  menu->waitingBoards->ButtonClickCloseWaitingBoards();
  Step(0.1);
  ASSERT_TRUE(menu->waitingBoards->panelWaitingBoards->activeInHierarchy()) << "still fading out";
  BackButtonHandler::Instance()->HandleBack();
  EXPECT_TRUE(PumpUntil([] { return Shown("PanelHandlerYesNoPopup/Panel"); }, 2)) << "the quit question";
}

}  // namespace
}  // namespace lv::test
