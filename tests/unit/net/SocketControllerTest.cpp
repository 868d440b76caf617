// Requests, acknowledgements and replies of the request layer.

#include <set>

#include "net/ServerOnlineAction.h"
#include "net/ServerRequest.h"
#include "unit/net/NetFixture.h"

namespace lv::test {
namespace {

TEST(ServerRequest, CatalogueHoldsEveryCodeOnceInOrder) {
  const auto& codes = ServerRequest::commandsForAllReceived();
  ASSERT_EQ(codes.size(), 59u);
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), codes.size()) << "a code twice";
  EXPECT_EQ(codes.front(), "CH_SR");
  EXPECT_EQ(codes[1], "CH_SK");
  EXPECT_EQ(codes[2], "LG_LV");
  EXPECT_EQ(codes.back(), "G_SOCD");
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "SR_SC"), 0) << "the session push has its own handler";
  // The two requests the catalogue names by their role only.
  EXPECT_EQ(ServerRequest::REWARD_VIDEO_VIEWED().Value, "RW_UVA");
  EXPECT_EQ(ServerRequest::REGISTER_PUSH_ID().Value, "ONE_S");
  EXPECT_EQ(ServerRequest::GET_PLAYER_DATA().Value, "G_PLD");
  ServerRequest named("X");
  named.Value = "Y";
  EXPECT_EQ(static_cast<const std::string&>(named), "Y");
  EXPECT_EQ(ServerOnlineAction::RECEIVED_CLIENT_ACTION().Value, "_RCA_");
}

TEST_F(NetTest, WakingRegistersInOrderAndConnects) {
  EXPECT_EQ(fake->connects, 1);
  const auto& r = fake->registered;
  ASSERT_EQ(r.size(), 3u + 59u + 1u + 8u + 1u);
  EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + 3),
            (std::vector<std::string>{"open", "error", "close"}));
  const auto& codes = ServerRequest::commandsForAllReceived();
  EXPECT_EQ(std::vector<std::string>(r.begin() + 3, r.begin() + 3 + 59), codes);
  EXPECT_EQ(r[3 + 59], "SR_SC");
  EXPECT_EQ(std::vector<std::string>(r.begin() + 63, r.begin() + 71),
            (std::vector<std::string>{"OA_MSG", "OA_DUL", "OA_FRN", "OA_NOT", "OA_HPA", "OA_HPR", "OA_HPL",
                                      "OA_NFU"}));
  EXPECT_EQ(r.back(), "_RCA_");
}

TEST_F(NetTest, SendsAnEnvelopeAndKeepsTheRequestUntilAnswered) {
  SocketController::Request("G_WBD", Json{{"timestamp", "0"}, {"count", "20"}}, {});
  ASSERT_EQ(fake->emitted.size(), 1u);
  const auto& [event, env] = fake->emitted[0];
  EXPECT_EQ(event, "G_WBD");
  ASSERT_EQ(env.size(), 3u);
  auto key = env.begin();
  EXPECT_EQ(key.key(), "action");
  EXPECT_EQ((++key).key(), "hash");
  EXPECT_EQ((++key).key(), "data");
  EXPECT_EQ(env["action"], "G_WBD");
  const std::string hash = env["hash"];
  ASSERT_EQ(hash.size(), 4u);
  for (char c : hash) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << hash;
  EXPECT_EQ(env["data"], (Json{{"timestamp", "0"}, {"count", "20"}}));

  ASSERT_TRUE(SocketController::storedRequestsInClient.count(hash));
  const auto& stored = SocketController::storedRequestsInClient[hash];
  EXPECT_EQ(stored.action, "G_WBD");
  EXPECT_EQ(stored.parameters, env);
  EXPECT_DOUBLE_EQ(stored.time, kEpoch + clock->now());

  // A request without parameters sends {}.
  SocketController::Request("G_RQC", nullptr, {});
  EXPECT_EQ(fake->emitted.back().second["data"], Json::object());
}

TEST_F(NetTest, AcknowledgementMovesTheRequestAndTheReplyReachesItsCallback) {
  std::vector<Json> replies;
  const std::string hash = Send("G_PLD", Json::object(), [&](const Json& r) { replies.push_back(r); });
  Ack(hash);
  EXPECT_FALSE(SocketController::storedRequestsInClient.count(hash));
  EXPECT_TRUE(SocketController::storedRequestsInServer.count(hash));

  Reply("G_PLD", hash, Json{{"level", 3}});
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["data"]["level"], 3) << "the callback gets the whole reply";
  EXPECT_DOUBLE_EQ(GlobalData::servertime, kEpoch + 5);
  EXPECT_TRUE(SocketController::storedRequestsInServer.empty());
  EXPECT_TRUE(filledPlayers.empty()) << "no data.player, no fill";

  // A second acknowledgement and a duplicate reply are ignored.
  Ack(hash);
  Reply("G_PLD", hash);
  EXPECT_EQ(replies.size(), 1u);
}

