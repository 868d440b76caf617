// The lobby scene's bars, the screen manager and the back key on a stepped clock, with
// stand-in screens that record what the manager and the bars ask of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes/LoginScene.h"
#include "app/scenes/MainMenuScene.h"
#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/ForegroundEffectHandler.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Utility.h"
#include "data/DataPlayer.h"
#include "data/DataShopItem.h"
#include "net/MD5Util.h"
#include "net/PanelLogin.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestDriver.h"
#include "platform/ui/Text.h"
#include "screens/BackButtonHandler.h"
#include "screens/PanelHandlerBottom.h"
#include "screens/PanelHandlerTop.h"
#include "screens/PanelHandlerYesNoPopup.h"
#include "screens/PanelManager.h"

namespace lv {
namespace {

using Panel = PanelManager::Panel;
constexpr double kEpoch = 1700000000.0;

struct BarsTest : ::testing::Test {
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  app::MainMenuLayout layout;
  // What the stand-in screens were asked to do, in order ("show Menu", "hide Shop", ...).
  std::vector<std::string> calls;

  void SetUp() override {
    ResetAllSingletonsForTesting();
    ASSERT_TRUE(Localization::Init());
    GlobalData::currentLanguage = "en";
    GlobalData::countDuelInviteRequests = GlobalData::countFriendshipInviteRequests = 0;
    GlobalData::countUnreadMessages = 0;
    Constants::ResetToDefaults();
    Utility::SetClockForTesting([c = clock] { return kEpoch + c->now(); });
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine->start());
    SceneManager::Register("Boot", [](Element& root) { root.AddChild("GlobalData")->add<GlobalData>(); });
    SceneManager::Register("MainMenu", [this](Element& root) {
      layout = app::BuildMainMenuScene(root);
      for (Panel p : {Panel::Menu, Panel::Invites, Panel::Letters, Panel::Friends, Panel::Chat, Panel::Shop})
        AddScreen(p);
    });
    SceneManager::Register("Game", [](Element& root) { app::AddScenePopups(root); });
    SceneManager::Register("Other", [](Element&) {});
    SceneManager::LoadScene("Boot");
    BackButtonHandler::Instance();
    engine->advance(0.01);
  }
  void TearDown() override {
    engine.reset();
    ResetAllSingletonsForTesting();
    Utility::SetClockForTesting({});
    Constants::ResetToDefaults();
  }

  void AddScreen(Panel p) {
    Element* root = layout.screens->AddChild(PanelManager::Name(p));
    root->stretch();
    root->SetActive(false);
    const std::string name = PanelManager::Name(p);
    layout.manager->RegisterScreen(p, {[this, p, root, name] {
                                         calls.push_back("show " + name);
                                         PanelManager::StandardShow(p, root);
                                       },
                                       [this, root, name] {
                                         calls.push_back("hide " + name);
                                         root->SetActive(false);
                                       },
                                       [this, name] { calls.push_back("fadeOut " + name); }});
  }

  void OpenMainMenu(Panel first = Panel::Menu) {
    SceneManager::LoadScene("MainMenu");
    engine->advance(0.01);
    ASSERT_TRUE(layout.manager->ShowScreen(first));
    engine->advanceFor(1.2, 0.1);  // the cover has faded away
    calls.clear();
  }
  DataPlayer& Player() { return *GlobalData::Instance()->player; }
  static std::string TextOf(Text* t) { return t ? t->text : "<none>"; }
  bool TapAt(const std::string& path) {
    Element* e = SceneManager::Find(path);
    return e != nullptr && Tap(*engine, *e);
  }
  static bool CoverShown() {
    ForegroundEffectHandler* cover = ForegroundEffectHandler::Instance();
    return cover && cover->panelForeground && cover->panelForeground->activeInHierarchy();
  }
};

// ---- top bar -----------------------------------------------------------------------------

TEST_F(BarsTest, EnergyRemainingTexts) {
  struct Case {
    int energy, max, charge;
    double sinceLastUnit;
    const char* energyText;
    const char* remaining;
  } cases[] = {
      {5, 10, 180, 115, "5", "1:05"},   // 65 s left
      {5, 10, 900, 300, "5", "10:00"},  // 600 s left
      {5, 10, 180, 171, "5", "0:09"},  {3, 10, 900, 150, "3", "12:30"}, {10, 10, 180, 0, "10", "MAX"},
      {9, 10, 180, 181, "10", "MAX"},  // the unit that was due is credited first
  };
  OpenMainMenu();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remaining);
    Constants::ENERGY_MAX = c.max;
    Constants::ENERGY_CHARGE_TIME = c.charge;
    Player().energy = c.energy;
    Player().energyupdatetime = Utility::GetCurrentTime() - c.sinceLastUnit;
    layout.top->UpdateEnergyCounter();
    EXPECT_EQ(TextOf(layout.top->energy), c.energyText);
    EXPECT_EQ(TextOf(layout.top->energyRemaining), c.remaining);
  }
}

