// The lobby's two lists: the waiting boards (button, count, rows) and the hot-player row (its
// order, the own row, the join button and the countdown), on a stepped clock with the requests
// answered by the test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Utility.h"
#include "data/DataHotPlayer.h"
#include "data/DataPlayer.h"
#include "data/DataWaitingBoard.h"
#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandlerHotPlayers.h"
#include "screens/PanelHandlerWaitingBoards.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;

// Requests stay inside the fixture: each is counted in `sent` by its code and its callback is
// stored until Reply() calls it. Time moves only when a test changes `now` or runs Frames().
class LobbyListsTest : public test::CoreEngineTest {
 protected:
  double now = 1'700'000'000;
  std::map<std::string, int> sent;
  // One callback is kept for each code. A new request with the same code replaces it, but Reply()
  // leaves it in place, so one request can be answered several times.
  std::map<std::string, std::function<void(const Json&)>> replyTo;
  std::vector<std::pair<std::string, std::string>> photos;  // (fbid, pid) asked for
  std::vector<std::string> profiles;
  PanelHandlerWaitingBoards* boards = nullptr;
  PanelHandlerHotPlayers* hot = nullptr;
  Element* root = nullptr;

  void SetUp() override {
    test::CoreEngineTest::SetUp();
    // The clock reads `now` through `this`, so it follows every later change. TearDown must take
    // it out again before the fixture goes away.
    Utility::SetClockForTesting([this] { return now; });
    root = Load("Lobby", [](Element& r) { r.AddChild("GlobalData")->add<GlobalData>(); });
    GlobalData* gd = GlobalData::Instance();
    ASSERT_NE(gd, nullptr);
    gd->player->pid = "me";
    gd->player->gem = 150;
    GlobalData::currentLanguage = "en";
    ASSERT_TRUE(Localization::Init());
    Constants::ResetToDefaults();
    auto request = [this](const std::string& code, Json, RequestReply cb, RequestError, RequestLost) {
      ++sent[code];
      replyTo[code] = std::move(cb);
    };
    auto photo = [this](Image* image, const std::string& fbid, const std::string& pid) {
      photos.emplace_back(fbid, pid);
      image->setSprite("photo:" + pid);
    };
    // The hooks are static and outlive a test, so they are emptied before the ones used here are
    // filled in.
    PanelHandlerWaitingBoards::hooks() = {};
    PanelHandlerWaitingBoards::hooks().loadSmallPhoto = photo;
    // Only "tr" and "en" have a flag. Other languages give an empty name, which the rows test uses
    // with "de".
    PanelHandlerWaitingBoards::hooks().flagFor = [](const std::string& l) {
      return l == "tr" || l == "en" ? "flag_" + l : "";
    };
    PanelHandlerHotPlayers::hooks() = {};
    PanelHandlerHotPlayers::hooks().loadSmallPhoto = photo;
    PanelHandlerHotPlayers::hooks().showOpponentProfile = [this](const std::string& pid) {
      profiles.push_back(pid);
    };
    BuildWaitingBoards();
    BuildHotPlayers();
    // The panels exist only after the two build calls, so the request function can be set no
    // earlier. Both get the same one and share `sent` and `replyTo`.
    boards->request = request;
    hot->request = request;
    engine->advance(0.02);
  }
  void TearDown() override {
    // These functions capture the fixture, and some tests add ones that refer to their own local
    // variables, which are already gone by now. They are therefore dropped before the engine is
    // torn down.
    PanelHandlerWaitingBoards::hooks() = {};
    PanelHandlerHotPlayers::hooks() = {};
    Utility::SetClockForTesting({});
    test::CoreEngineTest::TearDown();
  }
  void BuildWaitingBoards() {
    Element* e = root->AddChild("WaitingBoards");
    e->stretch();
    boards = e->add<PanelHandlerWaitingBoards>();
    boards->panelWaitingBoards = e->AddChild("Panel");
    boards->panelWaitingBoards->add<CanvasGroup>();
    boards->content = boards->panelWaitingBoards->AddChild("Content");
    boards->content->setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({0, 0});
    boards->buttonWaitingBoards = e->AddChild("Button");
    boards->textButton = boards->buttonWaitingBoards->add<Text>();
    boards->textCount = e->AddChild("Count")->add<Text>();
    boards->textTitle = e->AddChild("Title")->add<Text>();
    // The template has to be set before the rows are instantiated below. The tests look up its
    // children by path, such as "PanelBack/ImageDuel", so a renamed child breaks them.
    boards->rowTemplate = [](Element& row) {
      // The row height of 50 is the base of the content heights expected later: four rows with
      // gaps of 10 make 4 * 50 + 3 * 10 = 230.
      row.setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({0, 50});
      Element* back = row.AddChild("PanelBack");
      back->AddChild("Text")->add<Text>();
      back->AddChild("PP")->AddChild("Mask")->AddChild("ImageProfile")->add<Image>();
      back->AddChild("ImageDuel")->add<Image>();
      back->AddChild("PanelFlag")->AddChild("ImageFlag")->add<Image>();
    };
    boards->instantiateWaitingBoardRows();
  }
  void BuildHotPlayers() {
    Element* e = root->AddChild("HotPlayers");
    e->setAnchors({0.5f, 1}, {0.5f, 1}).setSizeDelta({460, 120});
    hot = e->add<PanelHandlerHotPlayers>();
    hot->area = e;
    hot->content = e->AddChild("Content");
    hot->buttonAddMeHot = e->AddChild("ButtonJoin");
    hot->textAddMeHot = e->AddChild("JoinText")->add<Text>();
    // The number of rows must be known before they are instantiated. A longer list gets no extra
    // rows: nine players still show six.
    hot->preparedHotPlayerElementCount = 6;
    hot->rowTemplate = [](Element& row) {
      row.setAnchors({0, 0.5f}, {0, 0.5f}).setPivot({0, 0.5f}).setSizeDelta({90, 110});
      row.add<Image>();
      row.add<Button>();
      row.AddChild("PP")->AddChild("Mask")->AddChild("Photo")->add<Image>();
      row.AddChild("Name")->add<Text>();
    };
    hot->instantiateHotPlayerBases();
  }
  void Reply(const std::string& code, const Json& data) {
    // Without this check the lookup below would insert an empty function and calling it would
    // throw. The assertion leaves only this helper, so the calling test carries on after the
    // failure.
    ASSERT_TRUE(replyTo.count(code)) << code << " was not sent";
    replyTo[code](Json{{"data", data}});
  }
  // Frames (one hot-player row each) on the stepped clock, moving the client's clock along.
  void Frames(int n, double dt = 0.05) {
    for (int i = 0; i < n; ++i) {
      // The clock moves before the engine does, so code that runs in the frame already sees the
      // new time.
      now += dt;
      engine->advance(dt);
    }
  }
  static Json Hot(const std::string& pid, double end, const std::string& fbid = "") {
    // `end` is an absolute time in seconds on the test clock, and the period always began one day
    // (86400 s) earlier. An empty `fbid` is left out of the object instead of being sent as an
    // empty string.
    Json h{{"pid", pid}, {"pn", "P-" + pid}, {"gender", "f"}, {"start", end - 86400}, {"end", end}};
    if (!fbid.empty()) h["fbid"] = fbid;
    return h;
  }
  std::vector<std::string> ShownNames() {
    std::vector<std::string> names;
    // Names come in the order of the row list, and hidden rows are skipped, so rows left over from
    // a longer list don't count.
    for (Element* row : hot->rows)
      if (row->activeSelf()) names.push_back(row->find("Name")->get<Text>()->text);
    return names;
  }
};

