// The lobby's hot-player row and waiting boards through the real client and the dev server:
// photos downloaded and cached, the boards that wait for the player, joining the hot players
// for gems with the countdown and the push that a second client receives, and a server that
// serves only bad pictures, where the client shows avatars and never stalls.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/E2ESteps.h"

namespace lv::test {
namespace {

std::string At(const std::string& rest) { return std::string(kLobby) + "/" + rest; }
// The waiting boards' panel lies over the bars, in front of the lobby's screens.
std::string Waiting(const std::string& rest = "") {
  return "Panel/PanelWaitingBoards" + (rest.empty() ? "" : "/" + rest);
}

// Polls the client's state until `ok` holds; the last state in *last.
bool WaitForState(Client& c, const std::function<bool(const Json&)>& ok, double seconds,
                  Json* last = nullptr) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Json s = c.Run("state");
    if (last) *last = s;
    if (Ok(s) && ok(s["state"])) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

// Waits until the element at path is shown and takes taps (a popup's fade-in has ended).
bool WaitUntilReady(Client& c, const std::string& path, double seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Json t = c.Run("tree " + path);
    if (Ok(t) && t["tree"].value("active", false) && t["tree"].value("interactable", true)) return true;
    c.Run("wait 0.1");
  }
  return false;
}

bool IsPhoto(const Json& name) { return name.is_string() && name.get<std::string>().rfind("http", 0) == 0; }
bool IsAvatar(const Json& name) {
  return name.is_string() && name.get<std::string>().rfind("avatar_", 0) == 0;
}

struct LobbyListsE2E : ::testing::Test {
  fs::path home;
  void SetUp() override {
    home = MakeTempDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_FALSE(home.empty());
  }
  void TearDown() override {
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(home, ec);
  }
  fs::path Home(const std::string& name) {
    fs::path p = home / name;
    fs::create_directories(p);
    return p;
  }
  // Signs a guest in and waits for the lobby.
  static void EnterLobby(Client& c) {
    ASSERT_TRUE(c.started());
    ASSERT_TRUE(Ok(c.Run("waitfor Panel/ButtonGuest visible 20")));
    ASSERT_TRUE(Ok(c.Run("tap Panel/ButtonGuest")));
    ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kLobby + " visible 20")));
    // The word list loads while the lobby shows, under the loading popup.
    ASSERT_TRUE(WaitForState(
        c,
        [](const Json& st) {
          return st.contains("words") && st["words"].value("loading", true) == false &&
                 st["words"].value("linesRead", 0) > 0;
        },
        30));
    ASSERT_TRUE(Ok(c.Run("waitfor PopupLoading/Panel hidden 10")));
  }
  static void Shot(Client& c, const std::string& name) {
    EXPECT_TRUE(Ok(c.Run("screenshot " + (Artefacts() / name).string())));
  }
};