TEST_F(BarsTest, EnergyCounterTicksOncePerSecondAndCatchesUpAfterALongFrame) {
  struct Case {
    double accumulatedBefore;  // besides the first frame's 0.05 s
    int ticks;
  } cases[] = {{0.0, 3}, {0.7, 3}, {0.8, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accumulatedBefore);
    SceneManager::LoadScene("MainMenu");
    // Every recomputation credits one unit: the last credit lies far in the past.
    Constants::ENERGY_MAX = 1000;
    Constants::ENERGY_CHARGE_TIME = 180;
    Player().energy = 0;
    Player().energyupdatetime = Utility::GetCurrentTime() - 180 * 500;
    engine->advance(0.05);  // first frame: one tick at once
    EXPECT_EQ(Player().energy, 1);
    if (c.accumulatedBefore > 0) engine->advance(c.accumulatedBefore);
    EXPECT_EQ(Player().energy, 1);
    engine->advance(3.2);
    EXPECT_EQ(Player().energy, 1) << "the long frame's own duration counts from the next frame";
    engine->advance(0.01);
    EXPECT_EQ(Player().energy, 1 + c.ticks);
    EXPECT_EQ(TextOf(layout.top->energy), std::to_string(1 + c.ticks));
  }
}

TEST_F(BarsTest, SetValuesShowsMaxExperienceFromLevelFifty) {
  OpenMainMenu();
  struct Case {
    int level;
    const char* experience;
  } cases[] = {{49, "120/300"}, {50, "MAX"}, {57, "MAX"}, {1, "120/300"}};
  for (const Case& c : cases) {
    Player().level = c.level;
    Player().expCurrent = 120;
    Player().expLimit = 300;
    Player().gold = 1234;
    Player().gem = 56;
    layout.top->SetValues();
    EXPECT_EQ(TextOf(layout.top->experience), c.experience) << c.level;
    EXPECT_EQ(TextOf(layout.top->level), std::to_string(c.level));
  }
  EXPECT_EQ(TextOf(layout.top->gold), "1234");
  EXPECT_EQ(TextOf(layout.top->gem), "56");
}

TEST_F(BarsTest, EveryFillOfThePlayerRecordRedrawsTheBarAtOnce) {
  OpenMainMenu();
  Constants::ENERGY_MAX = 10;
  Constants::ENERGY_CHARGE_TIME = 180;
  auto record = [](int gold, int gem, int energy) {
    return nlohmann::ordered_json{{"pid", "p1"},
                                  {"pn", "Ann"},
                                  {"gender", "f"},
                                  {"lang", "en"},
                                  {"level", 3},
                                  {"gold", gold},
                                  {"gem", gem},
                                  {"hot", {{"start", 0}, {"end", 0}}},
                                  {"energy", energy},
                                  {"energyupdatetime", kEpoch + 0.5},
                                  {"stats", {{"played", 1}, {"total", 2}, {"avg", 2}}},
                                  {"exp", {{"current", 5}, {"limit", 300}}},
                                  {"recycle", 0}};
  };
  ASSERT_TRUE(Player().Instantiate(record(777, 12, 4)));
  EXPECT_EQ(TextOf(layout.top->gold), "777") << "no frame in between";
  EXPECT_EQ(TextOf(layout.top->gem), "12");
  EXPECT_EQ(TextOf(layout.top->energy), "4");

  layout.top->setEnabled(false);
  ASSERT_TRUE(Player().Instantiate(record(5, 6, 7)));
  EXPECT_EQ(TextOf(layout.top->gold), "777") << "a disabled bar does not listen";
  layout.top->setEnabled(true);
  ASSERT_TRUE(Player().Instantiate(record(5, 6, 7)));
  EXPECT_EQ(TextOf(layout.top->gold), "5");
  EXPECT_EQ(TextOf(layout.top->energy), "7");
}

