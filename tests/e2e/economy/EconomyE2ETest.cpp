// The economy played for real: headless clients against a dev server process, driven through
// the automation door. A guest buys gold in the shop (also with the purchase's answer lost or
// repeated), spends the last energy and refills it, watches rewarded videos from the lobby, and
// is sent to the shop by a price button in a game and comes back to pay. The balances the client
// shows are compared with the server's. Screenshots go to build/artefacts/e2e/economy_*.png.
#include <gtest/gtest.h>

#include <string>

#include "e2e/E2ESteps.h"

namespace lv::test {
namespace {

const char* kShopButton = "Panel/PanelBottom/ButtonShop";
const char* kLobbyShop = "Panel/Screens/PanelHandlerShop/Panel";
const char* kReward = "Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonRewardVideo";
const char* kVideoClose = "DontDestroyOnLoad/RewardedVideo/ButtonClose";
const char* kVideoCountdown = "DontDestroyOnLoad/RewardedVideo/Countdown/Text";
const char* kRefill = "FillEnergyPopup/Panel";
const char* kRefillGems = "FillEnergyPopup/Panel/Card/ContainerButtonGem/ButtonPurchase";

std::string Card(const std::string& shop, int i) {
  return shop + "/Scroll/PanelShopItemsBaseScroll/panelGoldPackItemsGrid/ShopCard[" + std::to_string(i) + "]";
}

fs::path Shot(const std::string& name) { return Artefacts() / ("economy_" + name + ".png"); }

// One guest's client, with the steps the tests take.
class Guest : public E2EUser {
 public:
  Guest(const DevServer& server, const std::string& name) : E2EUser(server, name), server_(server) {}

  const std::string& pid() const { return pid_; }

  bool WaitFor(const std::string& what, double seconds = 20) {
    return Ok(client_.Run("waitfor " + what + " " + std::to_string(seconds), seconds + 10));
  }
  void Screenshot(const std::string& name) { client_.Run("screenshot " + Shot(name).string()); }

  Json Economy() {
    Json s = State();
    return s.contains("economy") ? s["economy"] : Json::object();
  }
  // Polls the client's economy state until `pred` holds.
  bool Until(const std::function<bool(const Json&)>& pred, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (pred(Economy())) return true;
      client_.Run("wait 0.2");
    }
    return false;
  }
  Json OnServer() { return server_.Admin("player", {{"pid", pid_}})["player"]; }

  bool SignIn() {
    if (!WaitFor("Panel/ButtonGuest visible", 30) || !Tap("Panel/ButtonGuest")) return false;
    if (!WaitFor(std::string(kPlay) + " visible", 30)) return false;
    // The word list loads under its popup first.
    if (!WaitFor("PopupLoading/Panel hidden", 90)) return false;
    Json clients = server_.AdminGet("clients");
    for (const Json& c : clients["clients"])
      if (c["pid"].is_string()) pid_ = c["pid"].get<std::string>();
    return !pid_.empty();
  }
  bool OpenBoard() {
    if (!Tap(kPlay) || !WaitFor("PanelBoard visible")) return false;
    return WaitFor(std::string(kIntro) + " hidden");
  }
  // Passes on the board shown (asked and confirmed) and goes on to the next one.
  bool PassAndGoOn() {
    if (!Tap(kSend) || !Tap(kAskYes) || !WaitFor(std::string(kScore) + " visible")) return false;
    if (!Tap(kScoreNext)) return false;
    return WaitFor(std::string(kScore) + " hidden") && WaitFor(std::string(kIntro) + " hidden");
  }

