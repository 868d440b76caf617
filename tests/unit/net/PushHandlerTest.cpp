// Server pushes: what they store in the global state, the banner they show, the event they raise.

#include <any>
#include <limits>

#include "core/EventManager.h"
#include "core/GlobalData.h"
#include "data/DataChallenge.h"
#include "data/DataPlayer.h"
#include "data/DataSingleMessage.h"
#include "unit/net/NetFixture.h"

namespace lv::test {
namespace {

struct PushTest : NetTest {
  GlobalData* global = nullptr;
  struct Banner {
    SocketController::BannerType type;
    std::string fbid, pid, title, text;
  };
  std::vector<Banner> banners;
  std::vector<std::string> raised;

  void BuildScene(Element& root) override {
    root.AddChild("GlobalData")->add<GlobalData>();
    NetTest::BuildScene(root);
  }

  void SetUp() override {
    NetTest::SetUp();
    engine->advance(0.1);
    global = GlobalData::Instance();
    ASSERT_NE(global, nullptr);
    GlobalData::countUnreadMessages = 0;
    SocketController::hooks().showNotification = [this](SocketController::BannerType t,
                                                        const std::string& fbid, const std::string& pid,
                                                        const std::string& title, const std::string& text) {
      banners.push_back({t, fbid, pid, title, text});
    };
    for (const char* e : {"OA_MSG", "OA_DUL", "OA_FRN", "OA_NOT", "OA_HPA", "OA_HPR", "OA_HPL", "OA_NFU"})
      EventManager::StartListening(e, EventListener(this, e, [this, e] { raised.push_back(e); }));
  }
  void TearDown() override {
    for (const char* e : {"OA_MSG", "OA_DUL", "OA_FRN", "OA_NOT", "OA_HPA", "OA_HPR", "OA_HPL", "OA_NFU"})
      EventManager::StopListening(e, EventListener(this, e, [] {}));
    GlobalData::countUnreadMessages = 0;
    NetTest::TearDown();
  }

  static Json Message(const std::string& mid, const std::string& sender, double time) {
    return Json{{"data",
                 {{"message",
                   {{"mid", mid},
                    {"time", time},
                    {"sender", sender},
                    {"type", 1},
                    {"content", "Selam " + mid},
                    {"fbid", "fb-" + sender},
                    {"pn", "Ayşe"}}}}}};
  }
};

TEST_F(PushTest, AChatMessageFromAStrangerMakesAFriendEntryThatSortsFirst) {
  fake->Deliver("OA_MSG", Message("m1", "older", kEpoch - 100));
  fake->Deliver("OA_MSG", Message("m2", "stranger", kEpoch));
  EXPECT_EQ(GlobalData::countUnreadMessages, 2);
  ASSERT_EQ(global->friendList.Count(), 2);
  auto first = global->friendList.At(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->opponent.pid, "stranger");
  EXPECT_TRUE(first->isFriend);
  EXPECT_EQ(first->unreadMessageCount, 1);
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[1].type, SocketController::BannerType::Message);
  EXPECT_EQ(banners[1].fbid, "fb-stranger");
  EXPECT_EQ(banners[1].pid, "stranger");
  EXPECT_EQ(banners[1].title, "Ayşe");
  EXPECT_EQ(banners[1].text, "Selam m2");
  EXPECT_EQ(raised, (std::vector<std::string>{"OA_MSG", "OA_MSG"}));
  auto payload = EventManager::itemForEvent<std::shared_ptr<DataSingleMessage>>("OA_MSG");
  ASSERT_TRUE(payload && *payload);
  EXPECT_EQ((*payload)->mid, "m2");