TEST_F(BarsTest, WithoutAGlobalStateTheEnergyTextsAreEmpty) {
  // A fresh engine without the global state the fixture started.
  ResetAllSingletonsForTesting();
  engine.reset();
  EngineOptions o;
  o.clock = clock;
  engine = std::make_unique<Engine>(std::move(o));
  ASSERT_TRUE(engine->start());
  PanelHandlerTop* top = nullptr;
  SceneManager::Register("Lone", [&top](Element& r) {
    auto* e = r.AddChild("Bar");
    top = e->add<PanelHandlerTop>();
    top->energy = e->AddChild("E")->add<Text>("x");
    top->energyRemaining = e->AddChild("R")->add<Text>("y");
  });
  SceneManager::LoadScene("Lone");
  engine->advance(0.1);
  EXPECT_EQ(top->energy->text, "");
  EXPECT_EQ(top->energyRemaining->text, "");
}

// ---- bottom bar --------------------------------------------------------------------------

TEST_F(BarsTest, BadgesShowPositiveCountsOnly) {
  struct Case {
    int duel, friendship, unread;
    bool invitesShown;
    const char* invitesText;
    bool messageShown;
    const char* messageText;
  } cases[] = {
      {0, 0, 0, false, "", false, ""},
      {2, 3, 1, true, "5", true, "1"},
      {-1, 0, -4, false, "", false, ""},
      {-2, 3, 12, true, "1", true, "12"},
      {99, 0, 99, true, "99", true, "99"},
      {60, 40, 100, true, "99+", true, "99+"},
      // The sum of two counts at the top of the range stays there, still "more than 99".
      {INT32_MAX, INT32_MAX, INT32_MAX, true, "99+", true, "99+"},
      {INT32_MIN, INT32_MIN, INT32_MIN, false, "", false, ""},
  };
  OpenMainMenu();
  for (const Case& c : cases) {
    GlobalData::countDuelInviteRequests = c.duel;
    GlobalData::countFriendshipInviteRequests = c.friendship;
    GlobalData::countUnreadMessages = c.unread;
    layout.bottom->textBadgeInvites->text = "";
    layout.bottom->textBadgeMessage->text = "";
    layout.bottom->UpdateBadgeNumbers();
    EXPECT_EQ(layout.bottom->badgeInvites->activeSelf(), c.invitesShown);
    EXPECT_EQ(layout.bottom->badgeMessage->activeSelf(), c.messageShown);
    EXPECT_EQ(layout.bottom->textBadgeInvites->text, c.invitesText);
    EXPECT_EQ(layout.bottom->textBadgeMessage->text, c.messageText);
  }
}

TEST_F(BarsTest, BadgesFollowThePushesOnlyWhileTheBarIsEnabled) {
  OpenMainMenu();
  GlobalData::countDuelInviteRequests = 1;
  EventManager::TriggerEvent("OA_DUL");
  EXPECT_TRUE(layout.bottom->badgeInvites->activeSelf());
  GlobalData::countUnreadMessages = 3;
  EventManager::TriggerEvent("OA_MSG");
  EXPECT_EQ(layout.bottom->textBadgeMessage->text, "3");

  layout.bottom->setEnabled(false);
  GlobalData::countDuelInviteRequests = 0;
  GlobalData::countFriendshipInviteRequests = 4;
  EventManager::TriggerEvent("OA_FRN");
  EXPECT_EQ(layout.bottom->textBadgeInvites->text, "1") << "not listening while disabled";

  layout.bottom->setEnabled(true);
  EventManager::TriggerEvent("OA_FRN");
  EXPECT_EQ(layout.bottom->textBadgeInvites->text, "4");
}

