// Settings, language and push notifications for real: headless clients against a dev server
// process, driven through the automation door. The language is switched from the lobby's flag
// to Turkish and back, and a board is played in it at once; the settings popup saves the profile
// text and signs out; the push id is registered once per run and kept across restarts; a
// request for a player whose window is in the background becomes one desktop notification on a
// session bus of the test's own. Screenshots go to the build folder (artefacts/e2e).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <unordered_set>

#include "e2e/game/E2EPlayer.h"
#include "support/SessionBus.h"

namespace lv::test {
namespace {

constexpr const char* kLobby = "Panel/Screens/PanelMainMenu/Panel";
constexpr const char* kFlag = "Panel/Screens/PanelMainMenu/Panel/PanelProfile/ButtonFlag";
constexpr const char* kGear = "Panel/Screens/PanelMainMenu/Panel/PanelProfile/ButtonOptions";
constexpr const char* kLanguage = "PanelHandlerLanguageSelect/Panel";
constexpr const char* kSettings = "PanelHandlerSettings/Panel";

int Count(const Json& counts, const std::string& code) {
  return counts.is_object() ? counts.value(code, 0) : 0;
}

Json Counts(const DevServer& server, const std::string& pid) {
  Json r = server.AdminGet("requests?pid=" + pid);
  return r.is_object() && r.contains("counts") ? r["counts"] : Json::object();
}

// The words of `a`'s list that `b`'s does not hold.
std::unordered_set<std::string> Only(const std::string& a, const std::string& b) {
  std::unordered_set<std::string> out;
  for (const std::string& w : Words(a))
    if (!Words(b).count(w)) out.insert(w);
  return out;
}

std::string Cell(const Placement& p) {
  return "PanelBoard/BoardGridBase/BoardGrid/BT_" + std::to_string(p.col) + "_" + std::to_string(p.row);
}

// Switches the language from the lobby's flag; true once the lobby reads `play` on its button.
bool SwitchLanguage(Player& p, const std::string& code, const std::string& play,
                    const std::string& shot = "") {
  Client& c = p.client();
  if (!p.Tap(kFlag)) return false;
  if (!Ok(c.Run(std::string("waitfor ") + kLanguage + " visible 10"))) return false;
  c.Run("wait 0.7");  // faded in
  if (!shot.empty()) c.Run("screenshot " + (Artefacts() / shot).string());
  if (!p.Tap(std::string(kLanguage) + "/Card/Toggle_" + code)) return false;
  if (!p.Tap(std::string(kLanguage) + "/Card/ButtonSave")) return false;
  return Ok(c.Run(std::string("waitfor ") + kPlay + "/Text text=" + play + " 20"));
}

bool WordsLoaded(Player& p, int linesBefore) {
  for (int i = 0; i < 300; ++i) {
    Json w = p.State()["words"];
    if (w.is_object() && !w.value("loading", true) && w.value("linesRead", 0) > linesBefore) return true;
    p.client().Run("wait 0.1");
  }
  return false;
}

TEST(SettingsE2E, TheLanguageIsSwitchedFromTheLobbyAndPlayedAtOnceAndBack) {
  DevServer server("--seed 31");
  ASSERT_GT(server.port(), 0);
  Player p(server, "language-switch", "en");
  ASSERT_TRUE(p.SignInAsGuest());
  const std::string pid = NewestPid(server, {});
  Client& c = p.client();
  EXPECT_EQ(TextOf(c, std::string(kPlay) + "/Text"), "PLAY");
  c.Run("screenshot " + (Artefacts() / "language_lobby_en.png").string());
  const Json before = Counts(server, pid);
  const int linesBefore = p.State()["words"].value("linesRead", 0);

  ASSERT_TRUE(SwitchLanguage(p, "tr", "OYNA", "language_select.png"));
  // Every text of the lobby follows, the bottom bar's too.
  EXPECT_EQ(TextOf(c, "Panel/PanelBottom/ButtonMenu/Text"), "Menü");
  EXPECT_EQ(TextOf(c, "Panel/PanelBottom/ButtonShop/Text"), "Market");
  EXPECT_EQ(TextOf(c, std::string(kLobby) + "/PanelButtons/ButtonSettings/Label"), "Ayarlar");
  Json s = p.State();
  EXPECT_EQ(s.value("language", ""), "tr");
  EXPECT_EQ(s["settings"].value("storedLang", ""), "tr");
  const Json after = Counts(server, pid);
  EXPECT_EQ(Count(after, "LN_SL"), 1);
  EXPECT_EQ(Count(after, "G_ACB"), Count(before, "G_ACB") + 1) << "the lobby asks for its board again";
  EXPECT_EQ(Count(after, "G_PLL"), Count(before, "G_PLL") + 1) << "and for the letters";
  ASSERT_TRUE(WordsLoaded(p, linesBefore)) << "the Turkish word list loads";
  c.Run("wait 0.3");
  c.Run("screenshot " + (Artefacts() / "language_lobby_tr.png").string());

  // A Turkish board at once: an English-only word is refused by the move check when sent, a
  // Turkish-only one is played and scored.
  ASSERT_TRUE(p.Play());
  Json board = p.WaitForBoard("");
  ASSERT_TRUE(board.is_object());
  ASSERT_EQ(board.value("lang", ""), "tr");
  const auto englishOnly = Only("en", "tr");
  const auto turkishOnly = Only("tr", "en");
  std::vector<std::string> rack;
  std::optional<std::vector<Placement>> wrong, right;
  for (int tries = 0; tries < 6; ++tries) {
    rack.clear();
    for (const Json& t : board["rack"]) rack.push_back(t.value("letter", ""));
    wrong = FindMove(board["letters"], rack, englishOnly);
    right = FindMove(board["letters"], rack, turkishOnly);
    if (wrong && right) break;
    board = p.PassAndGoOn();
    ASSERT_TRUE(board.is_object());
  }
  ASSERT_TRUE(wrong && right) << "no board with both moves: " << board.dump();

  auto raund = [&] {
    return server.AdminGet("board?id=" + board.value("id", ""))["board"].value("raund", -1);
  };
  const int raundBefore = raund();
  for (const Placement& pl : *wrong)
    ASSERT_TRUE(
        Ok(c.Run("drag " + board["rack"][static_cast<size_t>(pl.slot)].value("path", "") + " " + Cell(pl))));
  ASSERT_TRUE(p.Tap(kSend));
  ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kConfirmBody + " visible 10")));
  EXPECT_EQ(TextOf(c, kConfirmBody).rfind("Yanlış sözcük: ", 0), 0u) << TextOf(c, kConfirmBody);
  c.Run("wait 0.6");
  c.Run("screenshot " + (Artefacts() / "language_tr_wrong_word.png").string());
  ASSERT_TRUE(p.Tap(kConfirmOk));
  ASSERT_TRUE(p.Tap("PanelBoard/PanelBottom/ButtonReset"));
  EXPECT_EQ(raund(), raundBefore) << "the refused move never reached the server";

  for (const Placement& pl : *right)
    ASSERT_TRUE(
        Ok(c.Run("drag " + board["rack"][static_cast<size_t>(pl.slot)].value("path", "") + " " + Cell(pl))));
  const int preview = p.Board().value("preview", -1);
  EXPECT_GT(preview, 0);
  ASSERT_TRUE(p.Tap(kSend));
  ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kScore + " visible 20")));
  c.Run("wait 5");
  EXPECT_EQ(std::atoi(TextOf(c, kScorePoints).c_str()), preview);
  EXPECT_EQ(ServerPoints(server, board.value("id", "")), preview) << "the server took the Turkish word";
  c.Run("screenshot " + (Artefacts() / "language_tr_score.png").string());

  // Back to the lobby, and back to English.
  ASSERT_TRUE(p.Tap("ScoreScreen/Panel/Card/ButtonHome"));
  ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kPlay + " visible 20")));
  const int linesTr = p.State()["words"].value("linesRead", 0);
  ASSERT_TRUE(SwitchLanguage(p, "en", "PLAY"));
  EXPECT_EQ(TextOf(c, "Panel/PanelBottom/ButtonMenu/Text"), "Menu");
  EXPECT_EQ(p.State()["settings"].value("storedLang", ""), "en");
  EXPECT_EQ(Count(Counts(server, pid), "LN_SL"), 2);
  ASSERT_TRUE(WordsLoaded(p, linesTr));
  ASSERT_TRUE(p.Play());
  board = p.WaitForBoard("");
  ASSERT_TRUE(board.is_object());
  EXPECT_EQ(board.value("lang", ""), "en");
}

