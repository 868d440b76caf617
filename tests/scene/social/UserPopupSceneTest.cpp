// The request popup against the dev server: which offers it shows for what the two players
// share, a friendship request paid in gems, a duel the player cannot pay for.
#include "economy/ButtonPurchaseHandler.h"
#include "platform/engine/Button.h"
#include "platform/ui/Text.h"
#include "scene/social/SocialFixture.h"
#include "screens/PanelHandlerUserBasedPopup.h"
#include "screens/PopupLayouts.h"

namespace lv::test {
namespace {

using Type = PanelHandlerUserBasedPopup::DuelRequestType;

struct UserPopupSceneTest : SocialSceneTest {
  PanelHandlerUserBasedPopup* popup = nullptr;
  ButtonPurchaseHandler::Hooks savedPurchaseHooks = ButtonPurchaseHandler::hooks();

  void SetUp() override {
    SocialSceneTest::SetUp();
    if (HasFatalFailure()) return;
    // The popup as a game shows it over the score screen (the player stays signed in).
    SceneManager::Register("PopupOnly", [](Element& root) {
      BuildUserBasedPopup(root);
      PanelHandlerUserBasedPopup::hooks().popups.confirm =
          [](const std::string& t, const std::string& b, const std::string& ok, std::function<void()> onOk) {
            PopupConfirm::Instance()->ShowPanel(t, b, ok, std::move(onOk));
          };
      BuildPopups(root);
    });
    SceneManager::LoadScene("PopupOnly");
    Step(0.1);
    popup = PanelHandlerUserBasedPopup::Instance();
    ASSERT_NE(popup, nullptr);
  }
  void TearDown() override {
    ButtonPurchaseHandler::hooks() = savedPurchaseHooks;
    SocialSceneTest::TearDown();
  }
  // Opens the popup for `pid` and waits for the server's word on what they share.
  bool ShowFor(const std::string& pid) {
    const int asked = connection->Count("CH_UI");
    popup->ShowPanel("Name", "Bio", pid, "", Type::BoardPlayer);
    return PumpUntil([&] { return connection->Count("CH_UI") > asked; }) && PumpUntil([] {
             return SocketController::storedRequestsInServer.empty() &&
                    SocketController::storedRequestsInClient.empty();
           });
  }
  std::pair<bool, bool> Offers() {
    return {popup->buttonFriendship->activeSelf(), popup->buttonDuel->activeSelf()};
  }
  bool Request(const std::string& code, const std::string& opponent) {
    bool done = false;
    SocketController::Request(code, {{"opponentid", opponent}, {"lang", "en"}},
                              [&](const auto&) { done = true; });
    return PumpUntil([&] { return done; });
  }
};

TEST_F(UserPopupSceneTest, OffersOnlyWhatTheTwoDoNotShareYet) {
  const std::string fresh = Guest("Fresh"), asked = Guest("Asked"), askedMe = Guest("AskedMe"),
                    dueling = Guest("Dueling");
  ASSERT_TRUE(Request("RQ_FR", asked));
  ASSERT_TRUE(Request("RD_HP", asked));
  Invite(askedMe, "friend");
  server->Admin("duel", {{"inviter", dueling}, {"guest", me}});
  const struct {
    std::string pid;
    bool friendship, duel;
  } cases[] = {{fresh, true, true}, {asked, false, false}, {askedMe, false, true}, {dueling, true, false}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ShowFor(c.pid));
    EXPECT_EQ(Offers(), std::make_pair(c.friendship, c.duel)) << c.pid;
  }

  // Nobody to ask: the player himself or no one.
  popup->HidePanel();
  for (const std::string& nobody : {me, std::string()}) {
    popup->ShowPanel("Me", "", nobody, "", Type::BoardPlayer);
    EXPECT_FALSE(popup->isShown());
  }
}

TEST_F(UserPopupSceneTest, AFriendshipRequestIsPaidInGemsAndADuelTooDearLeadsToTheShop) {
  const std::string ada = Guest("Ada");
  DataPlayer& mine = *GlobalData::Instance()->player;
  const int64_t gem = mine.gem;
  ASSERT_TRUE(ShowFor(ada));
  ASSERT_TRUE(PumpUntil([&] { return popup->group()->interactable; })) << "takes touches once faded in";
  ASSERT_TRUE(TapElement(popup->priceFriendship->element()));
  ASSERT_TRUE(PumpUntil([] { return ConfirmShown(); }));
  EXPECT_EQ(mine.gem, gem - Constants::FR_REQ);
  EXPECT_EQ(PopupConfirm::Instance()->textFieldBody->text, "Friendship request sent");
  ASSERT_TRUE(PumpUntil([&] { return !popup->isShown(); }));
  ASSERT_TRUE(ShowFor(ada));
  EXPECT_EQ(Offers(), std::make_pair(false, true)) << "the request waits now";

  // Too little gold: the duel's price button shows the shortfall and sends no request.
  bool shop = false;
  ButtonPurchaseHandler::hooks().openShop = [&](ButtonPurchaseHandler&) { shop = true; };
  mine.gold = Constants::DUEL_REQ - 1;
  ASSERT_TRUE(ShowFor(ada));
  EXPECT_TRUE(popup->priceDuel->panelBuyCurrency->activeSelf());
  ASSERT_TRUE(PumpUntil([&] { return popup->group()->interactable; }));
  ASSERT_TRUE(TapElement(popup->priceDuel->element()));
  Settle();
  EXPECT_TRUE(shop);
  EXPECT_EQ(connection->Count("RD_RB"), 0);
  EXPECT_EQ(mine.gold, Constants::DUEL_REQ - 1);
}

}  // namespace
}  // namespace lv::test