 private:
  const DevServer& server_;
  std::string pid_;
};

TEST(EconomyE2E, AGuestBuysGoldWithGemsInTheShopOfTheBottomBar) {
  DevServer server("--seed 31");
  ASSERT_GT(server.port(), 0);
  Guest g(server, "shop");
  ASSERT_TRUE(g.SignIn());
  const Json before = g.OnServer();
  ASSERT_TRUE(g.Tap(kShopButton));
  ASSERT_TRUE(g.WaitFor(std::string(kLobbyShop) + " visible"));
  g.client().Run("wait 1.2");  // the cover fades away
  EXPECT_EQ(TextOf(g.client(), Card(kLobbyShop, 0) + "/ButtonBuy/Text"), "10 Crystals");
  EXPECT_EQ(TextOf(g.client(), Card(kLobbyShop, 2) + "/textName"), "1500 Gold");
  g.Screenshot("shop");

  ASSERT_TRUE(g.Tap(Card(kLobbyShop, 1) + "/ButtonBuy"));
  const int gold = before.value("gold", 0) + 700, gem = before.value("gem", 0) - 25;
  ASSERT_TRUE(g.Until([&](const Json& e) { return e.value("gold", 0) == gold; }));
  EXPECT_EQ(g.Economy().value("gem", -1), gem);
  EXPECT_EQ(TextOf(g.client(), "Panel/PanelTop/Gold/Text"), std::to_string(gold));
  EXPECT_EQ(TextOf(g.client(), "Panel/PanelTop/Gem/Text"), std::to_string(gem));
  const Json after = g.OnServer();
  EXPECT_EQ(after.value("gold", 0), gold);
  EXPECT_EQ(after.value("gem", 0), gem);
  g.Screenshot("shop_bought");

  ASSERT_TRUE(g.Tap(std::string(kLobbyShop) + "/Header/ButtonBack"));
  ASSERT_TRUE(g.WaitFor(std::string(kPlay) + " visible"));
}

class LostAnswer : public ::testing::TestWithParam<std::string> {};

// The purchase's answer lost on the way back (the watchdog sends the request again with its
// hash) or arriving twice: charged once, and the client shows what the server holds.
TEST_P(LostAnswer, APurchaseIsChargedExactlyOnce) {
  DevServer server("--seed 32");
  ASSERT_GT(server.port(), 0);
  Guest g(server, "fault-" + GetParam());
  ASSERT_TRUE(g.SignIn());
  const Json before = g.OnServer();
  ASSERT_TRUE(g.Tap(kShopButton));
  ASSERT_TRUE(g.WaitFor(std::string(kLobbyShop) + " visible"));
  ASSERT_TRUE(Ok(server.Admin(GetParam(), {{"count", 1}, {"code", "P_W_G"}})));
  ASSERT_TRUE(g.Tap(Card(kLobbyShop, 0) + "/ButtonBuy"));
  const int gold = before.value("gold", 0) + 250, gem = before.value("gem", 0) - 10;
  ASSERT_TRUE(g.Until([&](const Json& e) { return e.value("gold", 0) == gold; }, 60));
  g.client().Run("wait 2");  // room for a second charge to show
  EXPECT_EQ(g.OnServer().value("gem", 0), gem);
  EXPECT_EQ(g.OnServer().value("gold", 0), gold);
  EXPECT_EQ(g.Economy().value("gem", -1), gem);
  EXPECT_EQ(g.Economy().value("gold", -1), gold);
  EXPECT_EQ(TextOf(g.client(), "Panel/PanelTop/Gem/Text"), std::to_string(gem));
}

INSTANTIATE_TEST_SUITE_P(Faults, LostAnswer, ::testing::Values("drop-replies", "repeat-replies"),
                         [](const auto& info) { return info.param == "drop-replies" ? "Lost" : "Repeated"; });

TEST(EconomyE2E, TheLastEnergySpentTheRefillPopupRefillsItForGemsAndTheMoveIsPlayed) {
  DevServer server("--seed 33");
  ASSERT_GT(server.port(), 0);
  Guest g(server, "energy");
  ASSERT_TRUE(g.SignIn());
  ASSERT_TRUE(Ok(server.Admin("player", {{"pid", g.pid()}, {"energy", 1}})));
  ASSERT_TRUE(g.OpenBoard());
  EXPECT_TRUE(Ok(g.client().Run("tree PanelTop/Energy/Text"))) << "the top bar is on the board";
  ASSERT_TRUE(g.PassAndGoOn()) << "the last energy spent";
  ASSERT_TRUE(g.Until([](const Json& e) { return e.value("energy", -1) == 0; }));
  EXPECT_EQ(TextOf(g.client(), "PanelTop/Energy/Text"), "0");
  EXPECT_NE(TextOf(g.client(), "PanelTop/Energy/Remaining"), "MAX");

  ASSERT_TRUE(g.Tap(kSend));
  ASSERT_TRUE(g.WaitFor(std::string(kRefill) + " visible", 5)) << "no move without energy";
  g.client().Run("wait 0.8");
  EXPECT_EQ(TextOf(g.client(), "FillEnergyPopup/Panel/Card/textFieldTitle"), "Not Enough Energy");
  g.Screenshot("refill");
  const int gem = g.OnServer().value("gem", 0);
  ASSERT_TRUE(g.Tap(kRefillGems));
  ASSERT_TRUE(g.WaitFor(std::string(kRefill) + " hidden"));
  ASSERT_TRUE(g.Until([](const Json& e) { return e.value("energy", -1) == 10; }));
  EXPECT_EQ(g.OnServer().value("gem", 0), gem - 15);
  EXPECT_EQ(g.Economy().value("gem", -1), gem - 15);
  EXPECT_EQ(TextOf(g.client(), "PanelTop/Energy/Remaining"), "MAX");

  // The move goes through now.
  ASSERT_TRUE(g.Tap(kSend));
  ASSERT_TRUE(g.Tap(kAskYes));
  ASSERT_TRUE(g.WaitFor(std::string(kScore) + " visible"));
  EXPECT_EQ(g.OnServer().value("energy", 0), 9);
}

TEST(EconomyE2E, AVideoSkippedInTheLobbyEarnsNothingAndOneWatchedToTheEndPaysOnce) {
  DevServer server("--seed 34");
  ASSERT_GT(server.port(), 0);
  Guest g(server, "video");
  ASSERT_TRUE(g.SignIn());
  const int gem = g.OnServer().value("gem", 0);

  // Skipped: closed a second into the clip.
  for (int i = 0;
       i < 300 && !g.client().Run(std::string("tree ") + kReward)["tree"].value("interactable", false); ++i)
    g.client().Run("wait 0.1");
  g.client().Run("wait 1");
  g.Screenshot("lobby_reward");
  // The button and its caption keep inside the lobby's margin, as the profile card does.
  const Json caption = g.client().Run(std::string("tree ") + kReward + "/textInfo");
  const Json card = g.client().Run("tree Panel/Screens/PanelMainMenu/Panel/PanelProfile");
  ASSERT_TRUE(Ok(caption) && Ok(card));
  const Json& c = caption["tree"]["rect"];
  const Json& p = card["tree"]["rect"];
  EXPECT_LE(c[0].get<int>() + c[2].get<int>(), p[0].get<int>() + p[2].get<int>() + 1)
      << caption.dump() << " " << card.dump();
  ASSERT_TRUE(g.Tap(kReward, 30));
  ASSERT_TRUE(g.WaitFor(std::string(kVideoCountdown) + " text=5", 20));
  g.client().Run("wait 1");
  ASSERT_TRUE(g.Tap(kVideoClose));
  g.client().Run("wait 2");
  EXPECT_FALSE(Ok(g.client().Run(std::string("waitfor ") + kConfirm + " visible 1")));
  EXPECT_EQ(g.OnServer().value("gem", 0), gem);

  // Watched to the end.
  ASSERT_TRUE(g.Tap(kReward, 30)) << "offered again after a skip";
  ASSERT_TRUE(g.WaitFor(std::string(kVideoCountdown) + " text=5", 20));
  g.client().Run("wait 2");
  g.Screenshot("video");
  ASSERT_TRUE(g.WaitFor(std::string(kVideoCountdown) + " hidden", 10));
  ASSERT_TRUE(g.Tap(kVideoClose));
  ASSERT_TRUE(g.WaitFor(std::string(kConfirm) + " visible"));
  g.client().Run("wait 0.8");
  EXPECT_EQ(TextOf(g.client(), "PopupConfirm/Panel/Window/Body"),
            "You earned 5 gems for the sponsored video ad you have watched.");
  g.Screenshot("video_reward");
  EXPECT_EQ(g.OnServer().value("gem", 0), gem + 5);
  EXPECT_EQ(g.Economy().value("gem", -1), gem + 5);
  ASSERT_TRUE(g.Tap(kConfirmOk));
  g.client().Run("wait 2");
  Json tree = g.client().Run(std::string("tree ") + kReward);
  EXPECT_FALSE(tree["tree"].value("interactable", true)) << "the next reward waits for the server's time";
  EXPECT_EQ(g.OnServer().value("gem", 0), gem + 5);
}

TEST(EconomyE2E, APriceButtonShortOfGoldInAGameLeadsToTheShopAndBackToPay) {
  DevServer server("--seed 35");
  ASSERT_GT(server.port(), 0);
  Guest g(server, "short");
  ASSERT_TRUE(g.SignIn());
  ASSERT_TRUE(Ok(server.Admin("player", {{"pid", g.pid()}, {"gold", 5}})));
  ASSERT_TRUE(g.OpenBoard());
  ASSERT_TRUE(g.PassAndGoOn()) << "the move's reply brings the record with 5 gold";
  ASSERT_TRUE(g.Until([](const Json& e) { return e.value("gold", -1) < 20; }));

  Json board = g.State()["board"];
  ASSERT_TRUE(board.contains("rack") && board["rack"].size() == 7);
  ASSERT_TRUE(Ok(g.client().Run("drag " + board["rack"][3].value("path", "") +
                                " PanelBoard/PanelBottom/ButtonRecycle")));
  ASSERT_TRUE(g.WaitFor("ChangeLetterPopup/Panel visible"));
  g.client().Run("wait 0.8");
  const std::string price = "ChangeLetterPopup/Panel/Card/Purchase/ButtonPurchase";
  EXPECT_EQ(TextOf(g.client(), price + "/panelBuyCurrency/textInfoInefficientCurrency"), "Insufficient Gold");
  ASSERT_TRUE(g.Tap(price));
  ASSERT_TRUE(g.WaitFor("PanelHandlerShop/Panel visible", 5)) << "the shop over the board";
  g.client().Run("wait 0.5");
  g.Screenshot("shop_in_game");
  ASSERT_TRUE(g.Tap(Card("PanelHandlerShop/Panel", 0) + "/ButtonBuy"));
  ASSERT_TRUE(g.Until([](const Json& e) { return e.value("gold", 0) >= 250; }));
  ASSERT_TRUE(g.Tap("PanelHandlerShop/Panel/Header/ButtonBack"));
  ASSERT_TRUE(g.WaitFor("PanelHandlerShop/Panel hidden", 5));

  // Back at the letter change, whose price the new gold covers.
  ASSERT_TRUE(g.WaitFor("ChangeLetterPopup/Panel visible", 2));
  ASSERT_TRUE(g.WaitFor(price + "/panelPurchaseItem visible", 2));
  const int cost = std::atoi(TextOf(g.client(), price + "/panelPurchaseItem/textCurrencyAmount1").c_str());
  const int gold = g.OnServer().value("gold", 0);
  ASSERT_TRUE(g.Tap(price));
  ASSERT_TRUE(g.WaitFor("ChangeLetterPopup/Panel hidden"));
  ASSERT_TRUE(g.Until([&](const Json& e) { return e.value("gold", -1) == gold - cost; }));
  EXPECT_EQ(g.OnServer().value("gold", 0), gold - cost);
}

// A guest who switches to Turkish: the shop reads in Turkish, a double tap on a card buys one
// pack, a purchase the server refuses (it holds fewer gems than the client shows) is refused in
// Turkish and the top bar takes the server's balance, and the refill popup, short of gems, says
// how gems are earned.
TEST(EconomyE2E, ATurkishGuestShortOfGemsReadsTheShopAndTheRefusalsInTurkish) {
  DevServer server("--seed 36");
  ASSERT_GT(server.port(), 0);
  Guest g(server, "turkish-shop");
  ASSERT_TRUE(g.SignIn());
  const std::string title = std::string(kLobbyShop) + "/Header/textTitle";
  ASSERT_TRUE(g.Tap(kShopButton));
  ASSERT_TRUE(g.WaitFor(std::string(kLobbyShop) + " visible"));
  EXPECT_EQ(TextOf(g.client(), title), "Shop");
  ASSERT_TRUE(g.Tap(std::string(kLobbyShop) + "/Header/ButtonBack"));
  ASSERT_TRUE(g.WaitFor(std::string(kPlay) + " visible"));

  const char* language = "PanelHandlerLanguageSelect/Panel";
  ASSERT_TRUE(g.Tap("Panel/Screens/PanelMainMenu/Panel/PanelProfile/ButtonFlag"));
  ASSERT_TRUE(g.WaitFor(std::string(language) + " visible", 10));
  g.client().Run("wait 0.7");
  ASSERT_TRUE(g.Tap(std::string(language) + "/Card/Toggle_tr"));
  ASSERT_TRUE(g.Tap(std::string(language) + "/Card/ButtonSave"));
  ASSERT_TRUE(g.WaitFor(std::string(kPlay) + "/Text text=OYNA", 20));
  ASSERT_TRUE(g.WaitFor("PopupLoading/Panel hidden", 90)) << "the Turkish word list";

  ASSERT_TRUE(g.Tap(kShopButton));
  ASSERT_TRUE(g.WaitFor(std::string(kLobbyShop) + " visible"));
  g.client().Run("wait 1.2");
  EXPECT_EQ(TextOf(g.client(), title), "Market");
  EXPECT_EQ(TextOf(g.client(),
                   std::string(kLobbyShop) + "/Scroll/PanelShopItemsBaseScroll/GoldSection/goldPacksTitle"),
            "Altın");
  EXPECT_EQ(TextOf(g.client(), Card(kLobbyShop, 0) + "/ButtonBuy/Text"), "10 Kristal");
  EXPECT_EQ(TextOf(g.client(), Card(kLobbyShop, 2) + "/textName"), "1500 Altın");
  g.Screenshot("shop_turkish");

  // Two taps in a row on one card: one pack.
  const Json before = g.OnServer();
  ASSERT_TRUE(Ok(g.client().Run("tap " + Card(kLobbyShop, 0) + "/ButtonBuy")));
  g.client().Run("tap " + Card(kLobbyShop, 0) + "/ButtonBuy");
  g.client().Run("wait 1.5");
  EXPECT_EQ(g.OnServer().value("gem", 0), before.value("gem", 0) - 10) << "one press, one purchase";
  EXPECT_TRUE(g.Until([&](const Json& e) { return e.value("gem", -1) == before.value("gem", 0) - 10; }));

  // The server holds no gems, the client still shows some: refused in Turkish, balance refreshed.
  ASSERT_TRUE(Ok(server.Admin("player", {{"pid", g.pid()}, {"gem", 0}})));
  ASSERT_GT(g.Economy().value("gem", 0), 25);
  ASSERT_TRUE(g.Tap(Card(kLobbyShop, 1) + "/ButtonBuy"));
  ASSERT_TRUE(g.WaitFor(std::string(kConfirm) + " visible"));
  g.client().Run("wait 0.8");
  EXPECT_EQ(TextOf(g.client(), "PopupConfirm/Panel/Window/Body"),
            "Bu paket için 25 kristal gerekiyor; sizde 0 var.");
  ASSERT_TRUE(g.Until([](const Json& e) { return e.value("gem", -1) == 0; })) << "the server's balance";
  EXPECT_EQ(TextOf(g.client(), "Panel/PanelTop/Gem/Text"), "0");
  g.Screenshot("refused_turkish");
  ASSERT_TRUE(g.Tap(kConfirmOk));
  ASSERT_TRUE(g.WaitFor(std::string(kConfirm) + " hidden"));
  ASSERT_TRUE(g.Tap(std::string(kLobbyShop) + "/Header/ButtonBack"));

  // No energy and no gems: the refill says where gems come from.
  ASSERT_TRUE(Ok(server.Admin("player", {{"pid", g.pid()}, {"energy", 1}})));
  ASSERT_TRUE(g.OpenBoard());
  ASSERT_TRUE(g.PassAndGoOn()) << "the last energy spent";
  ASSERT_TRUE(g.Until([](const Json& e) { return e.value("energy", -1) == 0; }));
  ASSERT_TRUE(g.Tap(kSend));
  ASSERT_TRUE(g.WaitFor(std::string(kRefill) + " visible", 5));
  g.client().Run("wait 0.8");
  EXPECT_EQ(TextOf(g.client(), "FillEnergyPopup/Panel/Card/textEarnGems"),
            "Kristaliniz yetmiyor mu? Video izleyerek ücretsiz doldurun. Kristal, lobideki hediye kutusunun "
            "videolarından ve hediyelerden gelir.");
  EXPECT_EQ(TextOf(g.client(),
                   "FillEnergyPopup/Panel/Card/ContainerButtonGem/ButtonPurchase/panelBuyCurrency/"
                   "textInfoInefficientCurrency"),
            "Yetersiz Kristal");
  g.Screenshot("refill_short_of_gems");
}

}  // namespace
}  // namespace lv::test