TEST_F(NetTest, TwoRequestsOfOneCodeAreToldApartByHash) {
  std::string got;
  const std::string a = Send("CH_UI", Json{{"opponentid", "A"}}, [&](const Json&) { got += "A"; });
  const std::string b = Send("CH_UI", Json{{"opponentid", "B"}}, [&](const Json&) { got += "B"; });
  ASSERT_NE(a, b);
  Ack(a);
  Ack(b);
  Reply("CH_UI", b);
  Reply("CH_UI", a);
  EXPECT_EQ(got, "BA");
}

TEST_F(NetTest, AReplyBeforeItsAcknowledgementFindsNoRequest) {
  int calls = 0;
  const std::string hash = Send("G_ACB", Json::object(), [&](const Json&) { ++calls; });
  Reply("G_ACB", hash);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(SocketController::storedRequestsInClient.count(hash)) << "stays as sent";
  Ack(hash);
  Reply("G_ACB", hash);
  EXPECT_EQ(calls, 1);
}

TEST_F(NetTest, ThePlayerRecordIsFilledBeforeTheCallback) {
  std::vector<std::string> order;
  SocketController::hooks().fillPlayer = [&](const Json& p) {
    order.push_back("fill " + p["pid"].get<std::string>());
  };
  const std::string hash =
      Send("P_W_G", Json{{"itemtype", "g1"}}, [&](const Json&) { order.push_back("callback"); });
  Ack(hash);
  Reply("P_W_G", hash, Json{{"player", {{"pid", "p1"}}}});
  EXPECT_EQ(order, (std::vector<std::string>{"fill p1", "callback"}));
}

TEST_F(NetTest, AnErrorIsShownAndReachesTheErrorCallbackOnceAfterTheButton) {
  int callbacks = 0;
  std::vector<std::string> errors;
  const std::string hash = Send(
      "RD_HP", Json{{"opponentid", "x"}}, [&](const Json&) { ++callbacks; },
      [&](const std::string& e) { errors.push_back(e); });
  Ack(hash);
  fake->Deliver("RD_HP", Json{{"hash", hash}, {"servertime", 1}, {"error", "Yetersiz altın"}});
  ASSERT_EQ(confirms.size(), 1u);
  EXPECT_EQ(confirms[0].title, Localization::ERROR());
  EXPECT_EQ(confirms[0].body, "Yetersiz altın");
  EXPECT_EQ(confirms[0].button, Localization::OKAY());
  EXPECT_TRUE(errors.empty()) << "not before the button";
  EXPECT_TRUE(SocketController::storedRequestsInServer.empty());
  confirms[0].onOk();
  EXPECT_EQ(errors, std::vector<std::string>{"Yetersiz altın"});
  EXPECT_EQ(callbacks, 0);

  // Without an error callback the button only closes the popup.
  const std::string other = Send("RQ_FR", Json{{"opponentid", "y"}});
  Ack(other);
  fake->Deliver("RQ_FR", Json{{"hash", other}, {"servertime", 1}, {"error", "no"}});
  ASSERT_EQ(confirms.size(), 2u);
  EXPECT_NO_THROW(confirms[1].onOk());
  EXPECT_EQ(errors.size(), 1u);
}

