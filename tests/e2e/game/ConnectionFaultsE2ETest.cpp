// The connection fails in the middle of a move or a letter change, after the server took the
// request and before its answer reached the client: the transport is closed, the server stops
// answering pings (the client declares it dead), or the server is restarted (its world kept in
// a state file, its sessions and replay buffer gone). In every case the request is carried
// out exactly once, the client's board and rack equal the server's within seconds, and the
// player is never left with a locked button and no word of what happened.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game/E2EPlayer.h"

namespace lv::test {
namespace {

const char* kLostText = "The connection was lost before the server answered.";

enum class Fault { CloseAfterAck, PingTimeout, Restart };
enum class Action { Move, LetterChange };

struct Scenario {
  Fault fault;
  Action action;
  const char* name;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

bool Eventually(const std::function<bool()>& done, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

std::vector<std::string> RackOf(const Json& board) {
  std::vector<std::string> out;
  if (board.is_object() && board["rack"].is_array())
    for (const Json& t : board["rack"]) out.push_back(t.value("letter", ""));
  return out;
}

class ConnectionFaults : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    state_ = MakeTempDir("faults-state");
    // Pings every second: a silent server is declared dead after two.
    server_ = std::make_unique<DevServer>("--seed 41 --ping-interval 1000 --ping-timeout 1000 --state " +
                                          (state_ / "world.json").string());
    ASSERT_GT(server_->port(), 0);
  }

  Json PlayerRecord(const std::string& pid) { return server_->Admin("player", {{"pid", pid}}); }

  // Waits until the server has carried the request out (its acknowledgement left with it),
  // then breaks the connection as the scenario says.
  void Break(Fault fault, const std::string& pid, const std::function<bool()>& carriedOut) {
    ASSERT_TRUE(Eventually(carriedOut, 20)) << "the server never got the request";
    switch (fault) {
      case Fault::CloseAfterAck:
        ASSERT_TRUE(Ok(server_->Admin("close-socket", {{"pid", pid}})));
        break;
      case Fault::PingTimeout: {
        ASSERT_TRUE(Ok(server_->Admin("pings", {{"enabled", false}})));
        // The client gives the connection up; the new one gets pings again.
        auto gone = [&] {
          Json c = server_->AdminGet("clients");
          return c.is_object() && c["clients"].is_array() && c["clients"].empty();
        };
        ASSERT_TRUE(Eventually(gone, 20)) << "the client never declared the silent server dead";
        ASSERT_TRUE(Ok(server_->Admin("pings", {{"enabled", true}})));
        break;
      }
      case Fault::Restart:
        ASSERT_TRUE(server_->RestartGracefully());
        break;
    }
  }