TEST_F(LobbyListsE2E, TheLobbyShowsHotPlayersWithPhotosAndTheWaitingBoards) {
  DevServer server("--seed 21");
  ASSERT_GT(server.port(), 0);
  fs::path me = Home("player");
  Client c(server, me);
  EnterLobby(c);
  Json s;
  ASSERT_TRUE(WaitForState(
      c,
      [](const Json& st) {
        const Json& photos = st["lobbyLists"]["hotPhotos"];
        if (!photos.is_array() || photos.size() < 4) return false;
        for (const auto& p : photos)
          if (!IsPhoto(p)) return false;
        return st["pictures"]["queued"] == 0 && st["pictures"]["downloading"] == false;
      },
      20, &s))
      << s.dump();
  const Json& lists = s["state"]["lobbyLists"];
  EXPECT_EQ(lists["hotRowsShown"], lists["hotPlayers"]);
  EXPECT_EQ(TextOf(c, At("PanelHotPlayers/Title")), "Hot Players");
  EXPECT_EQ(TextOf(c, At("PanelHotPlayers/Join/TextJoinHotPlayers")), "ADD ME");
  // The photos are cached as files named by their addresses.
  size_t cached = 0;
  for (const auto& f : fs::directory_iterator(me / "data" / "imgcache"))
    cached += f.path().extension() == ".lvimg";
  EXPECT_GE(cached, 4u);
  EXPECT_EQ(s["state"]["pictures"]["failed"], 0);

  // A new player has the boards the bots started waiting: the button counts them.
  const int waiting = lists["waitingBoards"].get<int>();
  ASSERT_GE(waiting, 2);
  EXPECT_EQ(TextOf(c, At("PanelMiddle/ButtonWaitingBoards/Text")),
            std::to_string(waiting) + " Waiting Boards");
  Shot(c, "lobby_hot_players.png");
  Json tapped = c.Run("tap " + At("PanelMiddle/ButtonWaitingBoards"));
  ASSERT_TRUE(Ok(tapped)) << tapped.dump();
  ASSERT_TRUE(Ok(c.Run("wait 1.2")));
  EXPECT_EQ(TextOf(c, Waiting("Title")), "UPCOMING GAMES");
  EXPECT_EQ(c.Run("state")["state"]["lobbyLists"]["waitingRowsShown"], waiting);
  EXPECT_NE(TextOf(c, Waiting("List/Content/Row/PanelBack/Text")), "");
  Shot(c, "lobby_waiting_boards.png");
  ASSERT_TRUE(Ok(c.Run("tap " + Waiting("ButtonClose"))));
  EXPECT_TRUE(Ok(c.Run("waitfor " + Waiting() + " hidden 5")));
  // The back key closes the panel as its close button does, without the quit question.
  ASSERT_TRUE(Ok(c.Run("tap " + At("PanelMiddle/ButtonWaitingBoards"))));
  ASSERT_TRUE(Ok(c.Run("waitfor " + Waiting() + " visible 5")));
  ASSERT_TRUE(Ok(c.Run("key back")));
  EXPECT_TRUE(Ok(c.Run("waitfor " + Waiting() + " hidden 5")));
  EXPECT_FALSE(Ok(c.Run("waitfor PanelHandlerYesNoPopup/Panel visible 1"))) << "no quit question";
  // On the lobby itself it asks whether to quit; a second press answers no.
  ASSERT_TRUE(Ok(c.Run("key back")));
  ASSERT_TRUE(Ok(c.Run("waitfor PanelHandlerYesNoPopup/Panel visible 3")));
  c.Run("wait 0.6");
  ASSERT_TRUE(Ok(c.Run("key back")));
  EXPECT_TRUE(Ok(c.Run("waitfor PanelHandlerYesNoPopup/Panel hidden 3")));
  EXPECT_EQ(c.Run("scene")["scene"], "MainMenu") << "still playing";

  // The next start of the client reads the photos from the cache folder.
  EXPECT_TRUE(Ok(c.Run("quit")));
  EXPECT_EQ(c.WaitForExit(10), 0);
  Client again(server, me);
  EnterLobby(again);  // the same device: the same player
  // Read from the folder on the cache reader: they come a frame or two after the rows.
  ASSERT_TRUE(WaitForState(
      again,
      [](const Json& st) {
        return st["lobbyLists"]["hotRowsShown"].get<int>() >= 4 && st["pictures"]["diskHits"].get<int>() >= 4;
      },
      20, &s));
  EXPECT_EQ(s["state"]["pictures"]["downloads"], 0) << s.dump();
  EXPECT_GE(s["state"]["pictures"]["diskHits"].get<int>(), 4);
  EXPECT_TRUE(Ok(again.Run("quit")));
}

