// The lobby's start sequence and its reply handlers, through a recording request seam.
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "core/Localization.h"
#include "core/Utility.h"
#include "data/DataChallenge.h"
#include "net/ServerOnlineAction.h"
#include "net/ServerRequest.h"
#include "platform/services/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/match/TurnFixture.h"
#include "screens/PanelHandlerHotPlayers.h"
#include "screens/PanelMainMenu.h"

namespace lv::test {
namespace {

using Json = nlohmann::ordered_json;

class MainMenuTest : public TurnFixture {
 protected:
  struct Sent {
    std::string code;
    Json data;
    PanelMainMenu::Callback reply;
  };
  std::vector<Sent> sent;
  std::vector<std::string> urls;
  bool appInstalled = false;
  PanelMainMenu* m = nullptr;

  void Start(bool signedIn = true) {
    PanelMainMenu::hooks() = {};
    PanelMainMenu::hooks().request = [this](const std::string& code, Json data, PanelMainMenu::Callback cb,
                                            PanelMainMenu::ErrorCallback, RequestLost) {
      sent.push_back({code, std::move(data), std::move(cb)});
    };
    PanelMainMenu::hooks().openUrl = [this](const std::string& url) {
      urls.push_back(url);
      return url.rfind("fb://", 0) != 0 || appInstalled;
    };
    Load([this](Element& root) { m = BuildPanelMainMenu(root); });
    if (!signedIn) me->pid.reset();
  }
  void TearDown() override {
    PanelMainMenu::hooks() = {};
    TurnFixture::TearDown();
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> out;
    for (const auto& s : sent) out.push_back(s.code);
    return out;
  }
  Sent* Find(const std::string& code) {
    for (auto& s : sent)
      if (s.code == code) return &s;
    return nullptr;
  }
};

TEST_F(MainMenuTest, StartSendsTheEntryRequestsInOrder) {
  GlobalData::currentLanguage = "tr";
  Start();
  EXPECT_EQ(Codes(),
            (std::vector<std::string>{"G_SOCD", "G_WBD", "G_HPBL", "G_RQC", "G_UMC", "G_ACB", "G_PLL"}));
  EXPECT_EQ(Find("G_SOCD")->data, (Json{{"pid", "me"}}));
  EXPECT_EQ(Find("G_WBD")->data, (Json{{"timestamp", "0"}, {"count", "20"}}));
  EXPECT_EQ(Find("G_HPBL")->data, Json::object());
  EXPECT_EQ(Find("G_RQC")->data, Json::object());
  EXPECT_EQ(m->textPlayerName->text, "Me");
  EXPECT_EQ(m->textPlay->text, "PLAY");
  EXPECT_EQ(m->flagMap.at("tr"), "flag_tr");
  EXPECT_EQ(m->flagMap.at("en"), "flag_en");
  EXPECT_FALSE(m->panelWaitingBoards->activeSelf());
  EXPECT_FALSE(m->buttonWaitingBoards->activeSelf());
  EXPECT_FALSE(m->buttonJoinHotPlayers->activeSelf());

  // Showing the lobby again fetches nothing.
  sent.clear();
  m->HidePanel();
  m->ShowPanel();
  engine->advance(0.1);
  EXPECT_TRUE(sent.empty());
}

TEST_F(MainMenuTest, ALanguageChangeEmptiesTheHotPlayersAndAsksForBothListsAgain) {
  Start();
  GlobalData::Instance()->addNewHotPlayerData(
      Json{{"pid", "h"}, {"pn", "H"}, {"gender", "m"}, {"start", 1}, {"end", 2}});
  sent.clear();
  m->LanguageSettingsUpdated();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"G_HPBL", "G_WBD", "G_ACB", "G_PLL"}));
  EXPECT_EQ(GlobalData::Instance()->hotPlayerList.Count(), 0u);
}

// A hot player pushed while another screen hides the lobby is drawn when the lobby shows again,
// from the global state: nothing is asked for on the way.
TEST_F(MainMenuTest, ShowingTheLobbyDrawsTheHotPlayersPushedWhileItWasHidden) {
  Start();
  auto shownRows = [this] {
    int n = 0;
    for (Element* row : m->hotPlayers->rows) n += row->activeSelf() ? 1 : 0;
    return n;
  };
  const double end = Utility::GetCurrentTime() + 3600;
  Json list = Json::array();
  for (int i = 0; i < 6; ++i)
    list.push_back(
        Json{{"pid", "h" + std::to_string(i)}, {"pn", "H"}, {"gender", "m"}, {"start", 1}, {"end", end}});
  Find("G_HPBL")->reply(Json{{"data", {{"list", list}, {"extra", Json::array()}}}});
  RunUntil(1);
  ASSERT_EQ(shownRows(), 6);

  m->HidePanel();
  GlobalData::Instance()->addNewHotPlayerData(
      Json{{"pid", "h6"}, {"pn", "New"}, {"gender", "f"}, {"start", 1}, {"end", end + 60}});
  EventManager::TriggerEvent(ServerOnlineAction::HOT_PLAYER_ADDED());
  RunUntil(2);
  sent.clear();
  m->ShowPanel();
  RunUntil(3);
  EXPECT_EQ(shownRows(), 7);
  EXPECT_TRUE(sent.empty());
}