TEST_F(BarsTest, BottomBarButtonOfTheActiveScreenDoesNothing) {
  OpenMainMenu(Panel::Menu);
  ASSERT_TRUE(TapAt("Panel/PanelBottom/ButtonMenu"));
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(CoverShown()) << "no cover fade";

  ASSERT_TRUE(TapAt("Panel/PanelBottom/ButtonShop"));
  EXPECT_EQ(calls, (std::vector<std::string>{"hide Menu", "show Shop"}));
  EXPECT_EQ(layout.manager->currentPanel, Panel::Shop);
  EXPECT_TRUE(CoverShown());
  calls.clear();
  engine->advanceFor(1.2, 0.1);
  ASSERT_TRUE(TapAt("Panel/PanelBottom/ButtonShop"));
  EXPECT_TRUE(calls.empty());

  struct Case {
    const char* button;
    Panel target;
  } cases[] = {{"ButtonInvites", Panel::Invites},
               {"ButtonFriends", Panel::Friends},
               {"ButtonLetters", Panel::Letters},
               {"ButtonMenu", Panel::Menu}};
  for (const Case& c : cases) {
    calls.clear();
    const std::string from = PanelManager::Name(layout.manager->currentPanel);
    engine->advanceFor(1.2, 0.1);
    ASSERT_TRUE(TapAt(std::string("Panel/PanelBottom/") + c.button)) << c.button;
    EXPECT_EQ(calls, (std::vector<std::string>{"hide " + from,
                                               std::string("show ") + PanelManager::Name(c.target)}));
    EXPECT_EQ(layout.manager->currentPanel, c.target);
  }
}

TEST_F(BarsTest, ABottomBarButtonWhoseScreenIsMissingLeavesTheCurrentScreenShown) {
  OpenMainMenu(Panel::Menu);
  layout.manager->UnregisterScreen(Panel::Shop);
  ASSERT_TRUE(TapAt("Panel/PanelBottom/ButtonShop"));
  EXPECT_TRUE(calls.empty()) << "the lobby is neither hidden nor covered";
  EXPECT_EQ(layout.manager->currentPanel, Panel::Menu);
  EXPECT_TRUE(layout.screens->find("Menu")->activeSelf());

  // The other buttons still work, and Menu brings the lobby back.
  ASSERT_TRUE(TapAt("Panel/PanelBottom/ButtonFriends"));
  engine->advanceFor(1.2, 0.1);
  ASSERT_TRUE(TapAt("Panel/PanelBottom/ButtonShop"));
  ASSERT_TRUE(TapAt("Panel/PanelBottom/ButtonMenu"));
  EXPECT_EQ(calls, (std::vector<std::string>{"hide Menu", "show Friends", "hide Friends", "show Menu"}));
  EXPECT_EQ(layout.manager->currentPanel, Panel::Menu);
}

TEST_F(BarsTest, ManagerHidesInItsOrderAndLeavesCurrentPanelAlone) {
  SceneManager::LoadScene("MainMenu");
  engine->advance(0.01);
  layout.manager->HideActivePanel();
  layout.manager->FadeOutActivePanel();
  EXPECT_TRUE(calls.empty()) << "nothing before the first screen showed";
  layout.manager->HideAllPanels();
  EXPECT_EQ(calls, (std::vector<std::string>{"hide Menu", "hide Invites", "hide Letters", "hide Friends",
                                             "hide Shop", "hide Chat"}));
  EXPECT_EQ(layout.manager->currentPanel, Panel::Login);
  calls.clear();
  layout.manager->ShowScreen(Panel::Friends);
  layout.manager->FadeOutActivePanel();
  layout.manager->HideActivePanel();
  EXPECT_EQ(calls, (std::vector<std::string>{"show Friends", "fadeOut Friends", "hide Friends"}));
  EXPECT_EQ(layout.manager->currentPanel, Panel::Friends);
}

// ---- back key ----------------------------------------------------------------------------

