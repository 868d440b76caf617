// What the end-to-end tests of every area share: the paths of the elements several of them
// reach, the screenshots' folder, a fixture with a dev server and a home folder, and a player
// whose client waits the way a player's finger does (a tap once the control takes touches).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <system_error>

#include "e2e/E2EClient.h"

namespace lv::test {

// Elements that tests of several areas reach.
inline const char* const kPlay = "Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonPlay";
inline const char* const kLobby = "Panel/Screens/PanelMainMenu/Panel";
inline const char* const kInviteRow =
    "Panel/Screens/PanelHandlerInvites/Panel/Card/Scroll/panelInviteScroll/InviteRow";
inline const char* const kFriends = "Panel/Screens/PanelHandlerFriends/Panel";
inline const char* const kFriendRow =
    "Panel/Screens/PanelHandlerFriends/Panel/Card/Scroll/panelFriendsScroll/FriendRow";
inline const char* const kChat = "Panel/Screens/PanelHandlerChat/Panel";
inline const char* const kSend = "PanelBoard/PanelBottom/ButtonPlay";
inline const char* const kIntro = "RaundIntro/Panel";
inline const char* const kScore = "ScoreScreen/Panel";
inline const char* const kScoreNext = "ScoreScreen/Panel/Card/ButtonNext";
inline const char* const kAskYes = "PanelHandlerYesNoPopup/Panel/Window/ButtonPositive";
inline const char* const kConfirm = "PopupConfirm/Panel";
inline const char* const kConfirmBody = "PopupConfirm/Panel/Window/Body";
inline const char* const kConfirmOk = "PopupConfirm/Panel/Window/ButtonOk";

// The screenshots' folder: the build's artefacts/e2e, or LETTROVEX_ARTEFACTS when set (a run
// with the build folder moved away).
inline fs::path Artefacts() {
  const char* given = std::getenv("LETTROVEX_ARTEFACTS");
  fs::path dir = given && *given ? fs::path(given) : fs::path(LETTROVEX_BINARY_DIR) / "artefacts" / "e2e";
  fs::create_directories(dir);
  return dir;
}

// Taps `path` once it is shown and takes touches (not under a fade, a popup faded in);
// false when it did not within `seconds`.
inline bool TapWhenReady(Client& c, const std::string& path, double seconds = 15) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Json t = c.Run("tree " + path);
    const bool ready = Ok(t) && t["tree"].value("active", false) && t["tree"].value("interactable", true);
    if (ready && Ok(c.Run("tap " + path))) return true;
    c.Run("wait 0.1");
  }
  return false;
}

// The client's state (an empty object when it did not answer).
inline Json StateOf(Client& c) {
  Json s = c.Run("state");
  return Ok(s) && s["state"].is_object() ? s["state"] : Json::object();
}

// The id of the first connected player not in `known` (the one who signed in last).
inline std::string NewestPid(const DevServer& server, const std::set<std::string>& known) {
  Json clients = server.AdminGet("clients");
  if (!clients.is_object() || !clients.contains("clients")) return "";
  for (const Json& c : clients["clients"]) {
    if (c["pid"].is_string() && !known.count(c["pid"].get<std::string>())) return c["pid"].get<std::string>();
  }
  return "";
}

// A test with its own dev server (started with `serverArgs`) and a home folder for one client,
// kept when the test failed.
class E2EWithServer : public ::testing::Test {
 protected:
  explicit E2EWithServer(const std::string& serverArgs) : server(serverArgs) {}
  void SetUp() override {
    ASSERT_GT(server.port(), 0);
    home = MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(home.empty());
  }
  void TearDown() override {
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(home, ec);
  }

  DevServer server;
  fs::path home;
};

// One player's client in a home folder of its own, started with the system locale `locale`;
// it quits when the player goes, and its folder goes with it unless the test failed.
class E2EUser {
 public:
  E2EUser(const DevServer& server, const std::string& name, const std::string& locale = "en_US.UTF-8")
      : home_(MakeTempDir(name)), client_(server, home_, {{"LC_ALL", locale}}), name_(name) {}
  ~E2EUser() {
    client_.Run("quit", 5);
    client_.WaitForExit(10);
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(home_, ec);
  }
  E2EUser(const E2EUser&) = delete;
  E2EUser& operator=(const E2EUser&) = delete;

  Client& client() { return client_; }
  const fs::path& home() const { return home_; }
  Json State() { return StateOf(client_); }

  // Taps a control once it takes touches; a control that never does fails the test.
  bool Tap(const std::string& path, double seconds = 20) {
    if (TapWhenReady(client_, path, seconds)) return true;
    ADD_FAILURE() << name_ << ": could not tap " << path;
    return false;
  }

 protected:
  fs::path home_;
  Client client_;
  std::string name_;
};

}  // namespace lv::test