// A paid request the server refuses most likely met a balance below the one the client shows:
// the player record is read again, so the top bar shows what the server holds. Other refusals
// ask for nothing.
TEST_F(NetTest, ARefusedPaidRequestReadsThePlayerRecordAgain) {
  const struct {
    const char* code;
    bool refreshes;
  } cases[] = {{"RQ_FR", true}, {"RD_HP", true}, {"RD_RB", true},  {"CH_PL", true},  {"RW_FWG", true},
               {"J_HPL", true}, {"P_W_G", true}, {"UA_FR", false}, {"SD_CM", false}, {"LN_SL", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string hash = Send(c.code);
    Ack(hash);
    fake->emitted.clear();
    fake->Deliver(c.code, Json{{"hash", hash}, {"servertime", 1}, {"error", "Insufficient gems."}});
    ASSERT_EQ(fake->emitted.size(), c.refreshes ? 1u : 0u);
    if (!c.refreshes) continue;
    EXPECT_EQ(fake->emitted[0].first, "G_PLD");
    EXPECT_EQ(fake->emitted[0].second["data"], (Json{{"lang", "en"}}));
    const std::string pld = fake->emitted[0].second["hash"];
    Ack(pld);
    filledPlayers.clear();
    Reply("G_PLD", pld, Json{{"pid", "me"}, {"gem", 3}});
    ASSERT_EQ(filledPlayers.size(), 1u);
    EXPECT_EQ(filledPlayers[0]["gem"], 3);
  }
}

TEST_F(NetTest, RequestsDroppedAtSignOutRunNothingInTheNextSession) {
  std::vector<std::string> ran;
  const std::string answered = Send(
      "G_PLD", Json::object(), [&](const Json&) { ran.push_back("callback"); },
      [&](const std::string&) { ran.push_back("error"); });
  Ack(answered);
  const std::string refused =
      Send("RQ_FR", Json{{"opponentid", "y"}}, {}, [&](const std::string&) { ran.push_back("error"); });
  Ack(refused);
  const std::string unacknowledged =
      Send("G_ACB", Json::object(), [&](const Json&) { ran.push_back("acb"); });
  SocketController::DropPendingRequests();
  EXPECT_TRUE(SocketController::storedRequestsInClient.empty());
  EXPECT_TRUE(SocketController::storedRequestsInServer.empty());

  // The old session's answers come in after the next sign-in.
  Reply("G_PLD", answered, Json{{"player", {{"pid", "old"}}}});
  fake->Deliver("RQ_FR", Json{{"hash", refused}, {"servertime", 1}, {"error", "no"}});
  Ack(unacknowledged);
  Reply("G_ACB", unacknowledged);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(filledPlayers.empty()) << "the new player's record is not overwritten";
  EXPECT_TRUE(confirms.empty()) << "no error popup of the old session";

  // Neither a new connection nor the watchdog sends them again.
  const size_t sent = fake->emitted.size();
  fake->Deliver("open", Json::object());
  auto resend = fake->EmittedAs("CH_SR");
  ASSERT_EQ(resend.size(), 1u);
  const std::string check = resend[0].second["hash"];
  Ack(check);
  Reply("CH_SR", check);
  Step(11);
  EXPECT_EQ(fake->emitted.size(), sent + 1) << "only the resend check itself went out";
  EXPECT_TRUE(loading.empty());

  // The new session's requests work as before.
  const std::string next = Send("G_PLD", Json::object(), [&](const Json&) { ran.push_back("new"); });
  Ack(next);
  Reply("G_PLD", next);
  EXPECT_EQ(ran, std::vector<std::string>{"new"});
}

TEST_F(NetTest, EveryCatalogueCodeReachesTheReplyHandler) {
  for (const std::string& code : ServerRequest::commandsForAllReceived()) {
    int calls = 0;
    const std::string hash = Send(code, Json::object(), [&](const Json&) { ++calls; });
    Ack(hash);
    Reply(code, hash);
    EXPECT_EQ(calls, 1) << code;
  }
}

TEST_F(NetTest, WhatAServerMaySendDoesNotBreakTheLayer) {
  int calls = 0;
  const std::string hash = Send("G_UMC", Json::object(), [&](const Json&) { ++calls; });
  Ack(hash);
  for (const Json& odd : {Json("text"), Json::array(), Json{{"hash", 5}}, Json{{"data", {{"player", 3}}}},
                          Json{{"hash", hash}, {"servertime", "soon"}, {"data", "x"}}}) {
    EXPECT_NO_THROW(fake->Deliver("G_UMC", odd));
    EXPECT_NO_THROW(fake->Deliver("_RCA_", odd));
  }
  EXPECT_EQ(calls, 1) << "the last one carried the hash";
  EXPECT_TRUE(filledPlayers.empty());
}

TEST_F(NetTest, DestroyingTheLayerClosesTheConnectionAndSilencesItsHandlers) {
  int calls = 0;
  const std::string hash = Send("G_PLL", Json::object(), [&](const Json&) { ++calls; });
  Ack(hash);
  Destroy(controller->element());
  engine->advance(0.1);
  EXPECT_EQ(fake->closes, 1);
  EXPECT_NO_THROW(Reply("G_PLL", hash));
  EXPECT_NO_THROW(fake->Deliver("open", Json::object()));
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace lv::test