// --- waiting boards ---------------------------------------------------------------------------

Json Board(int type, int raund, const std::string& lang, Json lastmove = nullptr, Json duel = nullptr) {
  Json b{{"_id", "b"}, {"lang", lang}, {"type", type}, {"raund", raund}};
  // An absent move or duel means a missing key, not a null value. That is how the board without a
  // first move is made.
  if (!lastmove.is_null()) b["lastmove"] = lastmove;
  if (!duel.is_null()) b["duel"] = duel;
  return b;
}
Json Side(const std::string& pid, const std::string& pn) {
  return Json{{"pid", pid}, {"pn", pn}, {"fbid", ""}, {"point", 3}};
}

TEST_F(LobbyListsTest, TheWaitingBoardsButtonAndItsCount) {
  // A single random board hides the button, while a single duel keeps it, and so does an empty
  // list. `label` is not compared when the button is hidden.
  struct Case {
    const char* what;
    Json list;
    bool button;
    const char* label;
    float height;
  } cases[] = {
      {"none", Json::array(), true, "0 Waiting Boards", 0},
      {"one random board", Json::array({Board(1, 2, "en", Side("o", "Olga"))}), false, "", 50},
      {"one duel",
       Json::array(
           {Board(2, 3, "en", nullptr, Json{{"guest", Side("me", "Me")}, {"inviter", Side("i", "Ida")}})}),
       true, "1 Waiting Boards", 50},
      {"four",
       Json::array({Board(1, 1, "en"), Board(1, 2, "tr", Side("a", "A")), Board(3, 2, "en"),
                    Board(1, 5, "en", Side("b", "B"))}),
       true, "4 Waiting Boards", 230},
  };
  boards->GetWaitingBoards();
  EXPECT_EQ(sent["G_WBD"], 1);
  for (const Case& c : cases) {
    // The text is cleared so that a label left by the previous case cannot pass for this one. All
    // four replies go through the callback of the one request sent above.
    boards->textCount->text.clear();
    Reply("G_WBD", Json{{"list", c.list}});
    EXPECT_EQ(boards->buttonWaitingBoards->activeSelf(), c.button) << c.what;
    if (c.button) {
      EXPECT_EQ(boards->textCount->text, c.label) << c.what;
      EXPECT_EQ(boards->textButton->text, c.label) << c.what;
      EXPECT_EQ(boards->textTitle->text, "UPCOMING GAMES") << c.what;
    }
    EXPECT_EQ(boards->content->size().y, c.height) << c.what;
    // The sizes go 0, 1, 1, 4, which shows that each answer replaces the stored list and is not
    // added to it.
    EXPECT_EQ(GlobalData::Instance()->waitingBoardList.size(), c.list.size()) << c.what;
  }
}