TEST_F(MainMenuTest, NothingIsSentWithoutASignedInPlayer) {
  ResetAllSingletonsForTesting();
  me->pid.reset();
  PanelMainMenu::hooks().request = [this](const std::string& code, Json, PanelMainMenu::Callback,
                                          PanelMainMenu::ErrorCallback, RequestLost) {
    sent.push_back({code, {}, {}});
  };
  // The player record is set before the scene's first frame.
  EngineOptions o;
  o.clock = clock;
  engine = std::make_unique<Engine>(std::move(o));
  ASSERT_TRUE(engine->start());
  SceneManager::Register("Lobby", [this](Element& root) {
    root.AddChild("GlobalData")->add<GlobalData>();
    m = BuildPanelMainMenu(root);
  });
  SceneManager::LoadScene("Lobby");
  GlobalData::Instance()->player = me;
  ASSERT_TRUE(Localization::Init());
  engine->advance(0.02);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(m->textPlay->text, "PLAY");
}

TEST_F(MainMenuTest, RepliesFillCountsLettersAndKeepTheBoardWithoutChallenge) {
  Start();
  int badges = 0;
  PanelMainMenu::hooks().updateBadges = [&] { ++badges; };
  Find("G_RQC")->reply(Json{{"data", {{"count", {{"duel", 3}, {"friend", 2.7}}}}}});
  EXPECT_EQ(GlobalData::countDuelInviteRequests, 3);
  EXPECT_EQ(GlobalData::countFriendshipInviteRequests, 2);
  Find("G_UMC")->reply(Json{{"data", {{"messagecount", 9}}}});
  EXPECT_EQ(GlobalData::countUnreadMessages, 9);
  EXPECT_EQ(badges, 2);
  // Malformed replies are ignored.
  Find("G_UMC")->reply(Json{{"data", {{"messagecount", "many"}}}});
  Find("G_RQC")->reply(Json{{"data", nullptr}});
  EXPECT_EQ(GlobalData::countUnreadMessages, 9);
  EXPECT_EQ(GlobalData::countDuelInviteRequests, 3);

  const Json letters = Json::array({"A", "B", "C", "D", "E", "F", "G"});
  Find("G_PLL")->reply(Json{{"data", {{"letters", letters}, {"cards", Json::object()}}}});
  EXPECT_EQ(me->letters.size(), 7u);

  // A refused board leaves the record and the challenge alone.
  board->id = "kept";
  Find("G_ACB")->reply(Json{{"data", {{"board", {{"gridsize", 99}}}, {"challenge", nullptr}}}});
  EXPECT_EQ(GlobalData::Instance()->board->id, "kept");
  EXPECT_EQ(GlobalData::Instance()->activeChallenge, nullptr);
  GlobalData::countDuelInviteRequests = GlobalData::countFriendshipInviteRequests = 0;
  GlobalData::countUnreadMessages = 0;
}

TEST_F(MainMenuTest, WideScreenFixBelowOneAndAHalf) {
  Start();
  struct Case {
    float ratio;
    bool applies;
  };
  for (const Case c : {Case{1.33f, true}, Case{1.5f, false}, Case{1.78f, false}}) {
    m->panelProfile->rt.sizeDelta = {460, 150};
    m->panelHotPlayers->rt.anchoredPosition = {0, -170};
    m->panelHotPlayers->rt.sizeDelta = {460, 120};
    m->panelMiddle->rt.setOffsetMax({0, -300});
    m->ApplyWideScreenFix(c.ratio);
    EXPECT_EQ(m->panelProfile->rt.sizeDelta, (Vec2{460, c.applies ? 120.f : 150.f})) << c.ratio;
    EXPECT_EQ(m->panelHotPlayers->rt.anchoredPosition, (Vec2{0, c.applies ? -160.f : -170.f})) << c.ratio;
    EXPECT_EQ(m->panelHotPlayers->rt.sizeDelta, (Vec2{460, c.applies ? 90.f : 120.f})) << c.ratio;
    EXPECT_FLOAT_EQ(m->panelMiddle->rt.offsetMax().y, c.applies ? -250.f : -300.f) << c.ratio;
    EXPECT_FLOAT_EQ(m->panelMiddle->rt.offsetMax().x, 0) << c.ratio;
  }
}

TEST_F(MainMenuTest, WriteUsOpensTheAppOrTheBrowserLater) {
  Start();
  // The social network's app opens: the client is paused and resumed meanwhile.
  appInstalled = true;
  Mark();
  m->buttonClick_WriteUs();
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0].rfind("fb://page/", 0), 0u);
  m->leftApp = true;
  RunUntil(2);
  EXPECT_EQ(urls.size(), 1u);
  EXPECT_FALSE(m->leftApp);

  // Without the app the browser opens 1.5 s later.
  appInstalled = false;
  urls.clear();
  Mark();
  m->buttonClick_WriteUs();
  RunUntil(1.3);
  EXPECT_EQ(urls.size(), 1u);
  RunUntil(1.7);
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[1], CurrentSettings().socialPageUrl);
}

TEST_F(MainMenuTest, TheSoundButtonSwitchesTheSoundAndSaysWhetherItIsOn) {
  bool muted = false;
  int switches = 0;
  Start();
  PanelMainMenu::hooks().soundMuted = [&] { return muted; };
  PanelMainMenu::hooks().switchSound = [&] {
    ++switches;
    muted = !muted;
  };
  m->SetTextViewStrings();
  EXPECT_EQ(m->textSound->text, Localization::SOUND_ON());
  for (bool off : {true, false}) {
    m->buttonClick_Sound();
    EXPECT_EQ(m->textSound->text, off ? Localization::SOUND_OFF() : Localization::SOUND_ON());
  }
  EXPECT_EQ(switches, 2);
}

}  // namespace
}  // namespace lv::test
