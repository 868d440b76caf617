// What the fuzz targets share: one engine on a stepped clock holding the global state and the
// request layer on a fake connection, built once per process, and a reset between inputs.
// Popups press their button at once (so error callbacks run), the network probe answers
// nothing, and the log is on (into /dev/null) so that every formatting path runs too.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "core/Utility.h"
#include "data/DataPlayer.h"
#include "net/SocketController.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/socketio/SocketIOConnection.h"

namespace lv::fuzz {

// Records what the request layer sends; delivers what the fuzzer makes up.
class FakeConnection : public SocketIOConnection {
 public:
  void On(const std::string& event, Handler handler) override {
    handlers[event].push_back(std::move(handler));
  }
  void Connect() override {}
  bool Emit(const std::string& event, const Json& data) override {
    if (emitted.size() < 256) emitted.push_back({event, data});
    return true;
  }
  void Close() override {}
  void Deliver(const std::string& event, const Json& data) {
    auto it = handlers.find(event);
    if (it == handlers.end()) return;
    auto copy = it->second;  // a handler may register more
    for (auto& h : copy) h(event, data);
  }
  std::map<std::string, std::vector<Handler>> handlers;
  std::vector<std::pair<std::string, Json>> emitted;
};

class World {
 public:
  static World& Get() {
    static World* world = new World;  // lives as long as the process; libFuzzer exits without tearing down
    return *world;
  }

  void Step(double seconds) {
    clock->advance(seconds);
    engine->step();
  }

  // Forgets what one input left behind, so that the next starts from the same state.
  void Reset() {
    SocketController::storedRequestsInClient.clear();
    SocketController::storedRequestsInServer.clear();
    SocketController::lostRequests.clear();
    fake->emitted.clear();
    if (GlobalData* g = GlobalData::Instance()) g->ClearGlobalData();
    if (GlobalData* g = GlobalData::Instance()) g->player->pid = "me";
    Constants::ResetToDefaults();
    GlobalData::currentLanguage = "en";
    Step(1);
  }

  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  std::shared_ptr<FakeConnection> fake = std::make_shared<FakeConnection>();

 private:
  World() {
    ResetAllSingletonsForTesting();
    log::Init(log::LogOptions{true, "/dev/null", "trace"});
    Localization::Init();
    Utility::SetClockForTesting([c = clock] { return 1700000000.0 + c->now(); });
    auto& h = SocketController::hooks();
    h.showConfirm = [](const std::string&, const std::string&, const std::string&, std::function<void()> ok) {
      if (ok) ok();
    };
    h.showLoading = [](const std::string&) {};
    h.hideLoading = [] {};
    h.isNetworkReachable = [] { return true; };
    h.fetchProbe = [](const std::string&, std::function<void(const std::string&)> done) {
      done(std::string());
    };
    SocketController::SetSharedConnection(fake);
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    engine->start();
    SceneManager::Register("Fuzz", [](Element& root) {
      root.AddChild("GlobalData")->add<GlobalData>();
      root.AddChild("SocketController")->add<SocketController>();
    });
    SceneManager::LoadScene("Fuzz");
    Reset();
  }
};

}  // namespace lv::fuzz