TEST(SettingsE2E, TheSettingsPopupSavesTheProfileTextAndSignsOut) {
  DevServer server("--seed 32");
  ASSERT_GT(server.port(), 0);
  Player p(server, "settings-popup", "en");
  ASSERT_TRUE(p.SignInAsGuest());
  const std::string pid = NewestPid(server, {});
  Client& c = p.client();
  ASSERT_TRUE(p.Tap(kGear));
  ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kSettings + " visible 10")));
  c.Run("wait 0.7");
  EXPECT_EQ(TextOf(c, std::string(kSettings) + "/Card/Title"), "Settings");
  ASSERT_TRUE(p.Tap(std::string(kSettings) + "/Card/BioBox/ButtonEdit"));
  const std::string bio = "Kelime oyunlarını severim; her gün bir düello!";
  ASSERT_TRUE(Ok(c.Run("type " + std::string(kSettings) + "/Card/BioBox/inputField \"" + bio + "\"")));
  ASSERT_TRUE(Ok(c.Run("endedit " + std::string(kSettings) + "/Card/BioBox/inputField")));
  c.Run("wait 0.1");
  EXPECT_EQ(TextOf(c, std::string(kSettings) + "/Card/textRemainingLetters"), "94 Remaining Letters");
  c.Run("screenshot " + (Artefacts() / "settings_popup.png").string());
  ASSERT_TRUE(p.Tap(std::string(kSettings) + "/Card/ButtonSave"));
  ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kSettings + " hidden 10")));
  std::string stored;
  for (int i = 0; i < 50 && stored != bio; ++i) {
    const Json players = server.AdminGet("players");
    for (const Json& pl : players["players"])
      if (pl.value("pid", "") == pid && pl["bio"].is_string()) stored = pl["bio"].get<std::string>();
    c.Run("wait 0.1");
  }
  EXPECT_EQ(stored, bio);

  ASSERT_TRUE(p.Tap(kGear));
  ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kSettings + " visible 10")));
  EXPECT_EQ(TextOf(c, std::string(kSettings) + "/Card/BioBox/textField"), bio) << "the saved text comes back";
  ASSERT_TRUE(p.Tap(std::string(kSettings) + "/Card/ButtonLogout"));
  ASSERT_TRUE(Ok(c.Run("waitfor Panel/ButtonGuest visible 20")));
  EXPECT_EQ(c.Run("scene")["scene"], "Login");
  EXPECT_TRUE(p.State()["player"]["pid"].is_null()) << "no player is left signed in";
}