TEST_F(LobbyListsE2E, APlayerJoinsTheHotRowForGemsAndASecondClientSeesIt) {
  DevServer server("--seed 22");
  ASSERT_GT(server.port(), 0);
  Client a(server, Home("a"));
  Client b(server, Home("b"));
  EnterLobby(a);
  EnterLobby(b);
  Json sa;
  ASSERT_TRUE(WaitForState(
      a, [](const Json& st) { return st["lobbyLists"]["hotRowsShown"].get<int>() >= 4; }, 20, &sa));
  const int before = sa["state"]["lobbyLists"]["hotPlayers"].get<int>();
  Json sb;
  ASSERT_TRUE(WaitForState(
      b, [&](const Json& st) { return st["lobbyLists"]["hotPlayers"] == before; }, 20, &sb));
  const std::string gemsBefore = TextOf(a, "Panel/PanelTop/Gem/Text");

  ASSERT_TRUE(TapWhenReady(a, At("PanelHotPlayers/Join/ButtonJoinHotPlayers")));
  // The purchase popup of the economy, or the question when this scene has none.
  if (Ok(a.Run("waitfor SinglePurchasePopup/Panel visible 3"))) {
    ASSERT_TRUE(WaitUntilReady(a, "SinglePurchasePopup/Panel/Card/Purchase/ButtonPurchase"));
    Shot(a, "hot_join_popup.png");
    // The back key closes the popup, as its close button does, and asks nothing else.
    ASSERT_TRUE(Ok(a.Run("key back")));
    EXPECT_TRUE(Ok(a.Run("waitfor SinglePurchasePopup/Panel hidden 3")));
    EXPECT_FALSE(Ok(a.Run("waitfor PanelHandlerYesNoPopup/Panel visible 1"))) << "no quit question";
    ASSERT_TRUE(TapWhenReady(a, At("PanelHotPlayers/Join/ButtonJoinHotPlayers")));
    ASSERT_TRUE(WaitUntilReady(a, "SinglePurchasePopup/Panel/Card/Purchase/ButtonPurchase"));
    ASSERT_TRUE(TapWhenReady(a, "SinglePurchasePopup/Panel/Card/Purchase/ButtonPurchase"));
  } else {
    ASSERT_TRUE(Ok(a.Run("waitfor PanelHandlerYesNoPopup/Panel visible 3")));
    ASSERT_TRUE(WaitUntilReady(a, "PanelHandlerYesNoPopup/Panel/Window/ButtonPositive"));
    Shot(a, "hot_join_popup.png");
    ASSERT_TRUE(TapWhenReady(a, "PanelHandlerYesNoPopup/Panel/Window/ButtonPositive"));
  }
  // The countdown of the player's own day as a hot player replaces the join button.
  ASSERT_TRUE(Ok(a.Run("waitfor " + At("PanelHotPlayers/Join/ButtonJoinHotPlayers") + " hidden 10")));
  const std::string countdown = TextOf(a, At("PanelHotPlayers/Join/TextJoinHotPlayers"));
  EXPECT_TRUE(std::regex_match(countdown, std::regex("23:59:[0-5][0-9]|24:00:00"))) << countdown;
  ASSERT_TRUE(Ok(a.Run("wait 2.2")));
  EXPECT_NE(TextOf(a, At("PanelHotPlayers/Join/TextJoinHotPlayers")), countdown) << "the countdown runs";
  EXPECT_EQ(std::stoi(TextOf(a, "Panel/PanelTop/Gem/Text")), std::stoi(gemsBefore) - 100);
  ASSERT_TRUE(WaitForState(
      a, [&](const Json& st) { return st["lobbyLists"]["hotPlayers"] == before + 1; }, 10));
  Shot(a, "hot_joined_countdown.png");

  // The second client hears of it. Its row is in the order of the periods' ends, last first:
  // after the two bots hot for two days, the new player (a day from now), then the bots whose
  // day started with the server.
  ASSERT_TRUE(WaitForState(
      b, [&](const Json& st) { return st["lobbyLists"]["hotRowsShown"] == before + 1; }, 10, &sb))
      << sb.dump();
  const std::string name = TextOf(a, At("PanelProfile/TextPlayerName/Text"));
  std::vector<std::string> names;
  for (int i = 0; i <= before; ++i)
    names.push_back(TextOf(b, At("PanelHotPlayers/Row/Content/HotPlayer[" + std::to_string(i) + "]/Name")));
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[2], name) << ::testing::PrintToString(names);
  EXPECT_TRUE(IsAvatar(sb["state"]["lobbyLists"]["hotPhotos"][2])) << "a guest has no photo";
  EXPECT_TRUE(IsPhoto(sb["state"]["lobbyLists"]["hotPhotos"][0]));
  EXPECT_EQ(TextOf(b, At("PanelHotPlayers/Join/TextJoinHotPlayers")), "ADD ME");
  Shot(b, "hot_seen_by_another_player.png");
  EXPECT_TRUE(Ok(a.Run("quit")));
  EXPECT_TRUE(Ok(b.Run("quit")));
}

TEST_F(LobbyListsE2E, AServerOfBadPicturesGetsAvatarsAndTheClientNeverStalls) {
  DevServer server("--seed 23 --pictures mixed");
  ASSERT_GT(server.port(), 0);
  fs::path me = Home("player");
  Client c(server, me, {{"LETTROVEX_PICTURE_TIMEOUT", "1"}});
  EnterLobby(c);
  // While the pictures fail (one of them by silence), the client answers at once.
  double slowest = 0;
  Json s;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool settled = false;
  while (std::chrono::steady_clock::now() < end && !settled) {
    const auto t0 = std::chrono::steady_clock::now();
    s = c.Run("state", 5);
    slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    ASSERT_TRUE(Ok(s));
    const Json& st = s["state"];
    settled = st["lobbyLists"]["hotRowsShown"].get<int>() >= 4 && st["pictures"]["queued"] == 0 &&
              st["pictures"]["downloading"] == false && st["pictures"]["downloads"].get<int>() >= 4;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(settled) << s.dump();
  EXPECT_LT(slowest, 1.0) << "an automation answer waited for a picture";
  const Json& st = s["state"];
  EXPECT_EQ(st["pictures"]["failed"], st["pictures"]["downloads"]);
  for (const auto& p : st["lobbyLists"]["hotPhotos"]) EXPECT_TRUE(IsAvatar(p)) << p;
  // Nothing bad was cached, and the lobby still works.
  if (fs::exists(me / "data" / "imgcache")) {
    EXPECT_TRUE(fs::is_empty(me / "data" / "imgcache"));
  }
  Json tapped = c.Run("tap " + At("PanelMiddle/ButtonWaitingBoards"));
  ASSERT_TRUE(Ok(tapped)) << tapped.dump();
  ASSERT_TRUE(Ok(c.Run("wait 1.2")));
  Shot(c, "lobby_bad_pictures.png");
  EXPECT_TRUE(Ok(c.Run("quit")));
  EXPECT_EQ(c.WaitForExit(10), 0);
  const std::string log = ReadFile(me / "client.log");
  EXPECT_NE(log.find("[WebImage] no picture from"), std::string::npos);
}

}  // namespace
}  // namespace lv::test
