// The request layer on a stepped clock with a fake connection and recorded popups.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Utility.h"
#include "net/SocketController.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/socketio/SocketIOConnection.h"

namespace lv::test {

using Json = nlohmann::ordered_json;

// Stands in for the Socket.IO client: records what is sent, delivers what a test makes up.
class FakeConnection : public SocketIOConnection {
 public:
  void On(const std::string& event, Handler handler) override {
    handlers[event].push_back(std::move(handler));
    registered.push_back(event);
  }
  void Connect() override { ++connects; }
  bool Emit(const std::string& event, const Json& data) override {
    emitted.push_back({event, data});
    return true;
  }
  void Close() override { ++closes; }

  // What the client's thread would hand to the main thread.
  void Deliver(const std::string& event, const Json& data) {
    auto it = handlers.find(event);
    if (it == handlers.end()) return;
    auto copy = it->second;
    for (auto& h : copy) h(event, data);
  }
  std::vector<std::pair<std::string, Json>> EmittedAs(const std::string& event) const {
    std::vector<std::pair<std::string, Json>> out;
    for (const auto& e : emitted)
      if (e.first == event) out.push_back(e);
    return out;
  }

  std::map<std::string, std::vector<Handler>> handlers;
  std::vector<std::string> registered;
  std::vector<std::pair<std::string, Json>> emitted;
  int connects = 0;
  int closes = 0;
};

struct NetTest : ::testing::Test {
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  std::shared_ptr<FakeConnection> fake = std::make_shared<FakeConnection>();
  SocketController* controller = nullptr;

  // Recorded popups and outside answers.
  struct Confirm {
    std::string title, body, button;
    std::function<void()> onOk;
  };
  std::vector<Confirm> confirms;
  std::vector<std::string> loading;  // messages shown, in order
  int hides = 0;
  bool reachable = true;
  std::string probePage;
  std::vector<std::string> probes;
  // With probeLater the probe's page waits in pendingProbe until the test hands it over, as
  // the browser's fetch answers in a later frame.
  bool probeLater = false;
  std::function<void(const std::string&)> pendingProbe;
  std::vector<Json> filledPlayers;
  bool loggedIn = false;

  static constexpr double kEpoch = 1700000000.0;

  void SetUp() override {
    ResetAllSingletonsForTesting();
    SocketController::storedRequestsInClient.clear();
    SocketController::storedRequestsInServer.clear();
    SocketController::lostRequests.clear();
    SocketController::droppedRequests.clear();
    ASSERT_TRUE(Localization::Init());
    GlobalData::currentLanguage = "en";
    Utility::SetClockForTesting([c = clock] { return kEpoch + c->now(); });
    auto& h = SocketController::hooks();
    h.showConfirm = [this](const std::string& t, const std::string& b, const std::string& btn,
                           std::function<void()> ok) {
      confirms.push_back({t, b, btn, std::move(ok)});
    };
    h.showLoading = [this](const std::string& m) { loading.push_back(m); };
    h.hideLoading = [this] { ++hides; };
    h.isNetworkReachable = [this] { return reachable; };
    h.fetchProbe = [this](const std::string& url, std::function<void(const std::string&)> done) {
      probes.push_back(url);
      if (probeLater)
        pendingProbe = std::move(done);
      else
        done(probePage);
    };
    h.fillPlayer = [this](const Json& p) { filledPlayers.push_back(p); };
    h.isLoggedIn = [this] { return loggedIn; };
    h.playerFbid = [] { return std::string("fb-7"); };
    h.playerAccessToken = [] { return std::string("tok-7"); };
    SocketController::SetSharedConnection(fake);

    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine->start());
    SceneManager::Register("Net", [this](Element& root) { BuildScene(root); });
    SceneManager::LoadScene("Net");
    controller = SocketController::Instance();
    ASSERT_NE(controller, nullptr);
  }

  // The scene under test: the request layer alone unless a fixture adds more.
  virtual void BuildScene(Element& root) { root.AddChild("SocketController")->add<SocketController>(); }

  void TearDown() override {
    engine.reset();
    ResetAllSingletonsForTesting();
    SocketController::SetSharedConnection(nullptr);
    SocketController::ResetHooksForTesting();
    SocketController::storedRequestsInClient.clear();
    SocketController::storedRequestsInServer.clear();
    SocketController::lostRequests.clear();
    SocketController::droppedRequests.clear();
    Utility::SetClockForTesting({});
  }

  // Frames of 0.1 s until `seconds` have passed.
  void Step(double seconds) { engine->advanceFor(seconds, 0.1); }

  // Sends a request and returns its hash.
  std::string Send(const std::string& code, Json data = Json::object(), SocketController::Callback cb = {},
                   SocketController::ErrorCallback ecb = {}) {
    SocketController::Request(code, std::move(data), std::move(cb), std::move(ecb));
    return fake->emitted.back().second["hash"].get<std::string>();
  }
  void Ack(const std::string& hash) { fake->Deliver("_RCA_", Json{{"hash", hash}}); }
  void Reply(const std::string& code, const std::string& hash, Json data = Json::object()) {
    fake->Deliver(code, Json{{"hash", hash}, {"servertime", kEpoch + 5}, {"data", std::move(data)}});
  }
};

}  // namespace lv::test