// A fresh client run on the same folders (the same device and preferences).
struct ClientRun {
  fs::path home;
  std::unique_ptr<Client> client;
  ClientRun(const DevServer& server, const fs::path& h,
            std::vector<std::pair<std::string, std::string>> env = {})
      : home(h), client(std::make_unique<Client>(server, h, env)) {}
  Json State() {
    Json s = client->Run("state");
    return Ok(s) ? s["state"] : Json::object();
  }
  bool SignIn() {
    return Ok(client->Run("waitfor Panel/ButtonGuest visible 30")) && Tap("Panel/ButtonGuest") &&
           Ok(client->Run(std::string("waitfor ") + kPlay + " visible 30"));
  }
  // Taps a control once it takes touches (not under a fade, not covered).
  bool Tap(const std::string& path) {
    for (int i = 0; i < 150; ++i) {
      Json t = client->Run("tree " + path);
      if (Ok(t) && t["tree"].value("active", false) && t["tree"].value("interactable", true) &&
          Ok(client->Run("tap " + path)))
        return true;
      client->Run("wait 0.1");
    }
    return false;
  }
  // Waits until `key` of the push state reads `value`.
  bool WaitForPush(const std::string& key, const Json& value, double seconds = 20) {
    for (int i = 0; i < seconds * 10; ++i) {
      Json push = State()["push"];
      if (push.is_object() && push.contains(key) && push[key] == value) return true;
      client->Run("wait 0.1");
    }
    return false;
  }
  ~ClientRun() {
    client->Run("quit", 5);
    client->WaitForExit(10);
  }
};