TEST_F(BarsTest, BackKeyOnLobbyScreens) {
  struct Case {
    Panel from;
    std::vector<std::string> expected;
    Panel after;
  } cases[] = {
      {Panel::Chat, {"hide Chat", "show Friends"}, Panel::Friends},
      {Panel::Invites, {"hide Invites", "show Menu"}, Panel::Menu},
      {Panel::Letters, {"hide Letters", "show Menu"}, Panel::Menu},
      {Panel::Friends, {"hide Friends", "show Menu"}, Panel::Menu},
      {Panel::Shop, {"hide Shop", "show Menu"}, Panel::Menu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(PanelManager::Name(c.from));
    OpenMainMenu(c.from);
    PressKey(*engine, Key::Escape);
    EXPECT_EQ(calls, c.expected);
    EXPECT_EQ(layout.manager->currentPanel, c.after);
    EXPECT_FALSE(engine->quitRequested());
  }
}

TEST_F(BarsTest, BackKeyOnTheLobbyAsksToQuit) {
  OpenMainMenu(Panel::Menu);
  PressKey(*engine, Key::Escape);
  PanelHandlerYesNoPopup* popup = PanelHandlerYesNoPopup::Instance();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isShown());
  EXPECT_EQ(popup->textFieldTitle->text, Localization::QUIT_TITLE());
  EXPECT_EQ(popup->textFieldBody->text, Localization::QUIT_BODY());
  EXPECT_EQ(popup->textFieldPositive->text, Localization::YES());
  EXPECT_EQ(popup->textFieldNegative->text, Localization::NO());
  EXPECT_TRUE(calls.empty());

  engine->advanceFor(0.6, 0.1);
  popup->ButtonClickNegative();
  engine->advanceFor(0.6, 0.1);
  EXPECT_FALSE(popup->isShown());
  EXPECT_FALSE(engine->quitRequested()) << "no only closes the question";
  EXPECT_EQ(layout.manager->currentPanel, Panel::Menu);

  PressKey(*engine, Key::Escape);
  engine->advanceFor(0.6, 0.1);
  popup->ButtonClickPositive();
  EXPECT_TRUE(engine->quitRequested());
}

TEST_F(BarsTest, BackKeyBeforeTheFirstScreenAndInOtherScenesDoesNothing) {
  SceneManager::LoadScene("MainMenu");
  engine->advance(0.01);
  PressKey(*engine, Key::Escape);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(PanelHandlerYesNoPopup::Instance()->isShown());
  SceneManager::LoadScene("Other");
  PressKey(*engine, Key::Escape);
  EXPECT_FALSE(engine->quitRequested());
}

TEST_F(BarsTest, BackKeyInAGameAsksToReturnToTheLobby) {
  SceneManager::LoadScene("Game");
  engine->advance(0.01);
  PressKey(*engine, Key::Escape);
  PanelHandlerYesNoPopup* popup = PanelHandlerYesNoPopup::Instance();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->textFieldTitle->text, Localization::RETURN_MENU_TITLE());
  EXPECT_EQ(popup->textFieldBody->text, Localization::RETURN_MENU_BODY());
  engine->advanceFor(0.6, 0.1);
  popup->ButtonClickPositive();
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "MainMenu");
  EXPECT_FALSE(engine->quitRequested());
}

// ---- sign-in helpers ---------------------------------------------------------------------

TEST(Md5Util, LowerCaseHexOfTheUtf8Bytes) {
  EXPECT_EQ(MD5Util::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(MD5Util::Md5Sum("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(MD5Util::Md5Sum("İstanbul"), "ce941560c5a7ba9ff5cd24f5f9d75065");
}

TEST(GoldPacks, BuiltInMemberOrderWithTruncatedNumbersAndTexts) {
  ASSERT_TRUE(Localization::Init());
  GlobalData::currentLanguage = "tr";
  nlohmann::ordered_json packs = nlohmann::ordered_json::parse(
      R"({"GOLD_BY_GEM_T3": {"gem": 50, "gold": 1500}, "BROKEN": 7,
          "NEW_PACK": {"gem": 9.9, "gold": "700.5"}, "GOLD_BY_GEM_T1": {"gold": 250}})");
  std::vector<DataShopItem> built = PanelLogin::BuildGoldPacks(packs);
  GlobalData::currentLanguage = "en";
  ASSERT_EQ(built.size(), 3u);
  EXPECT_EQ(built[0].storeKey, "GOLD_BY_GEM_T3");
  EXPECT_EQ(built[0].price, "50 Kristal");
  EXPECT_EQ(built[0].name, "1500 Altın");
  EXPECT_EQ(built[0].description, "Hesabınıza 1500 altın eklenir");
  EXPECT_EQ(built[1].productKey, "NEW_PACK");
  EXPECT_EQ(built[1].amount, 700);
  EXPECT_EQ(built[1].price, "9 Kristal");
  EXPECT_EQ(built[2].price, "0 Kristal");
  EXPECT_TRUE(PanelLogin::BuildGoldPacks(nlohmann::ordered_json::object()).empty());
  EXPECT_TRUE(PanelLogin::BuildGoldPacks(nullptr).empty());
}

}  // namespace
}  // namespace lv
