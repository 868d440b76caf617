// The profiles' popups against a scripted server: what the opponent profile shows and sends,
// report and block, and the own profile's text, photos, import and sign-out.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "data/DataChallenge.h"
#include "data/DataPlayer.h"
#include "economy/ButtonPurchaseHandler.h"
#include "platform/engine/Element.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "profiles/PanelHandlerOpponentProfilePopup.h"
#include "profiles/PanelHandlerPlayerProfilePopup.h"
#include "profiles/PanelHandlerReportBlockPopup.h"
#include "profiles/PanelHandlerZoomedPhotoScroller.h"
#include "unit/core/CoreFixture.h"

namespace lv::test {
namespace {

using Json = nlohmann::ordered_json;
constexpr double kFrame = 1.0 / 60;

// A request the popup sent, with its answers still to be given.
struct Sent {
  std::string code;
  Json data;
  RequestReply reply;
  RequestError error;
};

// Both profile popups send through one scripted requester that only records. A request stays in
// flight until the test calls Answer or Refuse, so the state before, between and after replies can
// be checked.
struct ProfilePopupsTest : CoreEngineTest {
  std::vector<Sent> sent;
  std::vector<std::string> confirms;  // title + "|" + body
  // Counted separately, so a test can check that the loading screen was taken away once, also
  // after a failure.
  int loadingShown = 0, loadingHidden = 0;
  // Ids of the players whose requests the popup asked to forget.
  std::vector<std::string> forgotten;
  std::function<void()> pendingAsk;  // the report-or-block question's action
  std::string askedTitle;
  PanelHandlerOpponentProfilePopup* opponent = nullptr;
  PanelHandlerPlayerProfilePopup* own = nullptr;
  GlobalData* g = nullptr;

  void SetUp() override {
    CoreEngineTest::SetUp();
    ASSERT_TRUE(Localization::Init());
    GlobalData::currentLanguage = "en";
    // These limits are static and other tests set them too, so each test starts by writing its own
    // values.
    Constants::biolenght = 140;
    Constants::MAX_NUMBER_OF_PROFILE_PHOTOS = 10;
    Popups popups;
    // Keeps the title and body and drops the action, so a confirmation shown here never runs
    // anything.
    popups.confirm = [this](const std::string& t, const std::string& b, const std::string&,
                            std::function<void()>) { confirms.push_back(t + "|" + b); };
    popups.showLoading = [this](const std::string&) { ++loadingShown; };
    popups.hideLoading = [this] { ++loadingHidden; };
    Requester request = [this](const std::string& code, RequestJson data, RequestReply reply,
                               RequestError error, RequestLost) {
      // The callbacks are moved into the list and not called, which leaves the popup waiting just
      // as it would for a slow server.
      sent.push_back({code, std::move(data), std::move(reply), std::move(error)});
    };
    auto& o = PanelHandlerOpponentProfilePopup::hooks();
    // Cleared before it is filled, so a hook that isn't set here keeps nothing from an earlier
    // test. The own profile's hooks below get the same treatment, which matters for the import
    // hooks one test adds.
    o = {};
    o.request = request;
    o.popups = popups;
    o.forgetRequestsOf = [this](const std::string& pid) { forgotten.push_back(pid); };
    // Stands in for the report-or-block popup: the action is kept, and nothing is sent unless the
    // test runs it.
    o.askReportBlock = [this](const std::string& title, const std::string&, const std::string&,
                              const std::string&, const std::string&, std::function<void()> action) {
      askedTitle = title;
      pendingAsk = std::move(action);
    };
    auto& p = PanelHandlerPlayerProfilePopup::hooks();
    p = {};
    p.request = request;
    p.popups = popups;
    // The hooks are in place before the scene is built and run, so the popups meet the scripted
    // server from their first frame.
    Load("Profiles", [](Element& root) {
      root.AddChild("GlobalData")->add<GlobalData>();
      BuildOpponentProfilePopup(root);
      BuildPlayerProfilePopup(root);
      BuildReportBlockPopup(root);
    });
    engine->advance(kFrame);  // first run: the popups hide themselves
    opponent = PanelHandlerOpponentProfilePopup::Instance();
    own = PanelHandlerPlayerProfilePopup::Instance();
    g = GlobalData::Instance();
    ASSERT_TRUE(opponent && own && g);
    // The player starts with 500 gold and 50 gems, the amounts the purchase checks count from.
    ASSERT_TRUE(g->player->Instantiate(Player()));
  }
  // The hooks outlive the test and their lambdas capture the fixture, so they are emptied before
  // it goes away.
  void TearDown() override {
    PanelHandlerOpponentProfilePopup::hooks() = {};
    PanelHandlerPlayerProfilePopup::hooks() = {};
    CoreEngineTest::TearDown();
  }

