// The economy in the client's real scenes against a dev server process: the shop reached from
// the bottom bar and from a price button, the energy refill in a game, and the lobby's reward
// button with its video. Rewarded clips play on the stepped clock; the server's clock is moved on
// by as much before a clip is closed, so that the advertising endpoint sees it watched.
#include <algorithm>

#include "app/art/EconomyArt.h"
#include "core/ClientAction.h"
#include "data/DataPlayer.h"
#include "data/DataShopItem.h"
#include "economy/AdsController.h"
#include "economy/ButtonPurchaseHandler.h"
#include "economy/ButtonRewardVideoHandler.h"
#include "economy/PanelHandlerFillEnergyPopup.h"
#include "economy/PanelHandlerOpenPresentPopup.h"
#include "economy/PanelHandlerShop.h"
#include "economy/PanelHandlerSinglePurchasePopup.h"
#include "platform/engine/Button.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Input.h"
#include "platform/sdk/Advertising.h"
#include "platform/sdk/DesktopAds.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "scene/net/LoginSceneFixture.h"
#include "screens/PanelManager.h"
#include "screens/PopupConfirm.h"
#include "settings/PanelHandlerLanguageSelect.h"

namespace lv::test {
namespace {

using Panel = PanelManager::Panel;
constexpr const char* kShop = "Panel/Screens/PanelHandlerShop";
constexpr const char* kGrid =
    "Panel/Screens/PanelHandlerShop/Panel/Scroll/PanelShopItemsBaseScroll/panelGoldPackItemsGrid";

std::string TextAt(const std::string& path) {
  Element* e = SceneManager::Find(path);
  Text* t = e ? e->getInChildren<Text>(true) : nullptr;
  return t ? t->text : "<none>";
}

struct EconomySceneTest : LoginSceneTest {
  std::string pid;

  // Taps once the element takes touches (a fade or a popup over it may still be going).
  bool TapWhenReady(const std::string& path, double realSeconds = 10) {
    Element* e = nullptr;
    if (!PumpUntil(
            [&] {
              e = Find(path);
              Button* b = e ? e->get<Button>() : nullptr;
              return e && IsHittable(*e) && (!b || b->IsInteractable());
            },
            realSeconds)) {
      Element* hit = e ? engine->events().RaycastFirst(ScreenCenter(*e)) : nullptr;
      ADD_FAILURE() << path
                    << (e ? " is covered by " + (hit ? hit->path() : std::string("nothing")) : " is missing");
      return false;
    }
    return Tap(*engine, *e);
  }

  void SetUp() override {
    LoginSceneTest::SetUp();
    Settings s = CurrentSettings();
    s.adsUrl = server->http() + "/ads/";
    SetCurrentSettings(s);
    Advertisement::Shutdown();  // the provider is made from these settings
    art::BuildEconomyArt(1);
  }
  void TearDown() override {
    Advertisement::Shutdown();
    LoginSceneTest::TearDown();
  }