TEST_F(LobbyListsTest, TheRowsShowTheOpponentOrTheFirstMove) {
  Json duelByMe{{"guest", Side("g", "Gül")}, {"inviter", Side("me", "Me")}};
  Json duelForMe{{"guest", Side("me", "Me")}, {"inviter", Side("i", "Ida")}};
  // The third board has no last move and so reads "First Move". The fourth has one, but its type 3
  // makes the row read "Board" instead of "Xu", although the photo of "x" is still asked for.
  Json list = Json::array({Board(2, 4, "tr", nullptr, duelByMe), Board(2, 2, "en", nullptr, duelForMe),
                           Board(1, 1, "en"), Board(3, 2, "de", Side("x", "Xu")),
                           Board(1, 3, "en", Side("l", "Lee"))});
  boards->GetWaitingBoards();
  Reply("G_WBD", Json{{"list", list}});
  auto text = [&](int i) { return boards->rows[i]->find("PanelBack/Text")->get<Text>()->text; };
  auto duel = [&](int i) { return boards->rows[i]->find("PanelBack/ImageDuel")->activeSelf(); };
  auto flag = [&](int i) { return boards->rows[i]->find("PanelBack/PanelFlag/ImageFlag"); };
  EXPECT_EQ(text(0), "Gül");  // the player invited: the guest is the opponent
  EXPECT_EQ(text(1), "Ida");  // the player was invited: the inviter
  EXPECT_EQ(text(2), "First Move");
  EXPECT_EQ(text(3), "Board");
  EXPECT_EQ(text(4), "Lee");
  EXPECT_TRUE(duel(0));
  EXPECT_FALSE(duel(2));
  EXPECT_EQ(flag(0)->get<Image>()->sprite, nullptr);  // the art library is empty here; the name was asked
  EXPECT_FALSE(flag(3)->activeSelf());                // no flag for "de"
  // No photo is asked for the first-move board.
  EXPECT_EQ(photos,
            (std::vector<std::pair<std::string, std::string>>{{"", "g"}, {"", "i"}, {"", "x"}, {"", "l"}}));
  // Five boards fill rows 0 to 4, and the prepared row after them must stay hidden.
  EXPECT_FALSE(boards->rows[5]->activeSelf());
  EXPECT_EQ(boards->shownRows(), 5);
}

TEST_F(LobbyListsTest, MoreBoardsThanRowsShowTheFirstRows) {
  Json list = Json::array();
  for (int i = 0; i < 20; ++i)
    list.push_back(Board(1, 2, "en", Side("p" + std::to_string(i), "N" + std::to_string(i))));
  boards->GetWaitingBoards();
  Reply("G_WBD", Json{{"list", list}});
  // Only 15 rows exist, but the label counts all 20 boards. The content height follows the rows:
  // 15 rows of 50 with 14 gaps of 10 give 890.
  EXPECT_EQ(boards->shownRows(), 15);
  EXPECT_EQ(boards->textCount->text, "20 Waiting Boards");
  EXPECT_EQ(boards->content->size().y, 60 * 15 - 10);
}

// --- hot players ------------------------------------------------------------------------------