  // A further message from a known friend joins that friend's record.
  fake->Deliver("OA_MSG", Message("m3", "older", kEpoch + 10));
  ASSERT_EQ(global->friendList.Count(), 2);
  EXPECT_EQ(global->friendList.At(0)->opponent.pid, "older");
  EXPECT_EQ(global->friendList.At(0)->messages.Count(), 2);
}

TEST_F(PushTest, InvitationsAreStoredAnnouncedAndBannered) {
  const Json request{{"_id", "r1"},
                     {"guest", "me"},
                     {"time", kEpoch},
                     {"inviter", {{"pid", "p5"}, {"pn", "Kemal"}, {"level", 4}, {"fbid", ""}}}};
  GlobalData::countDuelInviteRequests = 3;
  GlobalData::countFriendshipInviteRequests = 0;
  fake->Deliver("OA_DUL", Json{{"data", {{"request", request}}}});
  fake->Deliver("OA_FRN", Json{{"data", {{"request", request}}}});
  EXPECT_TRUE(global->activeDuelRequests.HasKey("p5"));
  EXPECT_TRUE(global->activeFriendRequests.HasKey("p5"));
  // The counts are the server's ("G_RQC"): a push adds its row and leaves them.
  EXPECT_EQ(GlobalData::countDuelInviteRequests, 3);
  EXPECT_EQ(GlobalData::countFriendshipInviteRequests, 0);
  fake->Deliver("OA_DUL", Json{{"data", {{"request", request}}}});
  EXPECT_EQ(GlobalData::countDuelInviteRequests, 3);
  EXPECT_EQ(global->activeDuelRequests.Count(), 1)
      << "a second request of the same player replaces the first";
  banners.resize(2);
  raised.resize(2);
  EXPECT_EQ(raised, (std::vector<std::string>{"OA_DUL", "OA_FRN"}));
  ASSERT_EQ(banners.size(), 2u);
  EXPECT_EQ(banners[0].type, SocketController::BannerType::DuelInvite);
  EXPECT_EQ(banners[0].title, Localization::NOTIFICATION_TITLE_DUEL_REQUEST());
  // The name in place of %V0%, the rest of the text as it stands (its dotless ı too).
  EXPECT_EQ(banners[0].text, "Player named Kemal wants to play w\u0131th you one on one.");
  EXPECT_EQ(banners[1].type, SocketController::BannerType::FriendshipInvite);
  EXPECT_EQ(banners[1].title, Localization::NOTIFICATION_TITLE_FRIENDSHIP_REQUEST());
  GlobalData::countDuelInviteRequests = GlobalData::countFriendshipInviteRequests = 0;
}

// What cannot be answered or was already shown changes nothing: no count, no banner, no event.
TEST_F(PushTest, PushesOfNobodyOfOneselfOrSeenBeforeAreDropped) {
  global->player->pid = "me";
  fake->Deliver("OA_MSG", Message("m1", "friend", kEpoch));
  ASSERT_EQ(GlobalData::countUnreadMessages, 1);
  banners.clear();
  raised.clear();

  Json noMid = Message("", "friend", kEpoch + 1);
  Json noSender = Message("m2", "", kEpoch + 1);
  const Json messages[] = {Message("m1", "friend", kEpoch + 2), Message("m3", "me", kEpoch + 3), noMid,
                           noSender};
  for (const Json& m : messages) fake->Deliver("OA_MSG", m);
  EXPECT_EQ(GlobalData::countUnreadMessages, 1);
  ASSERT_EQ(global->friendList.Count(), 1);
  EXPECT_EQ(global->friendList.At(0)->unreadMessageCount, 1);
  EXPECT_EQ(global->friendList.At(0)->messages.Count(), 1);

  auto request = [](const Json& inviter) {
    return Json{
        {"data", {{"request", {{"_id", "r"}, {"guest", "me"}, {"time", kEpoch}, {"inviter", inviter}}}}}};
  };
  const Json inviters[] = {Json{{"pid", "me"}, {"pn", "Me"}, {"level", 1}, {"fbid", ""}},
                           Json{{"pid", ""}, {"pn", "?"}, {"level", 1}, {"fbid", ""}}, Json::object()};
  for (const Json& inviter : inviters) {
    fake->Deliver("OA_DUL", request(inviter));
    fake->Deliver("OA_FRN", request(inviter));
  }
  EXPECT_EQ(global->activeDuelRequests.Count(), 0);
  EXPECT_EQ(global->activeFriendRequests.Count(), 0);
  EXPECT_TRUE(banners.empty());
  EXPECT_TRUE(raised.empty());
}

// A server may set any count (2^53 reads as INT32_MAX): one more from a push stays at the top of
// the range instead of wrapping to a negative count.
TEST_F(PushTest, CountsAtTheTopOfTheRangeStayThereWhenAPushAddsOne) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  fake->Deliver("OA_MSG", Message("m1", "friend", kEpoch));
  ASSERT_EQ(global->friendList.Count(), 1);
  global->friendList.At(0)->unreadMessageCount = kMax;
  GlobalData::countUnreadMessages = kMax;
  fake->Deliver("OA_MSG", Message("m2", "friend", kEpoch + 1));
  EXPECT_EQ(GlobalData::countUnreadMessages, kMax);
  EXPECT_EQ(global->friendList.At(0)->unreadMessageCount, kMax);