  void SignIn() {
    OpenClient();
    ASSERT_TRUE(TapPath("Panel/ButtonGuest"));
    ASSERT_TRUE(PumpUntil([] {
      GlobalData* g = GlobalData::Instance();
      return Scene() == "MainMenu" && g && g->shopItemsListGoldPacks.size() == 3 &&
             PanelManager::Instance() && PanelManager::Instance()->currentPanel == Panel::Menu;
    }));
    pid = *GlobalData::Instance()->player->pid;
    // The word list loads under its popup, which takes the touches meanwhile.
    ASSERT_TRUE(PumpUntil([] { return !LoadingShown(); }, 60));
    Step(1.2);  // the cover has faded away
  }
  DataPlayer& Me() { return *GlobalData::Instance()->player; }
  nlohmann::json OnServer() { return server->Admin("player", {{"pid", pid}})["player"]; }
  // Sets values on the server and brings the client's record in line with them.
  void SetOnServer(const nlohmann::json& values) {
    nlohmann::json body = values;
    body["pid"] = pid;
    server->Admin("player", body);
    const int before = connection->Count("G_PLD");
    SocketController::Request("G_PLD", nlohmann::ordered_json::object(),
                              [](const nlohmann::ordered_json& reply) {
                                GlobalData::Instance()->player->Instantiate(reply["data"]);
                              });
    ASSERT_TRUE(PumpUntil([&] {
      return connection->Count("G_PLD") > before && SocketController::storedRequestsInServer.empty() &&
             SocketController::storedRequestsInClient.empty();
    }));
  }
  static Element* Overlay() { return SceneManager::persistentRoot()->find("RewardedVideo"); }
  // Plays a shown video for `seconds` of its clip and closes it.
  void WatchAndClose(double seconds) {
    ASSERT_TRUE(PumpUntil([] {
      RewardedClipPlayer* p = Overlay() ? Overlay()->get<RewardedClipPlayer>() : nullptr;
      return p && p->state() != RewardedClipPlayer::State::Loading;
    }));
    engine->advanceFor(seconds, 0.1);
    server->Admin("clock", {{"advance", seconds + 0.5}});
    ASSERT_TRUE(TapPath("RewardedVideo/ButtonClose"));
    ASSERT_TRUE(PumpUntil([] { return Overlay() == nullptr; }));
  }
};

TEST_F(EconomySceneTest, TheShopFromTheBottomBarSellsTheGamesPacksAndShowsTheNewBalancesAtOnce) {
  SignIn();
  ASSERT_TRUE(TapPath("Panel/PanelBottom/ButtonShop"));
  PanelHandlerShop* shop = PanelHandlerShop::Instance();
  ASSERT_TRUE(shop && shop->isShown());
  EXPECT_EQ(PanelManager::Instance()->currentPanel, Panel::Shop);
  ASSERT_EQ(shop->cards().size(), 3u);
  const auto& packs = GlobalData::Instance()->shopItemsListGoldPacks;
  for (size_t i = 0; i < 3; ++i) {
    Element* card = shop->cards()[i].root;
    EXPECT_EQ(card->find("textName")->get<Text>()->text, packs[i].name);
    EXPECT_EQ(card->find("textDescription")->get<Text>()->text, packs[i].description);
    EXPECT_EQ(shop->cards()[i].buy->element()->getInChildren<Text>()->text, packs[i].price);
    Image* picture = card->find("ItemImageContainer/PanelImage/ItemImage")->get<Image>();
    ASSERT_NE(picture->sprite, nullptr);
    EXPECT_EQ(picture->sprite->name(), "shop_gold_t" + std::to_string(i + 1));
  }
  EXPECT_EQ(shop->baseScrollingLayoutHeight, 135 + 225);
  EXPECT_EQ(TextAt(std::string(kShop) + "/Panel/Scroll/PanelShopItemsBaseScroll/GoldSection/goldPacksTitle"),
            "Gold");

  // Away and back: the cards are built once.
  ASSERT_TRUE(TapPath("Panel/PanelBottom/ButtonMenu"));
  ASSERT_TRUE(TapPath("Panel/PanelBottom/ButtonShop"));
  EXPECT_EQ(shop->cards().size(), 3u);
  EXPECT_EQ(SceneManager::Find(kGrid)->childCount(), 3u);
  Step(1.2);

  const int gold = Me().gold, gem = Me().gem;
  ASSERT_TRUE(Tap(*engine, *shop->cards()[0].buy->element()));
  EXPECT_FALSE(shop->cards()[0].buy->interactable) << "one purchase of a pack at a time";
  ASSERT_TRUE(PumpUntil([&] { return Me().gold == gold + packs[0].amount; }));
  EXPECT_EQ(Me().gem, gem - 10);
  EXPECT_TRUE(shop->cards()[0].buy->interactable);
  EXPECT_EQ(TextAt("Panel/PanelTop/Gold/Text"), std::to_string(gold + packs[0].amount));
  EXPECT_EQ(TextAt("Panel/PanelTop/Gem/Text"), std::to_string(gem - 10));
  EXPECT_EQ(OnServer()["gold"], Me().gold);
  EXPECT_EQ(OnServer()["gem"], Me().gem);

  // The back key leaves the shop for the lobby.
  PressKey(*engine, Key::Escape);
  EXPECT_EQ(PanelManager::Instance()->currentPanel, Panel::Menu);
  EXPECT_FALSE(shop->isShown());

  // A language switch: the shop reads in the new language the next time it shows.
  PanelHandlerLanguageSelect* languages = PanelHandlerLanguageSelect::Instance();
  ASSERT_NE(languages, nullptr);
  languages->ShowPanel();
  for (size_t i = 0; i < languages->allLangs.size(); ++i)
    languages->toggles[i]->setIsOn(languages->allLangs[i] == "tr");
  languages->SaveSettings();
  ASSERT_TRUE(PumpUntil([] {
    return GlobalData::currentLanguage == "tr" && SocketController::storedRequestsInServer.empty();
  }));
  PumpUntil([] { return LoadingShown(); }, 3);
  ASSERT_TRUE(PumpUntil([] { return !LoadingShown(); }, 30)) << "the Turkish word list never loaded";
  Step(1.2);
  ASSERT_TRUE(TapPath("Panel/PanelBottom/ButtonShop"));
  EXPECT_EQ(TextAt(std::string(kShop) + "/Panel/Header/textTitle"), "Market");
  EXPECT_EQ(TextAt(std::string(kShop) + "/Panel/Scroll/PanelShopItemsBaseScroll/GoldSection/goldPacksTitle"),
            "Altın");
  Element* card = shop->cards()[0].root;
  EXPECT_EQ(card->find("textName")->get<Text>()->text, std::to_string(packs[0].amount) + " Altın");
  EXPECT_EQ(card->find("textDescription")->get<Text>()->text,
            "Hesabınıza " + std::to_string(packs[0].amount) + " altın eklenir");
  EXPECT_EQ(shop->cards()[0].buy->element()->getInChildren<Text>()->text, "10 Kristal");
  GlobalData::currentLanguage = "en";
}

TEST_F(EconomySceneTest, APriceButtonThatTheBalanceDoesNotCoverLeadsToTheShopAndBack) {
  SignIn();
  PanelHandlerSinglePurchasePopup* popup = PanelHandlerSinglePurchasePopup::Instance();
  ASSERT_NE(popup, nullptr);
  ButtonPurchaseHandler* price = popup->buttonPurchase;
  int paid = 0;
  struct Case {
    int above;  // the price minus the balance
    bool affordable;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.above);
    popup->ShowPanel(ButtonPurchaseHandler::Currency::Gem, "Title", "Text", Me().gem + c.above, "icon_gem",
                     "Buy it", [&] { ++paid; });
    Step(0.6);
    EXPECT_EQ(price->panelPurchaseItem->activeSelf(), c.affordable);
    EXPECT_EQ(price->panelBuyCurrency->activeSelf(), !c.affordable);
    EXPECT_EQ(price->textInfoInefficientCurrency->text, c.affordable ? "" : "Insufficient Gem");
    EXPECT_EQ((c.affordable ? price->textCurrencyAmount1 : price->textCurrencyAmount2)->text,
              std::to_string(Me().gem + c.above));
    ASSERT_TRUE(TapPath("SinglePurchasePopup/Panel/Card/Purchase/ButtonPurchase"));
    if (c.affordable) {
      EXPECT_EQ(paid, 1);
      EXPECT_NE(PanelManager::Instance()->currentPanel, Panel::Shop);
      popup->ButtonClickClose();
      Step(0.6);
    }
  }
  EXPECT_EQ(paid, 1) << "no action without the balance";
  EXPECT_EQ(PanelManager::Instance()->currentPanel, Panel::Shop);
  EXPECT_TRUE(PanelHandlerShop::Instance()->isShown());
  EXPECT_FALSE(popup->panelBase->activeSelf()) << "the popup gave way to the shop";