  // The last request sent with `code` (null when none).
  Sent* Last(const std::string& code) {
    // Searches from the end, because opening a popup again repeats its codes and the tests mean
    // the newest request.
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }
  // Wraps the data in the server's "data" member and runs one frame, so what the reply changed can
  // be checked at once. False means that no such request was sent, which makes the calling test
  // fail there.
  bool Answer(const std::string& code, const Json& data) {
    Sent* s = Last(code);
    if (!s || !s->reply) return false;
    s->reply(Json{{"data", data}});
    engine->advance(kFrame);
    return true;
  }
  // Takes the error path of the newest request with this code, then runs one frame as Answer does.
  bool Refuse(const std::string& code) {
    Sent* s = Last(code);
    if (!s || !s->error) return false;
    s->error("refused");
    engine->advance(kFrame);
    return true;
  }
  // A whole player object as the server sends it, with `extra` members replaced or added.
  static Json Player(const Json& extra = Json::object()) {
    Json p = Json::parse(R"({"pid":"me","pn":"Ada","gender":"f","lang":"en","level":4,"gold":500,"gem":50,
        "hot":{"start":0,"end":0},"energy":10,"energyupdatetime":0,"stats":{"played":0,"total":0,"avg":0},
        "exp":{"current":0,"limit":100},"recycle":0})");
    // Replaces whole top-level members: an `extra` with "exp" must bring the complete "exp"
    // object.
    for (const auto& [k, v] : extra.items()) p[k] = v;
    return p;
  }
  // One side of a head-to-head record.
  static Json Side(const std::string& pid, const std::string& pn, int level, int duel, int win, int score,
                   int point, const std::string& bio = "") {
    // The same score and points serve the total, monthly and weekly figures, so whichever period
    // the popup shows, the expected row is the same.
    const Json stat = {{"score", score}, {"point", point}};
    return {{"game", {{"win", win}, {"lost", 1}, {"draw", 0}}},
            {"stats", {{"total", stat}, {"monthly", stat}, {"weekly", stat}}},
            {"level", level},
            {"fbid", ""},
            {"bio", bio},
            {"pn", pn},
            {"pid", pid},
            {"duel", duel},
            {"unread", 0}};
  }
  // Ids start at 100, so the photo at index 1 has the key "101". Insertion order is kept, which
  // lets the tests address photos by index. With `icons` false the photos have no thumbnail
  // address.
  static Json Photos(int n, bool icons = true) {
    Json photos = Json::object();
    for (int i = 0; i < n; ++i) {
      Json p = {{"fb", true}, {"path", "http://pic/" + std::to_string(i) + "/big.jpg"}};
      if (icons) p["icon"] = "http://pic/" + std::to_string(i) + "/small.png";
      photos[std::to_string(100 + i)] = p;
    }
    return photos;
  }
  // A full reply for "bob", with "me" as the first side. The friendship flag is written both in
  // the interaction and in the challenge so that the two agree; the duel is inactive in both.
  static Json Profile(bool friendActive = false, bool friendRequest = false) {
    Json challenge = {{"_id", "c1"},
                      {"friend", friendActive},
                      {"duelactive", false},
                      {"week", 1},
                      {"month", 1},
                      {"p1", Side("me", "Ada", 4, 2, 3, 11, 900)},
                      {"p2", Side("bob", "Bob", 9, 1, 5, 20, 1500, "Likes long words")}};
    return {{"profile", {{"age", 25}, {"gender", "m"}, {"location", "Leeds"}}},
            {"interaction",
             {{"friend", {{"active", friendActive}, {"request", friendRequest}}},
              {"duel", {{"active", false}, {"request", false}}}}},
            {"challenge", challenge}};
  }
  static std::string TextOf(Text* t) { return t ? t->text : "<none>"; }
};

// These are static helpers that need no scene, so the test uses no fixture and sets the language
// and limits itself.
TEST(ProfileTexts, AgeGenderRemainingAndTheCut) {
  // The age must be a number: "31" as a string shows nothing. A gender without an age keeps the
  // blank in front of its sign, and an unknown gender leaves the bare age with no blank behind it.
  const struct {
    const char* profile;
    std::string shown;
  } cases[] = {
      {R"({"age":25,"gender":"m"})", "25 \u2642"},
      {R"({"gender":"f"})", " \u2640"},
      {R"({"age":31,"gender":"x"})", "31"},
      {R"({"age":"31"})", ""},
      {R"({})", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PanelHandlerOpponentProfilePopup::AgeGenderText(Json::parse(c.profile)), c.shown) << c.profile;

  ASSERT_TRUE(Localization::Init());
  GlobalData::currentLanguage = "en";
  Constants::biolenght = 140;
  // The count may go below zero, 140 - 150 = -10, so the player sees how much must go.
  EXPECT_EQ(PanelHandlerPlayerProfilePopup::RemainingText(std::string(150, 'a')), "-10 Remaining Letters");
  EXPECT_EQ(PanelHandlerPlayerProfilePopup::CutToLimit(std::string(150, 'a')), std::string(140, 'a'));
  // Characters, not bytes: 150 Turkish letters of two bytes each are cut to 140 letters.
  std::string turkish;
  for (int i = 0; i < 150; ++i) turkish += "\u015f";
  // 140 letters of two bytes are 280 bytes. A cut at 140 bytes would keep just 70 letters.
  EXPECT_EQ(PanelHandlerPlayerProfilePopup::CutToLimit(turkish), turkish.substr(0, 280));
  // The first 20 bytes are ten letters, and 140 - 10 = 130.
  EXPECT_EQ(PanelHandlerPlayerProfilePopup::RemainingText(turkish.substr(0, 20)), "130 Remaining Letters");
  EXPECT_EQ(PanelHandlerPlayerProfilePopup::CutToLimit("short"), "short");

  Constants::MAX_NUMBER_OF_PROFILE_PHOTOS = 10;
  // The text names the limit, 10, and the number to remove, 12 - 10 = 2. Exactly at the limit it
  // is empty, which means no warning.
  const std::string warning = PanelHandlerPlayerProfilePopup::TooManyPhotosText(12);
  EXPECT_NE(warning.find("use 10 profile photos"), std::string::npos) << warning;
  EXPECT_NE(warning.find("at least 2 profile photos"), std::string::npos) << warning;
  EXPECT_EQ(PanelHandlerPlayerProfilePopup::TooManyPhotosText(10), "");
}

// Follows one opening from its first requests to the photo viewer, answering the requests one by
// one.
TEST_F(ProfilePopupsTest, TheOpponentProfileShowsTheRepliesAndCapsTheStripButNotTheViewer) {
  opponent->ShowPanel("bob");
  EXPECT_EQ(loadingShown, 1);
  ASSERT_NE(Last("CH_UI"), nullptr);
  // The check of what the two players share and the profile itself are separate requests, both
  // sent on opening.
  EXPECT_EQ(Last("G_OPI")->data, (Json{{"opponentid", "bob"}}));
  EXPECT_FALSE(opponent->isShown());  // shown once the profile came
  ASSERT_TRUE(Answer("G_OPI", Profile()));
  EXPECT_TRUE(opponent->isShown());
  EXPECT_EQ(loadingHidden, 1);
  EXPECT_EQ(TextOf(opponent->textOpponentName), "Bob");
  EXPECT_EQ(TextOf(opponent->textOpponentBio), "Likes long words");
  EXPECT_EQ(TextOf(opponent->textAgeGender), "25 \u2642");
  EXPECT_EQ(TextOf(opponent->textLocation), "Leeds");
  EXPECT_EQ(TextOf(opponent->textPlayerNameRow), "Ada");
  // Rows put the own side first: wins 3 - 5, duels 2 - 1, score 11 - 20 and points 900 - 1500.
  EXPECT_EQ(TextOf(opponent->statsRowText[0][1]), "3 - 5");
  EXPECT_EQ(TextOf(opponent->statsRowText[1][1]), "2 - 1");
  EXPECT_EQ(TextOf(opponent->statsRowText[2][1]), "11 - 20");
  EXPECT_EQ(TextOf(opponent->statsRowText[3][1]), "900 - 1500");
  ASSERT_TRUE(g->activeChallenge);
  // The reply's record becomes the active challenge, and its opponent is the side that isn't the
  // player's own.
  EXPECT_EQ(g->activeChallenge->opponent.pid, "bob");

  ASSERT_NE(Last("G_SOCD"), nullptr);
  EXPECT_EQ(Last("G_SOCD")->data, (Json{{"pid", "bob"}}));
  Json social = {{"social",
                  {{"photos", Photos(12)},
                   {"fblikes", {{"7", {{"name", "Tea \"&\" Letters"}, {"path", "http://like/7"}}}}}}}};
  ASSERT_TRUE(Answer("G_SOCD", social));
  // The strip stops at MAX_NUMBER_OF_PROFILE_PHOTOS, 10, while the overload without a scroller,
  // which serves the viewer, counts the full twelve.
  EXPECT_EQ(opponent->totalImageCount(opponent->otherPhotosOptimizedScroller), 10);
  EXPECT_EQ(opponent->totalImageCount(), 12);
  EXPECT_EQ(opponent->totalImageCount(opponent->likesOptimizedScroller), 1);
  EXPECT_EQ(opponent->getTextForIndex(opponent->likesOptimizedScroller, 0), "Tea \"&\" Letters");
  // For the same photo the strip takes the small picture and the viewer the big one.
  EXPECT_EQ(opponent->getImagePathForIndex(opponent->otherPhotosOptimizedScroller, 0),
            "http://pic/0/small.png");
  EXPECT_EQ(opponent->getImagePathForIndex(0), "http://pic/0/big.jpg");
  // A scroller the popup doesn't know, here null, has no entries.
  EXPECT_EQ(opponent->totalImageCount(nullptr), 0);

  // A thumbnail opens the viewer on that photo, which pages through all twelve.
  auto tap = opponent->getTapCallback(opponent->otherPhotosOptimizedScroller, 3);
  ASSERT_TRUE(tap);
  tap();
  // One frame for the viewer to settle on the page it was opened with.
  engine->advance(kFrame);
  EXPECT_EQ(opponent->panelProfilePhotoDetail->snappedIndex, 3);
  EXPECT_EQ(opponent->panelProfilePhotoDetail->numberOfPhotos, 12);
  // A like has no tap action, so its callback is empty and must be tested before it is called.
  EXPECT_FALSE(opponent->getTapCallback(opponent->likesOptimizedScroller, 0));
}

TEST_F(ProfilePopupsTest, APhotoWithoutAThumbnailShowsItsPictureInTheStripAndTheViewer) {
  opponent->ShowPanel("bob");
  ASSERT_TRUE(Answer("G_OPI", Profile()));
  ASSERT_TRUE(Answer("G_SOCD", {{"social", {{"photos", Photos(2, false)}}}}));
  // With no "icon" in the record the strip falls back to "path", the address the viewer uses
  // anyway.
  EXPECT_EQ(opponent->getImagePathForIndex(opponent->otherPhotosOptimizedScroller, 1),
            "http://pic/1/big.jpg");
  EXPECT_EQ(opponent->getImagePathForIndex(1), "http://pic/1/big.jpg");
}

TEST_F(ProfilePopupsTest, TheRequestButtonsFollowWhatTheTwoShareAlready) {
  const struct {
    bool active, request, shown;
  } cases[] = {{false, false, true}, {false, true, false}, {true, false, false}, {true, true, false}};
  // The friendship buttons show in just one of four cases, when there is neither a friendship nor
  // an open request. The duel flags stay false throughout, so the duel button must remain.
  for (const auto& c : cases) {
    opponent->ShowPanel("bob");
    // This reply has "data" inside "data": Answer adds the outer one and the inner one belongs to
    // this request's own format.
    ASSERT_TRUE(Answer("CH_UI", {{"data",
                                  {{"friend", {{"active", c.active}, {"request", c.request}}},
                                   {"duel", {{"active", false}, {"request", false}}}}}}));
    // Carries the same flags as the check before it, so the buttons must not change back when the
    // profile arrives.
    ASSERT_TRUE(Answer("G_OPI", Profile(c.active, c.request)));
    EXPECT_EQ(opponent->buttonAddFriend->activeSelf(), c.shown) << c.active << c.request;
    EXPECT_EQ(opponent->buttonFriendship->activeSelf(), c.shown) << c.active << c.request;
    EXPECT_TRUE(opponent->buttonDuel->activeSelf());
  }
  // A failed check hides both.
  opponent->ShowPanel("bob");
  // Without an answer the popup can't tell what the two share, so it offers neither request.
  ASSERT_TRUE(Refuse("CH_UI"));
  EXPECT_FALSE(opponent->buttonAddFriend->activeSelf());
  EXPECT_FALSE(opponent->buttonRequestDuel->activeSelf());
}

TEST_F(ProfilePopupsTest, AFailedProfileStillOpensEmptyAndALateReplyForAnotherPlayerIsDropped) {
  opponent->ShowPanel("bob");
  // A refusal must still take away the loading screen and open the popup, or the player would be
  // left waiting.
  ASSERT_TRUE(Refuse("G_OPI"));
  EXPECT_TRUE(opponent->isShown());
  EXPECT_EQ(loadingHidden, 1);
  EXPECT_EQ(TextOf(opponent->textOpponentName), "");

  opponent->ShowPanel("bob");
  // A copy, because the next ShowPanel adds a newer request with the same code and may move the
  // list's elements.
  Sent bobsProfile = *Last("G_OPI");
  opponent->ShowPanel("cem");
  // Bob's reply arrives while Cem's profile is awaited. It must not fill in Bob's name, nor change
  // whose profile is being shown.
  bobsProfile.reply(Json{{"data", Profile()}});
  engine->advance(kFrame);
  EXPECT_EQ(TextOf(opponent->textOpponentName), "");
  EXPECT_EQ(opponent->shownPlayerId(), "cem");
}

TEST_F(ProfilePopupsTest, AFriendshipRequestIsPaidOnceTheServerTookIt) {
  opponent->ShowPanel("bob");
  ASSERT_TRUE(Answer("G_OPI", Profile()));
  // The gems are enough for the price, so the press below gets as far as sending its request.
  ASSERT_TRUE(opponent->priceFriendship->hasCurrency);
  opponent->priceFriendship->buyItem();
  opponent->priceFriendship->buyItem();  // a second press while the first is on its way
  int sentRequests = 0;
  for (const Sent& s : sent) sentRequests += s.code == "RQ_FR" ? 1 : 0;
  // The second press finds the first request still unanswered and sends nothing, so one friendship
  // can't be paid for twice.
  EXPECT_EQ(sentRequests, 1);
  ASSERT_TRUE(Refuse("RQ_FR"));
  // The gems are taken on the server's agreement, so after a refusal there is nothing to give
  // back. The popup closes either way.
  EXPECT_EQ(g->player->gem, 50);
  EXPECT_FALSE(opponent->isShown());

  opponent->ShowPanel("bob");
  ASSERT_TRUE(Answer("G_OPI", Profile()));
  opponent->priceDuel->buyItem();
  EXPECT_EQ(Last("RD_HP")->data, (Json{{"opponentid", "bob"}, {"lang", "en"}}));
  ASSERT_TRUE(Answer("RD_HP", Json::object()));
  // The price comes from the constant, so the check still holds when the price changes. The gold
  // goes down once the server has accepted.
  EXPECT_EQ(g->player->gold, 500 - Constants::DUEL_REQ);
  ASSERT_FALSE(confirms.empty());
  EXPECT_EQ(confirms.back(), Localization::REQUEST_DUEL() + "|" + Localization::DUEL_REQUEST_SENT());
  EXPECT_FALSE(opponent->isShown());
}

TEST_F(ProfilePopupsTest, ABlockIsAskedFirstAndThenSentAndCanBeLifted) {
  opponent->ShowPanel("bob");
  ASSERT_TRUE(Answer("G_OPI", Profile()));
  EXPECT_EQ(TextOf(opponent->textButtonBlock), "Block");
  // The button just opens the question. The request is sent by the action that the question runs
  // when confirmed.
  opponent->buttonBlockClicked();
  EXPECT_EQ(askedTitle, Localization::BLOCK_PLAYER_TITLE());
  EXPECT_EQ(Last("BL_OP"), nullptr);  // nothing before the answer
  ASSERT_TRUE(pendingAsk);
  pendingAsk();
  EXPECT_EQ(Last("BL_OP")->data, (Json{{"opponentid", "bob"}}));
  ASSERT_TRUE(Answer("BL_OP", {{"blocked", true}}));
  // The reply carries the new state, and the flag and the button's label follow it.
  EXPECT_TRUE(opponent->isBlocked());
  EXPECT_EQ(TextOf(opponent->textButtonBlock), "Unblock");
  // Once the block is in force, the requests from that player are to be forgotten as well.
  EXPECT_EQ(forgotten, std::vector<std::string>{"bob"});
  EXPECT_EQ(confirms.back(), Localization::BLOCK_PLAYER_TITLE() + "|" + Localization::PLAYER_BLOCKED());

  // The same button now leads the other way: since the player is blocked, it asks about lifting
  // the block and sends a different code.
  opponent->buttonBlockClicked();
  EXPECT_EQ(askedTitle, Localization::UNBLOCK_PLAYER_TITLE());
  pendingAsk();
  ASSERT_TRUE(Answer("UB_OP", {{"blocked", false}}));
  EXPECT_FALSE(opponent->isBlocked());

  // Reporting goes through the same question, with its own title, code and closing message.
  opponent->buttonReportClicked();
  EXPECT_EQ(askedTitle, Localization::REPORT_PLAYER_TITLE());
  pendingAsk();
  ASSERT_TRUE(Answer("RP_OP", {{"reported", true}}));
  EXPECT_EQ(confirms.back(), Localization::REPORT_PLAYER_TITLE() + "|" + Localization::PLAYER_REPORTED());
}

// Uses the real question popup, which the other tests replace with a hook.
TEST_F(ProfilePopupsTest, TheReportBlockPopupRunsTheActionOnlyWhenConfirmed) {
  PanelHandlerReportBlockPopup* popup = PanelHandlerReportBlockPopup::Instance();
  ASSERT_NE(popup, nullptr);
  int ran = 0;
  popup->ShowPanel("T", "Bob", "Info", "Block", "Cancel", [&ran] { ++ran; });
  EXPECT_TRUE(popup->isShown());
  EXPECT_EQ(TextOf(popup->textFieldName), "Bob");
  popup->ButtonClickCancel();
  // Sixty frames make one second, time for the popup to finish closing before its state is
  // checked.
  for (int i = 0; i < 60; ++i) engine->advance(kFrame);
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(popup->isShown());
  popup->ShowPanel("T", "Bob", "Info", "Block", "Cancel", [&ran] { ++ran; });
  popup->ButtonClickBlockReport();
  // The first press uses up the action, so a quick double press while the popup closes runs it
  // once.
  popup->ButtonClickBlockReport();  // the action is spent
  for (int i = 0; i < 60; ++i) engine->advance(kFrame);
  EXPECT_EQ(ran, 1);
  EXPECT_FALSE(popup->isShown());
}

TEST_F(ProfilePopupsTest, TheOwnProfileLoadsOnceAndSavesOnlyAChangedText) {
  own->ShowPanel();
  ASSERT_NE(Last("G_PLD"), nullptr);
  // A failed load leaves the popup closed and the flag unset, so the next opening asks again.
  ASSERT_TRUE(Refuse("G_PLD"));
  EXPECT_FALSE(own->isShown());
  EXPECT_FALSE(own->isPlayerProfileInitializedOnce);
  EXPECT_EQ(loadingHidden, 1);

  own->ShowPanel();
  ASSERT_TRUE(Answer("G_PLD", Player({{"bio", "Old"}, {"age", 30}, {"location", "Izmir"}})));
  EXPECT_TRUE(own->isShown());
  EXPECT_EQ(own->inputPlayerBio->text(), "Old");
  EXPECT_EQ(TextOf(own->textLocation), "Izmir");
  // The field still equals the stored text, so saving merely closes the popup.
  own->SaveProfile();
  EXPECT_EQ(Last("PB_UP"), nullptr);  // unchanged: nothing sent
  EXPECT_FALSE(own->isShown());

  const size_t before = sent.size();
  own->ShowPanel();
  // After one successful load the profile is shown from the record in memory, without a new
  // request.
  EXPECT_EQ(sent.size(), before);  // the second opening asks nothing
  EXPECT_TRUE(own->isShown());

  // The field may hold more than the limit while it is being edited; the counter shows -10 and the
  // text stays whole until the input ends.
  own->inputPlayerBio->setText(std::string(150, 'b'));
  EXPECT_EQ(TextOf(own->textRemainingLetterCount), "-10 Remaining Letters");
  own->inputPlayerBio->DeactivateInputField();
  // The end of the input is where the text is cut, 150 letters to 140, so the save below sends the
  // cut text.
  own->EndInput();
  EXPECT_EQ(own->inputPlayerBio->text(), std::string(140, 'b'));
  own->SaveProfile();
  ASSERT_NE(Last("PB_UP"), nullptr);
  EXPECT_EQ(Last("PB_UP")->data, (Json{{"bio", std::string(140, 'b')}}));
  EXPECT_EQ(g->player->bio, "Old");  // not before the server agreed
  ASSERT_TRUE(Answer("PB_UP", Json::object()));
  EXPECT_EQ(g->player->bio, std::string(140, 'b'));

  // A refused text leaves the record and puts it back into the field.
  own->ShowPanel();
  // The refusal is scripted, so any changed text would do here. What counts is that the edit is
  // dropped and the stored text returns to the field.
  own->inputPlayerBio->setText("bad\ttext");
  own->SaveProfile();
  ASSERT_TRUE(Refuse("PB_UP"));
  EXPECT_EQ(g->player->bio, std::string(140, 'b'));
  EXPECT_EQ(own->inputPlayerBio->text(), std::string(140, 'b'));
}

TEST_F(ProfilePopupsTest, ATappedPhotoIsRemovedOnceTheServerAgrees) {
  // The photos are put into the record before the popup opens, with the keys "100" to "102".
  g->player->LoadSocialData(Json{{"photos", Photos(3)}});
  own->ShowPanel();
  ASSERT_TRUE(Answer("G_PLD", Player()));
  EXPECT_EQ(own->totalImageCount(own->otherPhotosOptimizedScroller), 3);
  auto tap = own->getTapCallback(own->otherPhotosOptimizedScroller, 1);
  ASSERT_TRUE(tap);
  tap();
  EXPECT_EQ(Last("R_PFP")->data, (Json{{"photoid", "101"}}));
  // Still three: the photo stays until the server has agreed, so a failed removal needs no
  // undoing.
  EXPECT_EQ(g->player->photos.Count(), 3);
  ASSERT_TRUE(Answer("R_PFP", {{"player", Player()}}));
  EXPECT_EQ(g->player->photos.Count(), 2);
  EXPECT_FALSE(g->player->photos.HasKey("101"));

  // A refused removal leaves the photo.
  own->getTapCallback(own->otherPhotosOptimizedScroller, 0)();
  ASSERT_TRUE(Refuse("R_PFP"));
  EXPECT_TRUE(g->player->photos.HasKey("100"));
}

TEST_F(ProfilePopupsTest, AnImportWarnsAboutTooManyPhotosAndSaysOnceWhenItCouldNotRun) {
  std::function<void()> photosDone, likesDone;
  PanelHandlerPlayerProfilePopup::ImportEnded photosEnded, likesEnded;
  auto& h = PanelHandlerPlayerProfilePopup::hooks();
  // The hooks just store the callbacks, so the test decides when each import finishes. They write
  // to locals of this test, and TearDown drops them afterwards.
  h.importPhotos = [&](std::function<void()> done, PanelHandlerPlayerProfilePopup::ImportEnded ended) {
    photosDone = std::move(done);
    photosEnded = std::move(ended);
  };
  h.importLikes = [&](std::function<void()> done, PanelHandlerPlayerProfilePopup::ImportEnded ended) {
    likesDone = std::move(done);
    likesEnded = std::move(ended);
  };
  own->ShowPanel();
  ASSERT_TRUE(Answer("G_PLD", Player()));
  own->ImportDataFromFacebook();
  ASSERT_TRUE(photosDone && likesDone);
  EXPECT_TRUE(own->importRunning());
  // Fills the record before the callback runs, as the popup counts the photos in the record for
  // its warning.
  g->player->LoadSocialData(Json{{"photos", Photos(12)}});
  photosDone();
  // A successful import calls its success callback first and then reports its end. The popup
  // counts as importing until both imports have ended.
  photosEnded(PanelHandlerPlayerProfilePopup::ImportOutcome::Done);
  likesDone();
  likesEnded(PanelHandlerPlayerProfilePopup::ImportOutcome::Done);
  EXPECT_FALSE(own->importRunning());
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_EQ(confirms[0], Localization::WARNING_MAX_NUMBER_OF_PROFILE_PICS_IS_REACHED_TITLE() + "|" +
                             PanelHandlerPlayerProfilePopup::TooManyPhotosText(12));
  // The warning removes nothing: the own strip lists all twelve, whereas the opponent's strip
  // stops at ten.
  EXPECT_EQ(own->totalImageCount(own->otherPhotosOptimizedScroller), 12);

  // No session (the sign-in was not completed): one message for the two imports.
  confirms.clear();
  own->ImportDataFromFacebook();
  // A cancelled import reports its end without the success callback. The popup says so once,
  // although both imports report the same outcome, and the twelve photos stay in the record.
  photosEnded(PanelHandlerPlayerProfilePopup::ImportOutcome::Cancelled);
  likesEnded(PanelHandlerPlayerProfilePopup::ImportOutcome::Cancelled);
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_EQ(confirms[0], Localization::IMPORT_FROM_FACEBOOK() + "|" + Localization::IMPORT_CANCELLED());
  EXPECT_EQ(g->player->photos.Count(), 12);
}

}  // namespace
}  // namespace lv::test