  // The waiting-request counts are the server's: a request's push leaves them where they stand.
  GlobalData::countDuelInviteRequests = GlobalData::countFriendshipInviteRequests = kMax;
  const Json request{{"data",
                      {{"request",
                        {{"_id", "r1"},
                         {"guest", "me"},
                         {"time", kEpoch},
                         {"inviter", {{"pid", "p5"}, {"pn", "Kemal"}, {"level", 4}, {"fbid", ""}}}}}}}};
  fake->Deliver("OA_DUL", request);
  fake->Deliver("OA_FRN", request);
  EXPECT_EQ(GlobalData::countDuelInviteRequests, kMax);
  EXPECT_EQ(GlobalData::countFriendshipInviteRequests, kMax);
  GlobalData::countDuelInviteRequests = GlobalData::countFriendshipInviteRequests = 0;
}

TEST_F(PushTest, NotificationTypesPickTheirBanner) {
  const std::pair<const char*, SocketController::BannerType> cases[] = {
      {"reward", SocketController::BannerType::ServerReward},
      {"warning", SocketController::BannerType::Warning},
      {"info", SocketController::BannerType::Other},
  };
  for (const auto& [type, banner] : cases) {
    banners.clear();
    fake->Deliver("OA_NOT",
                  Json{{"data", {{"notification", {{"type", type}, {"title", "T"}, {"content", "C"}}}}}});
    ASSERT_EQ(banners.size(), 1u) << type;
    EXPECT_EQ(banners[0].type, banner) << type;
    EXPECT_EQ(banners[0].title, "T");
    EXPECT_EQ(banners[0].text, "C");
  }
  EXPECT_EQ(raised.size(), 3u);
}

TEST_F(PushTest, HotPlayerPushesUpdateTheList) {
  auto hot = [](const std::string& pid) {
    return Json{{"pid", pid}, {"pn", "N" + pid}, {"gender", "f"}, {"start", 1}, {"end", 4000000000}};
  };
  fake->Deliver("OA_HPA", Json{{"data", {{"hot", hot("h1")}}}});
  EXPECT_TRUE(global->hotPlayerList.HasKey("h1"));
  fake->Deliver("OA_HPL", Json{{"data", {{"list", Json::array()}, {"extra", Json::array()}}}});
  EXPECT_EQ(global->hotPlayerList.Count(), 1) << "an empty push keeps the list";
  fake->Deliver("OA_HPL",
                Json{{"data", {{"list", Json::array({hot("h2")})}, {"extra", Json::array({hot("h3")})}}}});
  EXPECT_EQ(global->hotPlayerList.Count(), 3) << "what the push does not name stays";
  fake->Deliver("OA_HPR", Json{{"data", {{"pid", "h1"}}}});
  EXPECT_TRUE(global->hotPlayerList.HasKey("h1"));
  EXPECT_EQ(raised, (std::vector<std::string>{"OA_HPA", "OA_HPL", "OA_HPL"})) << "OA_HPR raises nothing";
}

TEST_F(PushTest, AFacebookUpdateImportsLikesThenPhotos) {
  std::vector<std::string> steps;
  SocketController::hooks().importFacebookLikes = [&](std::function<void()> done) {
    steps.push_back("likes");
    done();
  };
  SocketController::hooks().importFacebookPhotos = [&](std::function<void()> done) {
    steps.push_back("photos");
    done();
  };
  fake->Deliver("OA_NFU", Json::object());
  EXPECT_EQ(steps, (std::vector<std::string>{"likes", "photos"}));
}

TEST_F(PushTest, MalformedPushesAreIgnored) {
  for (const char* e :
       {"OA_MSG", "OA_DUL", "OA_FRN", "OA_NOT", "OA_HPA", "OA_HPR", "OA_HPL", "OA_NFU", "SR_SC"})
    for (const Json& odd : {Json(nullptr), Json("x"), Json{{"data", 7}}, Json{{"data", {{"message", "x"}}}},
                            Json{{"data", {{"request", 1}, {"hot", Json::array()}, {"list", "y"}}}}})
      EXPECT_NO_THROW(fake->Deliver(e, odd)) << e << " " << odd.dump();
  EXPECT_EQ(GlobalData::countUnreadMessages, 0);
  EXPECT_EQ(global->friendList.Count(), 0);
}

}  // namespace
}  // namespace lv::test