  fs::path state_;
  std::unique_ptr<DevServer> server_;
};

TEST_P(ConnectionFaults, TheRequestIsCarriedOutOnceAndTheClientCatchesUp) {
  const Scenario s = GetParam();
  Player p(*server_, std::string("faults-") + s.name);
  ASSERT_TRUE(p.SignInAsGuest());
  const std::string pid = NewestPid(*server_, {});
  ASSERT_FALSE(pid.empty());
  ASSERT_TRUE(p.Play());
  const Json board = p.WaitForBoard("");
  ASSERT_TRUE(board.is_object()) << "no board laid out";
  const std::string lang = board.value("lang", "en");
  const Json before = PlayerRecord(pid)["player"];
  const int played = before["stats"].value("played", -1);
  const int recycle = before.value("recycle", -1);
  const int gold = before.value("gold", -1);
  // The answer is held back long enough for the fault to come first.
  const int replyDelay = s.fault == Fault::PingTimeout ? 5000 : 2500;
  ASSERT_TRUE(Ok(server_->Admin("delay", {{"reply", replyDelay}, {"count", 1}})));

  int price = 0;
  if (s.action == Action::Move) {
    std::vector<std::string> rack = RackOf(board);
    auto move = FindMove(board["letters"], rack, Words(lang));
    ASSERT_TRUE(move) << "no legal move on " << board.dump();
    for (const Placement& m : *move) {
      const std::string cell =
          "PanelBoard/BoardGridBase/BoardGrid/BT_" + std::to_string(m.col) + "_" + std::to_string(m.row);
      ASSERT_TRUE(Ok(p.client().Run("drag " + board["rack"][static_cast<size_t>(m.slot)].value("path", "") +
                                    " " + cell)));
    }
    ASSERT_TRUE(p.Tap(kSend));
    Break(s.fault, pid,
          [&] { return PlayerRecord(pid)["player"]["stats"].value("played", -1) == played + 1; });
  } else {
    ASSERT_TRUE(Ok(p.client().Run("drag " + board["rack"][2].value("path", "") +
                                  " PanelBoard/PanelBottom/ButtonRecycle")));
    ASSERT_TRUE(Ok(p.client().Run("waitfor ChangeLetterPopup/Panel visible 10")));
    price = std::atoi(
        TextOf(p.client(),
               "ChangeLetterPopup/Panel/Card/Purchase/ButtonPurchase/panelPurchaseItem/textCurrencyAmount1")
            .c_str());
    ASSERT_TRUE(p.Tap("ChangeLetterPopup/Panel/Card/Purchase/ButtonPurchase"));
    Break(s.fault, pid, [&] { return PlayerRecord(pid)["player"].value("recycle", -1) == recycle + 1; });
  }
  ASSERT_FALSE(HasFatalFailure());

  // What the player meets: the answer after all (the connection's state recovered), or the
  // message that the game was brought up to date (the server lost it).
  const bool recovers = s.fault != Fault::Restart;
  if (recovers && s.action == Action::Move) {
    ASSERT_TRUE(Ok(p.client().Run(std::string("waitfor ") + kScore + " visible 30", 40)))
        << "no score screen";
    const Json next = p.GoOn(board.value("id", ""));
    ASSERT_TRUE(next.is_object()) << "no next board after the score screen";
  }
  if (!recovers) {
    ASSERT_TRUE(Ok(p.client().Run(std::string("waitfor ") + kConfirm + " visible 30", 40))) << "no message";
    EXPECT_NE(TextOf(p.client(), kConfirmBody).find(kLostText), std::string::npos);
  }

  // Board and rack as the server has them, the button free; the request counted once.
  auto caughtUp = [&] {
    const Json record = PlayerRecord(pid);
    const Json b = p.Board();
    if (!record.is_object() || !b.is_object() || b.value("locked", true)) return false;
    const std::string id = b.value("id", "");
    if (id.empty() || id != record.value("activeBoard", "")) return false;
    const Json& serverRack = record["letters"][b.value("lang", lang)];
    std::vector<std::string> ours = RackOf(b), theirs;
    for (const Json& l : serverRack) theirs.push_back(l.get<std::string>());
    bool onRack = true;
    for (const Json& t : b["rack"]) onRack = onRack && t.value("col", 0) < 0;
    return ours == theirs && onRack;
  };
  EXPECT_TRUE(Eventually(caughtUp, 20))
      << "client " << p.Board().dump() << "\nserver " << PlayerRecord(pid).dump();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // nothing may follow late
  const Json after = PlayerRecord(pid)["player"];
  if (s.action == Action::Move) {
    EXPECT_EQ(after["stats"].value("played", -1), played + 1) << "the move was played once";
  } else {
    EXPECT_EQ(after.value("recycle", -1), recycle + 1) << "the letter was changed once";
    EXPECT_EQ(after.value("gold", -1), gold - price);
    const Json state = p.State();
    EXPECT_EQ(state["player"].value("gold", -1), gold - price) << "the client shows the server's gold";
  }
  if (!recovers) {
    p.client().Run("screenshot " + (Artefacts() / (std::string("faults_") + s.name + ".png")).string());
    EXPECT_TRUE(p.Tap(kConfirmOk));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ConnectionFaults,
    ::testing::Values(Scenario{Fault::CloseAfterAck, Action::Move, "closed_move"},
                      Scenario{Fault::CloseAfterAck, Action::LetterChange, "closed_letter"},
                      Scenario{Fault::PingTimeout, Action::Move, "ping_move"},
                      Scenario{Fault::PingTimeout, Action::LetterChange, "ping_letter"},
                      Scenario{Fault::Restart, Action::Move, "restart_move"},
                      Scenario{Fault::Restart, Action::LetterChange, "restart_letter"}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lv::test