  // Gems come meanwhile (as a present would bring them): back at the popup, the price is covered.
  SetOnServer({{"gem", Me().gem + 1}});
  ASSERT_TRUE(TapPath(std::string(kShop) + "/Panel/Header/ButtonBack"));
  EXPECT_EQ(PanelManager::Instance()->currentPanel, Panel::Menu);
  EXPECT_FALSE(PanelHandlerShop::Instance()->isShown());
  EXPECT_TRUE(popup->panelBase->activeSelf()) << "the popup is back";
  EXPECT_TRUE(price->panelPurchaseItem->activeSelf()) << "and its price button set up again";
  ASSERT_TRUE(TapWhenReady("SinglePurchasePopup/Panel/Card/Purchase/ButtonPurchase"));
  EXPECT_EQ(paid, 2);
}

// A board screen with a player out of energy.
struct EnergySceneTest : EconomySceneTest {
  PanelHandlerFillEnergyPopup* popup = nullptr;

  static constexpr int kRefillPrice = 15;  // the dev server's

  void OpenGameWithoutEnergy(int gem) {
    SignIn();
    ASSERT_EQ(Constants::ENERGY_FILL_GEM_AMOUNT, kRefillPrice);
    SetOnServer({{"energy", 0}, {"gem", gem}});
    ASSERT_TRUE(TapPath("Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonPlay"));
    ASSERT_TRUE(PumpUntil([] { return Scene() == "Game" && Shown("PanelBoard"); }, 20));
    Step(3);  // the turn intro
    popup = PanelHandlerFillEnergyPopup::Instance();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(Me().energy, 0);
    const int moves = connection->Count("PL_RD") + connection->Count("PS_RD");
    ASSERT_TRUE(TapWhenReady("PanelBoard/PanelBottom/ButtonPlay"));
    EXPECT_TRUE(popup->isShown()) << "no move without energy: the refill instead";
    EXPECT_EQ(connection->Count("PL_RD") + connection->Count("PS_RD"), moves);
    Step(0.6);
    EXPECT_EQ(popup->textFieldTitle->text, Localization::NEED_ENERGY());
  }
};

TEST_F(EnergySceneTest, NoEnergyOpensTheRefillAndGemsRefillIt) {
  OpenGameWithoutEnergy(50);
  ButtonPurchaseHandler* price = popup->buttonPurchase;
  EXPECT_EQ(price->textCurrencyAmount1->text, std::to_string(Constants::ENERGY_FILL_GEM_AMOUNT));
  ASSERT_TRUE(TapPath("FillEnergyPopup/Panel/Card/ContainerButtonGem/ButtonPurchase"));
  ASSERT_TRUE(PumpUntil([&] { return Me().energy == Constants::ENERGY_MAX; }));
  EXPECT_EQ(Me().gem, 50 - Constants::ENERGY_FILL_GEM_AMOUNT);
  EXPECT_EQ(OnServer()["gem"], Me().gem);
  EXPECT_EQ(OnServer()["energy"], Constants::ENERGY_MAX);
  Step(0.6);
  EXPECT_FALSE(popup->isShown());
}

TEST_F(EnergySceneTest, WithTooFewGemsTheRefillOffersTheShopOverTheBoard) {
  OpenGameWithoutEnergy(kRefillPrice - 1);
  EXPECT_EQ(popup->buttonPurchase->textInfoInefficientCurrency->text, "Insufficient Gem");
  ASSERT_TRUE(TapPath("FillEnergyPopup/Panel/Card/ContainerButtonGem/ButtonPurchase"));
  PanelHandlerShop* shop = PanelHandlerShop::Instance();
  ASSERT_TRUE(shop && shop->isShown());
  EXPECT_EQ(connection->Count("RW_FWG"), 0);
  PressKey(*engine, Key::Escape);
  EXPECT_FALSE(shop->isShown()) << "the back key closes the shop, not the game";
  EXPECT_TRUE(popup->isShown()) << "back at the refill";
  EXPECT_FALSE(Shown("PanelHandlerYesNoPopup/Panel"));
}

TEST_F(EnergySceneTest, AVideoWatchedToTheEndRefillsAndASkippedOneDoesNot) {
  OpenGameWithoutEnergy(0);
  ASSERT_TRUE(PumpUntil([&] { return popup->containerButtonVideo->activeSelf(); }, 10))
      << "the video button shows once a video is ready";
  ASSERT_TRUE(TapPath("FillEnergyPopup/Panel/Card/ContainerButtonVideo/ButtonWatchVideo"));
  WatchAndClose(2);
  Step(0.5);
  EXPECT_EQ(connection->Count("RW_FE"), 0) << "skipped: no reward asked for";
  EXPECT_TRUE(popup->isShown());

  ASSERT_TRUE(PumpUntil([&] { return popup->containerButtonVideo->activeSelf(); }, 10));
  ASSERT_TRUE(TapPath("FillEnergyPopup/Panel/Card/ContainerButtonVideo/ButtonWatchVideo"));
  WatchAndClose(5.2);
  ASSERT_TRUE(PumpUntil([&] { return Me().energy == Constants::ENERGY_MAX; }));
  EXPECT_EQ(connection->Count("RW_FE"), 1);
  EXPECT_EQ(connection->Last("RW_FE")["data"], nlohmann::ordered_json::object());
  EXPECT_EQ(OnServer()["energy"], Constants::ENERGY_MAX);
  Step(0.6);
  EXPECT_FALSE(popup->isShown());
}

TEST_F(EconomySceneTest, TheRewardButtonPaysGemsForAFinishedVideoOnly) {
  SignIn();
  Element* e = SceneManager::Find("Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonRewardVideo");
  ASSERT_NE(e, nullptr);
  ButtonRewardVideoHandler* button = e->get<ButtonRewardVideoHandler>();
  ASSERT_TRUE(PumpUntil([&] { return button->available(); }, 20)) << "a video ready and no time to wait";
  Step(1.2);
  EXPECT_NEAR(button->rewardBox->color.a, 1, 0.01);

  const int gem = Me().gem;
  ASSERT_TRUE(TapWhenReady("Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonRewardVideo"));
  EXPECT_FALSE(button->available());
  WatchAndClose(5.2);
  ASSERT_TRUE(PumpUntil([&] { return Me().gem == gem + 5; }));
  EXPECT_EQ(OnServer()["gem"], gem + 5);
  EXPECT_EQ(TextAt("Panel/PanelTop/Gem/Text"), std::to_string(gem + 5));
  ASSERT_TRUE(PumpUntil([] { return Shown("PopupConfirm/Panel"); }));
  EXPECT_EQ(PopupConfirm::Instance()->textFieldBody->text,
            "You earned 5 gems for the sponsored video ad you have watched.");
  ASSERT_TRUE(TapWhenReady("PopupConfirm/Panel/Window/ButtonOk"));

  // The next reward waits for the server's time; then a skipped video earns nothing.
  Step(10);
  EXPECT_FALSE(button->available());
  server->Admin("clock", {{"advance", 600}});
  Step(600);
  ASSERT_TRUE(PumpUntil([&] { return button->available(); }, 20));
  ASSERT_TRUE(TapWhenReady("Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonRewardVideo"));
  WatchAndClose(1);
  Step(0.5);
  EXPECT_EQ(connection->Count("RW_UVA"), 1);
  EXPECT_EQ(Me().gem, gem + 5);
  EXPECT_TRUE(PumpUntil([&] { return button->available(); }, 20)) << "offered again";
}

// The shop's layout against the game parameters, without a server.
struct ShopLayoutTest : ::testing::Test {
  std::unique_ptr<Engine> engine;
  void TearDown() override {
    engine.reset();
    ResetAllSingletonsForTesting();
  }
};

TEST_F(ShopLayoutTest, TheScrollingHeightGrowsByARowPerThreePacksAndUnknownPacksShowTheEmptyPicture) {
  ASSERT_TRUE(Localization::Init());
  art::BuildEconomyArt(1);
  struct Case {
    std::vector<std::string> keys;
    int height;
  } cases[] = {{{}, 135},
               {{"GOLD_BY_GEM_T1", "GOLD_BY_GEM_T2", "GOLD_BY_GEM_T3"}, 360},
               {{"GOLD_BY_GEM_T1", "GOLD_BY_GEM_T2", "GOLD_BY_GEM_T3", "GOLD_BY_GEM_T9"}, 585}};
  for (const Case& c : cases) {
    engine.reset();  // one engine at a time
    ResetAllSingletonsForTesting();
    engine = std::make_unique<Engine>(EngineOptions{});
    ASSERT_TRUE(engine->start());
    PanelHandlerShop* shop = nullptr;
    SceneManager::Register("Shop", [&](Element& root) {
      root.AddChild("GlobalData")->add<GlobalData>();
      shop = BuildPanelHandlerShop(root, true);
    });
    SceneManager::LoadScene("Shop");
    for (const auto& key : c.keys) {
      DataShopItem item;
      item.storeKey = item.productKey = key;
      GlobalData::Instance()->shopItemsListGoldPacks.push_back(item);
    }
    engine->advance(0.02);
    shop->ShowPanel();
    EXPECT_EQ(shop->baseScrollingLayoutHeight, c.height) << c.keys.size();
    EXPECT_EQ(shop->panelShopItemsBaseScroll->size().y, c.height);
    ASSERT_EQ(shop->cards().size(), c.keys.size());
    if (!c.keys.empty()) {
      Image* last = shop->cards().back().root->find("ItemImageContainer/PanelImage/ItemImage")->get<Image>();
      ASSERT_NE(last->sprite, nullptr);
      EXPECT_EQ(last->sprite->name(), c.keys.size() == 4 ? "shop_empty" : "shop_gold_t3");
    }
  }
}

}  // namespace
}  // namespace lv::test

