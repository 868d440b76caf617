// The watchdog, the resend and the session restore, on a stepped clock.

#include "platform/services/Settings.h"
#include "unit/net/NetFixture.h"

namespace lv::test {
namespace {

int CountEmitted(const FakeConnection& f, const std::string& code) {
  return static_cast<int>(f.EmittedAs(code).size());
}

TEST_F(NetTest, ABurstSchedulesOneCheckAfterItsLastRequest) {
  Send("G_PLD");
  Step(3);
  Send("G_ACB");
  Step(3);
  Send("G_PLL");  // the last one, at about 6 s
  Step(9.5);
  EXPECT_EQ(CountEmitted(*fake, "CH_SK"), 0) << "too early: the timer restarts with every request";
  Step(1);
  EXPECT_EQ(CountEmitted(*fake, "CH_SK"), 1);
  EXPECT_TRUE(loading.empty());
}

TEST_F(NetTest, ACheckThatFindsNothingPendingOnlyHidesTheLoadingPopup) {
  const std::string hash = Send("G_RQC");
  Ack(hash);
  Step(11);
  EXPECT_EQ(CountEmitted(*fake, "CH_SK"), 0);
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(loading.empty());
}

TEST_F(NetTest, AnAnsweredCheckResendsAndHidesTheLoadingPopup) {
  Send("G_HPBL");
  Step(10.5);
  auto checks = fake->EmittedAs("CH_SK");
  ASSERT_EQ(checks.size(), 1u);
  const std::string hash = checks[0].second["hash"];
  Ack(hash);
  Reply("CH_SK", hash);
  EXPECT_EQ(CountEmitted(*fake, "CH_SR"), 1);
  EXPECT_EQ(hides, 1);
}

// A request never acknowledged: the first check sends "CH_SK", the next probes the network.
struct ProbeCase {
  bool reachable;
  std::string page;
  const std::string& (*expected)();
};

class ProbeTest : public NetTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, TheUnansweredCheckTellsWhatIsWrongAndRepeats) {
  const ProbeCase& c = GetParam();
  reachable = c.reachable;
  probePage = c.page == "MARKER" ? "<!-- " + CurrentSettings().probeMarker + " -->" : c.page;
  Send("G_PLD");
  Step(10.5);  // first check: "CH_SK" goes out
  ASSERT_EQ(CountEmitted(*fake, "CH_SK"), 1);
  EXPECT_TRUE(loading.empty());
  Step(10);  // second check: "CH_SK" is 10 s old and unacknowledged
  ASSERT_EQ(loading.size(), 2u);
  EXPECT_EQ(loading[0], Localization::CHECKING_CONNECTION());
  EXPECT_EQ(loading[1], c.expected());
  EXPECT_EQ(probes.size(), c.reachable ? 1u : 0u);
  if (!probes.empty()) {
    EXPECT_EQ(probes[0], CurrentSettings().probeUrl);
  }
  Step(10);  // and again every SERVER_CHECK_DELAY while nothing answers
  EXPECT_EQ(loading.size(), 4u);
  EXPECT_EQ(CountEmitted(*fake, "CH_SK"), 1) << "no second check request while the first is pending";
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ProbeTest,
    ::testing::Values(ProbeCase{false, "MARKER", &Localization::PLEASE_CHECK_INTERNET_CONNECTION},
                      ProbeCase{true, "", &Localization::PLEASE_CHECK_INTERNET_CONNECTION},
                      ProbeCase{true, "MARKER", &Localization::LETTROVEX_HAS_SOME_PROBLEMS},
                      ProbeCase{true, std::string(80, '\0'),
                                &Localization::INTERNET_CONNECTION_HAS_SOME_PROBLEMS},
                      ProbeCase{true, "<html>captive portal</html>",
                                &Localization::INTERNET_CONNECTION_HAS_SOME_PROBLEMS}));

// The browser's probe answers frames later: the checks meanwhile start no second probe, and
// the page, once it comes, tells the same as an immediate one and restarts the checks.
TEST_F(NetTest, AProbeAnsweredLaterTellsTheSameAndOnlyThenChecksAgain) {
  probeLater = true;
  Send("G_PLD");
  Step(20.5);  // "CH_SK" out, then the probe
  ASSERT_EQ(probes.size(), 1u);
  ASSERT_TRUE(pendingProbe);
  ASSERT_EQ(loading.size(), 1u);
  EXPECT_EQ(loading[0], Localization::CHECKING_CONNECTION());
  Send("G_ACB");  // restarts the timer while the probe is out
  Step(25);
  EXPECT_EQ(probes.size(), 1u) << "a check while the probe is out waits for its page";
  EXPECT_EQ(loading.size(), 1u);

  auto answer = std::move(pendingProbe);
  answer("<!-- " + CurrentSettings().probeMarker + " -->");
  ASSERT_EQ(loading.size(), 2u);
  EXPECT_EQ(loading[1], Localization::LETTROVEX_HAS_SOME_PROBLEMS());
  Step(9.5);
  EXPECT_EQ(probes.size(), 1u);
  Step(1);
  EXPECT_EQ(probes.size(), 2u) << "the next check comes SERVER_CHECK_DELAY after the page";
  EXPECT_EQ(loading.size(), 3u);
}

TEST_F(NetTest, AProbeAnsweredAfterTheServerCameBackShowsNothing) {
  probeLater = true;
  Send("G_PLD");
  Step(20.5);
  ASSERT_TRUE(pendingProbe);
  const std::string hash = fake->EmittedAs("CH_SK").at(0).second["hash"];
  Ack(hash);
  Reply("CH_SK", hash);
  ASSERT_EQ(hides, 1);
  pendingProbe("<html>captive portal</html>");
  EXPECT_EQ(loading.size(), 1u) << "only the first CHECKING_CONNECTION";
}

TEST_F(NetTest, AProbeAnsweredAfterTheLayerIsGoneDoesNothing) {
  probeLater = true;
  Send("G_PLD");
  Step(20.5);
  ASSERT_TRUE(pendingProbe);
  const size_t shown = loading.size();
  Destroy(controller->element());
  engine->advance(0.1);
  pendingProbe("<html>captive portal</html>");
  Step(30);
  EXPECT_EQ(loading.size(), shown);
  EXPECT_EQ(probes.size(), 1u);
}

TEST_F(NetTest, AYoungCheckRequestShowsAndSchedulesNothing) {
  Send("G_PLD");
  Step(10.5);
  ASSERT_EQ(CountEmitted(*fake, "CH_SK"), 1);
  Step(2);
  controller->checkServerStatus();  // "CH_SK" is only 2 s old
  EXPECT_TRUE(loading.empty());
  EXPECT_TRUE(probes.empty());
  // The timer "CH_SK" itself started still runs; nothing more was added.
  Step(8.5);
  EXPECT_EQ(loading.size(), 2u);
  Step(30);
  EXPECT_EQ(loading.size(), 8u) << "one probe per SERVER_CHECK_DELAY";
}

TEST_F(NetTest, AReconnectionResendsTheUnacknowledgedRequestsWithTheirOldHashes) {
  const std::string a = Send("G_WBD", Json{{"timestamp", "0"}, {"count", "20"}});
  const std::string acked = Send("G_PRS");
  Ack(acked);
  const std::string b = Send("CH_UI", Json{{"opponentid", "p9"}});
  SocketController::Request("CH_SK", Json::object(), {});  // an old check
  const Json envA = SocketController::storedRequestsInClient[a].parameters;
  const Json envB = SocketController::storedRequestsInClient[b].parameters;
  fake->emitted.clear();

  fake->Deliver("open", Json{{"sid", "s2"}, {"recovered", true}});
  ASSERT_EQ(fake->emitted.size(), 1u);
  EXPECT_EQ(fake->emitted[0].first, "CH_SR");
  for (const auto& [hash, r] : SocketController::storedRequestsInClient) EXPECT_NE(r.action, "CH_SK");

  const std::string sr = fake->emitted[0].second["hash"];
  const size_t tableSize = SocketController::storedRequestsInClient.size();
  Ack(sr);
  Reply("CH_SR", sr);
  ASSERT_EQ(fake->emitted.size(), 3u);
  EXPECT_EQ(fake->emitted[1].first, "G_WBD");
  EXPECT_EQ(fake->emitted[1].second, envA);
  EXPECT_EQ(fake->emitted[2].first, "CH_UI");
  EXPECT_EQ(fake->emitted[2].second, envB);
  EXPECT_EQ(SocketController::storedRequestsInClient.size(), tableSize - 1) << "no new entries (CH_SR left)";
  EXPECT_TRUE(SocketController::storedRequestsInClient.count(a));
  EXPECT_TRUE(SocketController::storedRequestsInServer.count(acked))
      << "the recovered server owes that reply";
}

// A reconnection the server could not recover (a restart, an expired session): the replies of
// acknowledged requests are gone. None is sent again (a move could be played twice); each
// caller is told so it reads again what it touched, the player sees why, and the player
// record is fetched again. All of that waits for "CH_SR", the first request of a connection;
// unacknowledged requests are resent as always.
TEST_F(NetTest, AnUnrecoveredReconnectionHandsLostRepliesBackToTheirCallersAfterCheckServer) {
  std::vector<std::string> calls;
  SocketController::Request(
      "PL_RD", Json{{"letters", Json::array()}}, [&](const Json&) { calls.push_back("move reply"); },
      [&](const std::string&) { calls.push_back("move error"); }, [&] { calls.push_back("move lost"); });
  const std::string move = fake->emitted.back().second["hash"];
  const std::string boards = Send(
      "G_WBD", Json::object(), [&](const Json&) { calls.push_back("boards reply"); },
      [&](const std::string& e) { calls.push_back("boards error: " + e); });
  const std::string quiet = Send("G_UMC");  // no callbacks to tell
  const std::string unacked = Send("CH_UI", Json{{"opponentid", "p9"}});
  for (const auto& h : {move, boards, quiet}) Ack(h);
  fake->emitted.clear();

  fake->Deliver("open", Json{{"sid", "s3"}, {"pid", "new"}, {"recovered", false}});
  ASSERT_EQ(fake->emitted.size(), 1u);
  EXPECT_EQ(fake->emitted[0].first, "CH_SR") << "the first request of the new connection";
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(confirms.empty());
  EXPECT_TRUE(SocketController::storedRequestsInServer.empty());
  Reply("PL_RD", move);  // a late reply of a lost request finds nothing
  EXPECT_TRUE(calls.empty());

  const std::string sr = fake->emitted[0].second["hash"];
  fake->emitted.clear();
  Ack(sr);
  Reply("CH_SR", sr);
  EXPECT_EQ(calls, (std::vector<std::string>{"move lost",
                                             "boards error: " + Localization::CONNECTION_LOST_REFRESHED()}));
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_EQ(confirms[0].title, Localization::CONNECTION_LOST_TITLE());
  EXPECT_EQ(confirms[0].body, Localization::CONNECTION_LOST_REFRESHED());
  // The unacknowledged request again with its old hash, then the player record.
  std::vector<std::string> sent;
  for (const auto& e : fake->emitted) sent.push_back(e.first);
  ASSERT_EQ(sent, (std::vector<std::string>{"CH_UI", "G_PLD"}));
  EXPECT_EQ(fake->emitted[0].second["hash"], unacked);
  const std::string pld = fake->emitted[1].second["hash"];
  Ack(pld);
  Reply("G_PLD", pld, Json{{"pid", "me"}, {"gold", 70}});
  ASSERT_EQ(filledPlayers.size(), 1u);
  EXPECT_EQ(filledPlayers[0]["gold"], 70);

  // A second answer of a check finds nothing more to tell.
  fake->Deliver("open", Json{{"sid", "s4"}, {"recovered", true}});
  const std::string sr2 = fake->emitted.back().second["hash"];
  Ack(sr2);
  Reply("CH_SR", sr2);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(confirms.size(), 1u);
}

TEST_F(NetTest, ARecoveredReconnectionWaitsForTheReplayedReplies) {
  std::vector<std::string> calls;
  SocketController::Request(
      "CH_PL", Json::object(), [&](const Json&) { calls.push_back("reply"); }, {},
      [&] { calls.push_back("lost"); });
  const std::string hash = fake->emitted.back().second["hash"];
  Ack(hash);
  fake->Deliver("open", Json{{"sid", "s1"}, {"pid", "p1"}, {"recovered", true}});
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(confirms.empty());
  Reply("CH_PL", hash);
  EXPECT_EQ(calls, std::vector<std::string>{"reply"});

  // Only the layer's own checks were lost: nothing to tell the player.
  SocketController::Request("CH_SK", Json::object(), {});
  Ack(fake->emitted.back().second["hash"]);
  fake->emitted.clear();
  fake->Deliver("open", Json{{"sid", "s2"}, {"recovered", false}});
  EXPECT_TRUE(confirms.empty());
  ASSERT_EQ(fake->emitted.size(), 1u);
  EXPECT_EQ(fake->emitted[0].first, "CH_SR");
}

TEST_F(NetTest, ARequestAcknowledgedBeforeTheResendIsNotSentTwice) {
  const std::string a = Send("PL_RD", Json{{"letters", Json::array()}});
  fake->Deliver("open", Json::object());
  const std::string sr = fake->emitted.back().second["hash"];
  Ack(a);  // the first send did arrive after all
  Ack(sr);
  fake->emitted.clear();
  Reply("CH_SR", sr);
  EXPECT_TRUE(fake->emitted.empty());
}

TEST_F(NetTest, AClosedSessionIsRestoredAndTheRefusedRequestRepeated) {
  GlobalData::deviceIdentifier = "dev-1";
  GlobalData::currentLanguage = "tr";
  const Json refused{{"action", "G_PLD"}, {"hash", "AbC1"}, {"data", Json::object()}};

  loggedIn = false;
  fake->Deliver("SR_SC", Json{{"action", "G_PLD"}, {"data", refused}});
  EXPECT_TRUE(fake->emitted.empty()) << "signed out: ignored";

  loggedIn = true;
  fake->Deliver("SR_SC", Json{{"action", "G_PLD"}, {"data", refused}});
  ASSERT_EQ(fake->emitted.size(), 1u);
  EXPECT_EQ(fake->emitted[0].first, "LG_LV");
  EXPECT_EQ(fake->emitted[0].second["data"],
            (Json{{"deviceid", "dev-1"}, {"facebook", "fb-7"}, {"access_token", "tok-7"}, {"lang", "tr"}}));
  const std::string login = fake->emitted[0].second["hash"];
  Ack(login);
  Reply("LG_LV", login, Json{{"player", {{"pid", "p1"}}}});
  ASSERT_EQ(fake->emitted.size(), 2u);
  EXPECT_EQ(fake->emitted[1].first, "G_PLD");
  EXPECT_EQ(fake->emitted[1].second, refused) << "the refused envelope as it was, hash included";
  EXPECT_EQ(filledPlayers.size(), 1u);
  EXPECT_FALSE(SocketController::storedRequestsInClient.count("AbC1")) << "sent directly, no new entry";
  GlobalData::currentLanguage = "en";
  GlobalData::deviceIdentifier.clear();
}

}  // namespace
}  // namespace lv::test