TEST_F(LobbyListsTest, HotPlayersAreShownLongestRunningFirstWithExpiredOnesLast) {
  hot->GetHotPlayers();
  EXPECT_EQ(sent["G_HPBL"], 1);
  // Both arrays of the answer end up in one list: "d" from `extra` sorts between "b" and "a" by
  // its end time. "c" ended ten seconds ago and goes last.
  Reply("G_HPBL",
        Json{{"list", Json::array({Hot("a", now + 100, "11"), Hot("b", now + 5000), Hot("c", now - 10)})},
             {"extra", Json::array({Hot("d", now + 300)})}});
  // A rebuild fills one row a frame, so four players need four frames and six leave some to spare.
  // The photos are asked for in the same order, which makes the third one that of "a".
  Frames(6);
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"P-b", "P-d", "P-a", "P-c"}));
  EXPECT_EQ(photos.front(), (std::pair<std::string, std::string>{"", "b"}));
  EXPECT_EQ(photos[2], (std::pair<std::string, std::string>{"11", "a"}));

  // "a" runs out; the next rebuild moves it below every running one.
  now += 200;
  // About 200 s in, "a" has run out as well but "d" still runs, so the order stays the same. Among
  // expired players the later end comes first.
  EventManager::TriggerEvent("OA_HPL");
  Frames(6);
  EXPECT_EQ(ShownNames(),
            (std::vector<std::string>{"P-b", "P-d", "P-a", "P-c"}));  // end/2: a (t+100) above c (t-10)
  now += 200;
  // Adding the data doesn't fill the rows; the event below starts the rebuild. At about 400 s "d"
  // has expired too, so the new "e" with 50 s left goes above it, though "e" ends much sooner than
  // "b".
  GlobalData::Instance()->addNewHotPlayerData(Hot("e", now + 50));
  EventManager::TriggerEvent("OA_HPA");
  Frames(6);
  EXPECT_EQ(ShownNames(), (std::vector<std::string>{"P-b", "P-e", "P-d", "P-a", "P-c"}));
  EXPECT_EQ(hot->rebuildsRunning(), 0);
  // The content reaches as far as the last row filled (position 4).
  EXPECT_FLOAT_EQ(hot->content->rt.offsetMax().x, 4 * hot->rowWidth());
}

TEST_F(LobbyListsTest, TappingARowOpensThatPlayerButTheOwnRowDoesNothing) {
  // The list is loaded straight into the shared data, without a request, and "me" is the player id
  // set in SetUp. The longer time puts the own row first, so row 0 is the one that must ignore the
  // tap.
  GlobalData::Instance()->LoadHotPlayers(Json::array({Hot("me", now + 600), Hot("x", now + 300)}));
  hot->updateHotPlayerList();
  Frames(3);
  ASSERT_EQ(ShownNames(), (std::vector<std::string>{"P-me", "P-x"}));
  hot->rows[0]->get<Button>()->onClick.Invoke();
  EXPECT_TRUE(profiles.empty());
  hot->rows[1]->get<Button>()->onClick.Invoke();
  EXPECT_EQ(profiles, std::vector<std::string>{"x"});
}

TEST_F(LobbyListsTest, TheCountdownOfTheOwnHotTime) {
  // Below two hours the text shows minutes and seconds, with minutes running past 59: 7199 is 119
  // * 60 + 59. From 7200 on there are hours: 19807 is 5 h, 30 min and 7 s.
  EXPECT_EQ(PanelHandlerHotPlayers::CountdownText(7199), "119:59");
  EXPECT_EQ(PanelHandlerHotPlayers::CountdownText(7200), "02:00:00");
  EXPECT_EQ(PanelHandlerHotPlayers::CountdownText(19807), "05:30:07");
  EXPECT_EQ(PanelHandlerHotPlayers::CountdownText(2700), "45:00");
  EXPECT_EQ(PanelHandlerHotPlayers::CountdownText(9), "00:09");

  // The extra half second keeps the checks away from a whole second, where the rounding of twenty
  // steps of 0.05 could tip the result. The time left is 7200.5, then 7199.5, then 7198.5, and the
  // fraction is dropped.
  GlobalData::Instance()->LoadHotPlayers(Json::array({Hot("me", now + 7200.5)}));
  hot->updateHotPlayerList();
  EXPECT_FALSE(hot->buttonAddMeHot->activeSelf());
  EXPECT_EQ(hot->textAddMeHot->text, "02:00:00");  // the first tick at once
  Frames(20);                                      // one second
  EXPECT_EQ(hot->textAddMeHot->text, "119:59");
  // Two rebuilds both find the player: still one tick a second.
  hot->updateHotPlayerList();
  hot->updateHotPlayerList();
  Frames(20);
  EXPECT_EQ(hot->textAddMeHot->text, "119:58");
  // With 0.3 s left the text is "00:00" and the timer still runs. One second later the time left
  // is -0.7, which clears the text and stops the timer, but the button waits for a rebuild.
  now = hot->playerHotCounterEnd - 0.3;
  hot->UpdatePlayerHotTimer();
  EXPECT_EQ(hot->textAddMeHot->text, "00:00");
  now += 1;
  hot->UpdatePlayerHotTimer();
  EXPECT_EQ(hot->textAddMeHot->text, "");
  EXPECT_FALSE(hot->IsInvoking(PanelHandlerHotPlayers::kTimerName));
  EXPECT_FALSE(hot->buttonAddMeHot->activeSelf());
  // The period is over: the next rebuild offers joining again.
  EventManager::TriggerEvent("OA_HPL");
  EXPECT_TRUE(hot->buttonAddMeHot->activeSelf());
  EXPECT_EQ(hot->textAddMeHot->text, "ADD ME");
}