namespace lv::test {
namespace {

struct PresentsSceneTest : EconomySceneTest {
  std::string ServerOptions() const override { return "--seed 7 --welcome-present"; }
};

TEST_F(PresentsSceneTest, TheWelcomePresentShowsInTheLobbyAndIsPaidOnceWhenOpened) {
  SignIn();
  ASSERT_TRUE(PumpUntil([] { return Shown("OpenPresentPopup/Panel"); }));
  PanelHandlerOpenPresentPopup* popup = PanelHandlerOpenPresentPopup::Instance();
  EXPECT_EQ(popup->textFieldTitle->text, "Welcome to Lettrovex!");
  EXPECT_EQ(popup->textPresents[0]->text, "200 Gold");
  EXPECT_EQ(popup->textPresents[1]->text, "10 Crystals");
  EXPECT_TRUE(Shown("OpenPresentPopup/Panel/Card/Present1"));
  EXPECT_FALSE(Shown("OpenPresentPopup/Panel/Card/Present2")) << "two items, two slots";
  const int gold = Me().gold, gem = Me().gem;
  ASSERT_TRUE(TapWhenReady("OpenPresentPopup/Panel/Card/ButtonPositive"));
  ASSERT_TRUE(PumpUntil([&] { return Me().gold == gold + 200; }));
  EXPECT_EQ(Me().gem, gem + 10);
  EXPECT_EQ(OnServer()["gold"], gold + 200);
  EXPECT_EQ(TextAt("Panel/PanelTop/Gold/Text"), std::to_string(gold + 200));
  Step(1);
  EXPECT_FALSE(Shown("OpenPresentPopup/Panel")) << "no other present";
  EXPECT_EQ(connection->Count("OP_PR"), 1);
}

TEST_F(PresentsSceneTest, ATurkishPlayerReadsThePresentInTurkish) {
  Prefs().SetString("lang", "tr");
  SignIn();
  ASSERT_TRUE(PumpUntil([] { return Shown("OpenPresentPopup/Panel"); }));
  PanelHandlerOpenPresentPopup* popup = PanelHandlerOpenPresentPopup::Instance();
  EXPECT_EQ(popup->textFieldTitle->text, "Letroviks'e hoş geldin!");
  EXPECT_EQ(popup->textPresents[0]->text, "200 Altın");
  EXPECT_EQ(popup->textPresents[1]->text, "10 Kristal");
}

}  // namespace
}  // namespace lv::test
