// The request layer on the real Socket.IO client against the dev server and its fault
// injection: whatever goes wrong, every request's callback runs exactly once.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Utility.h"
#include "net/SocketController.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Log.h"
#include "platform/socketio/SocketIOClient.h"
#include "support/DevServer.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// True once the process shows as stopped ("T") in /proc.
bool WaitStopped(pid_t pid) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    auto close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T') return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

class RequestLayerDevServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAllSingletonsForTesting();
    if (std::getenv("LV_DEBUG")) log::Init(log::LogOptions{true, "", "debug"});
    SocketController::storedRequestsInClient.clear();
    SocketController::storedRequestsInServer.clear();
    SocketController::lostRequests.clear();
    ASSERT_TRUE(Localization::Init());
    ASSERT_GT(server_.port(), 0) << "the dev server did not start";
    port_ = server_.port();
    // Engine time and the device clock move together, so the watchdog's age checks agree
    // with its timer.
    Utility::SetClockForTesting([c = clock_] { return 1700000000.0 + c->now(); });

    SocketIOOptions o;
    o.url = "http://127.0.0.1:" + std::to_string(port_);
    o.reconnectionDelay = 100ms;
    o.reconnectionDelayMax = 300ms;
    o.connectTimeout = 3s;
    SocketController::SetSharedConnection(std::make_shared<SocketIOClient>(
        o, [](std::function<void()> fn) { RunOnMainThread(std::move(fn)); }));

    EngineOptions eo;
    eo.clock = clock_;
    engine_ = std::make_unique<Engine>(std::move(eo));
    ASSERT_TRUE(engine_->start());
    SceneManager::Register("Net", [](Element& root) {
      root.AddChild("GlobalData")->add<GlobalData>();
      root.AddChild("SocketController")->add<SocketController>();
    });
    SceneManager::LoadScene("Net");
    controller_ = SocketController::Instance();
    ASSERT_NE(controller_, nullptr);
    controller_->SERVER_CHECK_DELAY = 0.5f;
    engine_->advance(0.01);  // the global state reads the device values when it starts
    ASSERT_FALSE(GlobalData::deviceIdentifier.empty());

    bool signedIn = false;
    SocketController::Request(
        "LG_LV",
        Json{{"deviceid", GlobalData::deviceIdentifier}, {"lang", "en"}, {"version", "1"}, {"os", "linux"}},
        [&](const Json&) { signedIn = true; });
    ASSERT_TRUE(RunUntil([&] { return signedIn; }, 10s));
    ASSERT_TRUE(GlobalData::Instance()->isLoggedIn());
  }

  void TearDown() override {
    engine_.reset();
    SocketController::SetSharedConnection(nullptr);
    ResetAllSingletonsForTesting();
    SocketController::storedRequestsInClient.clear();
    SocketController::storedRequestsInServer.clear();
    SocketController::lostRequests.clear();
    Utility::SetClockForTesting({});
  }

  // Frames of 10 ms of engine time, each taking about that long in real time.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(10ms);
      engine_->advance(0.01);
    }
    return true;
  }

  // Sends `n` requests that need a session; counts each callback.
  void SendBatch(int n) {
    const char* codes[] = {"G_PLD", "G_RQC", "G_UMC", "G_PLL", "G_ACB", "RW_RT"};
    for (int i = 0; i < n; ++i) {
      const int id = sent_++;
      SocketController::Request(codes[i % 6], Json::object(), [this, id](const Json&) { ++calls_[id]; });
    }
  }

  bool AllAnswered() const {
    if (static_cast<int>(calls_.size()) < sent_) return false;
    return SocketController::storedRequestsInClient.empty() &&
           SocketController::storedRequestsInServer.empty();
  }

  void ExpectEachCallbackOnce() {
    ASSERT_TRUE(RunUntil([&] { return AllAnswered(); }, 20s))
        << calls_.size() << " of " << sent_ << " answered; pending "
        << SocketController::storedRequestsInClient.size() << " + "
        << SocketController::storedRequestsInServer.size();
    RunUntil([] { return false; }, 500ms);  // late duplicates would show now
    for (int id = 0; id < sent_; ++id) EXPECT_EQ(calls_[id], 1) << "request " << id;
  }

  test::DevServer server_{"--seed 7"};
  int port_ = 0;
  std::shared_ptr<SteppedClock> clock_ = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine_;
  SocketController* controller_ = nullptr;
  int sent_ = 0;
  std::map<int, int> calls_;
};

TEST_F(RequestLayerDevServerTest, DroppedAcknowledgementsAreRecoveredByTheWatchdog) {
  ASSERT_EQ(server_.Admin("drop-acks", Json{{"count", 3}})["ok"], true);
  SendBatch(6);
  ExpectEachCallbackOnce();
}

TEST_F(RequestLayerDevServerTest, AConnectionClosedMidRequestLosesNothing) {
  ASSERT_EQ(server_.Admin("delay", Json{{"ack", 0}, {"reply", 300}, {"count", 4}})["ok"], true);
  SendBatch(4);
  ASSERT_TRUE(RunUntil([] { return SocketController::storedRequestsInServer.size() == 4; }, 5s));
  ASSERT_EQ(server_.Admin("close-socket", Json{{"all", true}})["ok"], true);
  // The server keeps the four replies it could not send for the player's next sign-in, which
  // the next request on the new connection brings about ("SR_SC"). The dev server hands kept
  // replies out only at a sign-in that comes after they were due, hence the pause.
  RunUntil([] { return false; }, 600ms);
  SendBatch(2);
  ExpectEachCallbackOnce();
}

TEST_F(RequestLayerDevServerTest, AServerRestartedOnTheSamePortLosesNothingUnacknowledged) {
  server_.process().Signal(SIGSTOP);
  // The stop takes effect asynchronously; a request the server still handled would be
  // acknowledged and then lost with it, which no client can recover.
  ASSERT_TRUE(WaitStopped(server_.process().pid()));
  SendBatch(5);  // never reach the frozen server's game
  RunUntil([] { return false; }, 300ms);
  server_.process().Kill();
  RunUntil([] { return false; }, 300ms);
  ASSERT_TRUE(server_.Restart());
  // The new server knows no session: the requests come back as "SR_SC", the layer signs in
  // again and repeats them.
  ExpectEachCallbackOnce();
  EXPECT_TRUE(GlobalData::Instance()->isLoggedIn());
}

}  // namespace
}  // namespace lv