TEST(PushE2E, ThePushIdIsRegisteredOncePerRunAndKeptAcrossRestarts) {
  DevServer server("--seed 33");
  ASSERT_GT(server.port(), 0);
  const fs::path home = MakeTempDir("push-restarts");
  std::string pid, topic;
  {
    ClientRun first(server, home);
    ASSERT_TRUE(first.SignIn());
    ASSERT_TRUE(first.WaitForPush("registered", true));
    pid = NewestPid(server, {});
    Json push = server.AdminGet("push?pid=" + pid);
    topic = push.value("topic", "");
    EXPECT_EQ(topic.size(), 32u);
    EXPECT_EQ(push.value("registrations", 0), 1);
    EXPECT_EQ(push.value("subscribers", 0), 1) << "the client's stream is open";
    // More fills of the player record in this run (a board and its replies) send nothing more.
    ASSERT_TRUE(first.Tap(kPlay));
    ASSERT_TRUE(Ok(first.client->Run("waitfor PanelBoard visible 20")));
    first.client->Run("wait 1");
    EXPECT_EQ(server.AdminGet("push?pid=" + pid).value("registrations", 0), 1);
  }
  {
    ClientRun second(server, home);
    ASSERT_TRUE(second.SignIn());
    ASSERT_TRUE(second.WaitForPush("registered", true));
    EXPECT_EQ(NewestPid(server, {}), pid) << "the same device";
    Json push = server.AdminGet("push?pid=" + pid);
    EXPECT_EQ(push.value("topic", ""), topic) << "the id survives the restart";
    EXPECT_EQ(push.value("registrations", 0), 2) << "once per run";
    second.client->Run("wait 1.5");
    EXPECT_EQ(server.AdminGet("push?pid=" + pid).value("registrations", 0), 2);
  }
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(home, ec);
}

TEST(PushE2E, ARequestForAPlayerInTheBackgroundBecomesOneDesktopNotification) {
  SessionBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-run-session did not start";
  NotificationServer notifications(bus.address());
  ASSERT_TRUE(notifications.ready()) << "no notification server on the test's bus";
  DevServer server("--seed 34");
  ASSERT_GT(server.port(), 0);
  const fs::path home = MakeTempDir("push-notification");
  {
    ClientRun run(server, home, {{"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
    ASSERT_TRUE(run.SignIn());
    ASSERT_TRUE(run.WaitForPush("registered", true));
    ASSERT_TRUE(run.WaitForPush("connected", true));
    const std::string pid = NewestPid(server, {});
    std::string bot;
    const Json players = server.AdminGet("players");
    for (const Json& pl : players["players"])
      if (pl.value("bot", false) && pl.value("lang", "") == "en") bot = pl.value("pid", "");
    ASSERT_FALSE(bot.empty());

    // In front: the game's own banner tells; no desktop notification.
    ASSERT_TRUE(
        server.Admin("invite", {{"inviter", bot}, {"guest", pid}, {"kind", "friend"}}).value("ok", false));
    ASSERT_TRUE(run.WaitForPush("messages", 1));
    EXPECT_TRUE(run.WaitForPush("keptInFocus", 1));
    run.client->Run("wait 0.5");
    EXPECT_TRUE(notifications.received().empty());

    // Another window comes in front; a bot asks for a duel.
    ASSERT_TRUE(Ok(run.client->Run("focus out")));
    ASSERT_TRUE(
        server.Admin("invite", {{"inviter", bot}, {"guest", pid}, {"kind", "duel"}}).value("ok", false));
    ASSERT_TRUE(notifications.WaitFor(1, 15));
    run.client->Run("wait 1");
    const auto received = notifications.received();
    ASSERT_EQ(received.size(), 1u) << "one request, one notification";
    EXPECT_EQ(received[0].appName, "Lettrovex");
    EXPECT_EQ(received[0].summary, "Received A Duel Request");
    EXPECT_NE(received[0].body.find("wants to play"), std::string::npos) << received[0].body;
    EXPECT_TRUE(run.WaitForPush("accepted", 1));
    run.client->Run("screenshot " + (Artefacts() / "push_background_lobby.png").string());
    ASSERT_TRUE(Ok(run.client->Run("focus in")));
  }
  std::error_code ec;
  if (!::testing::Test::HasFailure()) fs::remove_all(home, ec);
}

}  // namespace
}  // namespace lv::test