TEST_F(LobbyListsTest, JoiningTakesTheGemsAtOnceAndShowsTheRowOnTheNextRebuild) {
  int topBar = 0;
  PanelHandlerHotPlayers::hooks().setTopValues = [&] { ++topBar; };
  std::string title;
  int32_t price = 0;
  std::function<void()> confirm;
  PanelHandlerHotPlayers::hooks().openPurchase = [&](int32_t amount, const std::string& t, const std::string&,
                                                     const std::string&, const std::string&,
                                                     std::function<void()> fn) {
    price = amount;
    title = t;
    confirm = std::move(fn);
  };
  int closed = 0;
  PanelHandlerHotPlayers::hooks().closePurchase = [&] { ++closed; };
  hot->JoinHotPlayers();
  EXPECT_EQ(price, 100);
  EXPECT_EQ(title, "GET HOT!");
  EXPECT_EQ(sent["J_HPL"], 0);
  ASSERT_TRUE(confirm);
  confirm();
  EXPECT_EQ(sent["J_HPL"], 1);
  EXPECT_EQ(closed, 1);
  Reply("J_HPL", Json{{"list", Json::array({Hot("me", now + 86400)})}, {"extra", Json::array()}});
  // SetUp gave the player 150 gems and the price is 100, so 50 remain. The top bar is refreshed
  // just once.
  EXPECT_EQ(GlobalData::Instance()->player->gem, 50);
  EXPECT_EQ(topBar, 1);
  Frames(2);
  // The answer is already in the shared list, but the rows don't change until the event arrives.
  EXPECT_TRUE(ShownNames().empty());  // no rebuild of its own
  EXPECT_TRUE(GlobalData::Instance()->hotPlayerList.HasKey("me"));
  EventManager::TriggerEvent("OA_HPA");
  Frames(2);
  EXPECT_EQ(ShownNames(), std::vector<std::string>{"P-me"});
  // Two frames of 0.05 s pass before the event, so 86399.9 s are left when the countdown starts.
  // Without the fraction that is 86399, or 23:59:59.
  EXPECT_EQ(hot->textAddMeHot->text, "23:59:59");  // a day less the two frames
}

TEST_F(LobbyListsTest, NoHotPlayersHideEveryRowAndOfferJoining) {
  // Both values are set to what an untouched panel would not have. The button must be turned on by
  // the empty answer, while the content edge must still be 123 because no row is filled to move
  // it.
  hot->content->rt.setOffsetMax({123, 0});
  hot->buttonAddMeHot->SetActive(false);
  hot->GetHotPlayers();
  Reply("G_HPBL", Json{{"list", Json::array()}, {"extra", Json::array()}});
  Frames(2);
  EXPECT_TRUE(ShownNames().empty());
  EXPECT_TRUE(hot->buttonAddMeHot->activeSelf());
  EXPECT_FLOAT_EQ(hot->content->rt.offsetMax().x, 123);
}

TEST_F(LobbyListsTest, OnlyThePreparedRowsAreFilled) {
  Json list = Json::array();
  // The end times fall by one second each, so the order is settled. Twelve frames are more than
  // nine players would need, so the limit of six comes from the prepared rows and not from too
  // little time.
  for (int i = 0; i < 9; ++i) list.push_back(Hot("p" + std::to_string(i), now + 1000 - i));
  hot->GetHotPlayers();
  Reply("G_HPBL", Json{{"list", list}, {"extra", Json::array()}});
  Frames(12);
  EXPECT_EQ(ShownNames().size(), 6u);
}

}  // namespace
}  // namespace lv
