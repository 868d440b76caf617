// The client's real scenes on a stepped clock, talking over a real Socket.IO connection to a
// dev server process started for each test.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/StartScene.h"
#include "app/scenes/LoginScene.h"
#include "app/scenes/MainMenuScene.h"
#include "core/Constants.h"
#include "core/GlobalData.h"
#include "core/Localization.h"
#include "core/Singleton.h"
#include "net/SocketController.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TestDriver.h"
#include "platform/sdk/FacebookSdk.h"
#include "platform/sdk/PushNotifications.h"
#include "platform/services/CredentialStore.h"
#include "platform/services/Folders.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "platform/socketio/SocketIOClient.h"
#include "support/ClientWiring.h"
#include "support/DevServer.h"

namespace lv::test {

// The real client, counting what is emitted per event name.
class CountingConnection : public SocketIOConnection {
 public:
  explicit CountingConnection(std::shared_ptr<SocketIOConnection> inner) : inner_(std::move(inner)) {}
  void On(const std::string& event, Handler handler) override { inner_->On(event, std::move(handler)); }
  void Connect() override { inner_->Connect(); }
  // Counts what went out: an emit the client drops while it is not yet connected is not
  // a send (the request layer sends it again once connected).
  bool Emit(const std::string& event, const nlohmann::ordered_json& data) override {
    const bool sent = inner_->Emit(event, data);
    if (sent) {
      std::lock_guard<std::mutex> g(mutex_);
      emitted_.push_back({event, data});
    }
    return sent;
  }
  void Close() override { inner_->Close(); }
  int Count(const std::string& event) const {
    std::lock_guard<std::mutex> g(mutex_);
    int n = 0;
    for (const auto& e : emitted_) n += e.first == event ? 1 : 0;
    return n;
  }
  // Everything that went out so far.
  size_t Total() const {
    std::lock_guard<std::mutex> g(mutex_);
    return emitted_.size();
  }
  nlohmann::ordered_json Last(const std::string& event) const {
    std::lock_guard<std::mutex> g(mutex_);
    for (auto it = emitted_.rbegin(); it != emitted_.rend(); ++it)
      if (it->first == event) return it->second;
    return nullptr;
  }

 private:
  std::shared_ptr<SocketIOConnection> inner_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, nlohmann::ordered_json>> emitted_;
};

struct LoginSceneTest : ::testing::Test {
  std::unique_ptr<DevServer> server;
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  std::shared_ptr<CountingConnection> connection;

  virtual std::string ServerOptions() const { return "--seed 7"; }

  void SetUp() override {
    // The word list starts loading with the client; its working copy goes to this test's folder.
    const char* tmp = std::getenv("LETTROVEX_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folderRoot = std::filesystem::path(tmp && *tmp ? tmp : std::filesystem::temp_directory_path().string()) /
                 (std::string("scene-") + info->test_suite_name() + "-" + info->name());
    savedFolders = AppFolders();
    Folders folders = savedFolders;
    folders.data = folderRoot / "data";
    folders.cache = folderRoot / "cache";
    std::filesystem::create_directories(folders.data);
    std::filesystem::create_directories(folders.cache);
    SetAppFolders(folders);

    server = std::make_unique<DevServer>(ServerOptions());
    ASSERT_GT(server->port(), 0) << "the dev server did not start";
    ResetAllSingletonsForTesting();
    FacebookSdk::ResetForTesting();
    SocketController::storedRequestsInClient.clear();
    SocketController::storedRequestsInServer.clear();
    SocketController::lostRequests.clear();
    SocketController::ResetHooksForTesting();
    Constants::ResetToDefaults();
    Prefs().DeleteAll();
    SetCredentials(MakeMemoryCredentialStore());
    GlobalData::countDuelInviteRequests = GlobalData::countFriendshipInviteRequests = 0;
    GlobalData::countUnreadMessages = 0;
    ASSERT_TRUE(Localization::Init());

    Settings s;
    s.server = server->http();
    s.probeUrl = server->http() + "/probe";
    s.graphUrl = server->http() + "/graph/";
    s.authUrl = server->http() + "/dialog/oauth";
    s.headless = true;  // the SDK follows the authorisation address itself
    s.pushUrl.clear();  // no push service: the global state starts the push SDK as it wakes
    SetCurrentSettings(s);

    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine->start());
    MainThreadQueue::instance();
    SocketIOOptions so;
    so.url = s.server;
    auto client = std::make_shared<SocketIOClient>(
        so, [](std::function<void()> fn) { RunOnMainThread(std::move(fn)); });
    connection = std::make_shared<CountingConnection>(client);
    SocketController::SetSharedConnection(connection);

    app::RegisterClientScenes();
    RegisterStartScene([](Element& root) { app::PopulateStartScene(root); });
  }

  void TearDown() override {
    FacebookSdk::ResetForTesting();
    engine.reset();
    SocketController::SetSharedConnection(nullptr);
    connection.reset();
    ResetAllSingletonsForTesting();
    ResetClientWiring();
    PushNotifications::Shutdown();
    SocketController::storedRequestsInClient.clear();
    SocketController::storedRequestsInServer.clear();
    SocketController::lostRequests.clear();
    SocketController::droppedRequests.clear();
    Constants::ResetToDefaults();
    Prefs().DeleteAll();
    server.reset();
    SetAppFolders(savedFolders);
    std::error_code ec;
    std::filesystem::remove_all(folderRoot, ec);
  }
  std::filesystem::path folderRoot;
  Folders savedFolders;

  // Runs frames of `step` stepped seconds until `done` holds or `realSeconds` of wall time
  // passed (the server's replies arrive in real time).
  bool PumpUntil(const std::function<bool()>& done, double realSeconds = 10, double step = 0.01) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (std::chrono::steady_clock::now() < end) {
      engine->advance(step);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // Stepped time only: frames of 0.1 s.
  void Step(double seconds) { engine->advanceFor(seconds, 0.1); }

  // Starts the client as main() does and waits for the sign-in screen.
  void OpenClient() {
    SceneManager::LoadScene(kStartSceneName);
    ASSERT_TRUE(PumpUntil([] { return SceneManager::GetActiveSceneName() == "Login"; }));
  }
  bool Connected() {
    return PumpUntil([] { return SocketController::Instance() != nullptr; }, 1);
  }

  static Element* Find(const std::string& path) { return SceneManager::Find(path); }
  static bool Shown(const std::string& path) {
    Element* e = Find(path);
    return e != nullptr && e->activeInHierarchy();
  }
  bool TapPath(const std::string& path) {
    Element* e = Find(path);
    return e != nullptr && Tap(*engine, *e);
  }
  static bool LoadingShown() { return Shown("PopupLoading/Panel"); }
  static bool ConfirmShown() { return Shown("PopupConfirm/Panel"); }
  static std::string Scene() { return SceneManager::GetActiveSceneName(); }
};

}  // namespace lv::test
