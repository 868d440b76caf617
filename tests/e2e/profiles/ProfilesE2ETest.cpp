// Profiles end to end: the real client, headless, against a dev server process: the social
// import, the profiles of others and one's own, report and block, sign-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "e2e/E2ESteps.h"
#include "profiles/WebImageController.h"

namespace lv::test {
namespace {

constexpr const char* kOpponent = "OpponentProfilePopup/Panel";
constexpr const char* kOwn = "PlayerProfilePopup/Panel";

std::string In(const char* base, const std::string& rest) { return std::string(base) + "/" + rest; }

// The paths of the shown children of an element (list rows, strip items), in order.
std::vector<std::string> ShownChildren(Client& c, const std::string& path) {
  std::vector<std::string> out;
  Json t = c.Run("tree " + path);
  if (!Ok(t) || !t["tree"].contains("children")) return out;
  for (const Json& child : t["tree"]["children"])
    if (child.value("active", false)) out.push_back(child.value("path", std::string()));
  return out;
}

void Shot(Client& c, const std::string& name) {
  EXPECT_TRUE(Ok(c.Run("screenshot " + (Artefacts() / name).string())));
}

// The state's profile part: a number or text under "profile", else null.
Json ProfileValue(const Json& state, std::initializer_list<const char*> path) {
  const Json* at = state.contains("profile") ? &state["profile"] : nullptr;
  for (const char* key : path) {
    if (!at || !at->is_object() || !at->contains(key)) return nullptr;
    at = &(*at)[key];
  }
  return at ? *at : Json();
}

// The signed-in player's id in a state ("" when none).
std::string PidOf(const Json& state) {
  const Json pid = state.contains("player") && state["player"].is_object() && state["player"].contains("pid")
                       ? state["player"]["pid"]
                       : Json();
  return pid.is_string() ? pid.get<std::string>() : std::string();
}

// Polls the client's state until `ok` holds for it; returns the last state read.
Json WaitForState(Client& c, const std::function<bool(const Json&)>& ok, double seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Json state;
  while (std::chrono::steady_clock::now() < end) {
    Json answer = c.Run("state");
    if (Ok(answer)) {
      state = answer["state"];
      if (ok(state)) return state;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  return state;
}

size_t Count(const Json& state, const char* what) {
  const Json* list = state.contains("profile") ? &state["profile"] : nullptr;
  return list && list->contains(what) && (*list)[what].is_array() ? (*list)[what].size() : 0;
}

struct ProfilesE2E : E2EWithServer {
  ProfilesE2E() : E2EWithServer("--seed 5") {}
  std::string SignInWithFacebook(Client& c) {
    EXPECT_TRUE(Ok(c.Run("waitfor Panel/ButtonFacebook visible 20")));
    EXPECT_TRUE(Ok(c.Run("tap Panel/ButtonFacebook")));
    EXPECT_TRUE(Ok(c.Run("waitfor Panel/PanelTop visible 20")));
    Json state = WaitForState(c, [](const Json& s) { return !PidOf(s).empty(); });
    return PidOf(state);
  }
  fs::path Home(const std::string& name) {
    fs::path p = home / name;
    fs::create_directories(p);
    return p;
  }
  // Signs a guest in and waits for the lobby with its word list loaded; returns the pid.
  static std::string EnterAsGuest(Client& c) {
    EXPECT_TRUE(Ok(c.Run("waitfor Panel/ButtonGuest visible 20")));
    EXPECT_TRUE(Ok(c.Run("tap Panel/ButtonGuest")));
    return InLobby(c);
  }
  static std::string InLobby(Client& c) {
    EXPECT_TRUE(Ok(c.Run(std::string("waitfor ") + kLobby + " visible 20")));
    Json state = WaitForState(
        c,
        [](const Json& st) {
          return !PidOf(st).empty() && st.contains("words") && st["words"].value("loading", true) == false;
        },
        30);
    EXPECT_TRUE(Ok(c.Run("waitfor PopupLoading/Panel hidden 10")));
    return PidOf(state);
  }
  // Waits until no picture is waiting or downloading.
  static void PicturesSettled(Client& c) {
    WaitForState(c, [](const Json& st) {
      return st["pictures"].value("queued", 1) == 0 && st["pictures"].value("downloading", true) == false;
    });
  }
  // Opens the profile of the hot player whose row shows `name` (any row with an empty name).
  static bool OpenFromHotRow(Client& c, const std::string& name) {
    std::string seen;
    for (int attempt = 0; attempt < 100; ++attempt) {
      seen.clear();
      const auto rows = ShownChildren(c, In(kLobby, "PanelHotPlayers/Row/Content"));
      for (size_t i = 0; i < rows.size(); ++i) {
        const std::string shown = TextOf(c, rows[i] + "/Name");
        seen += "[" + shown + "]";
        if (!name.empty() && shown != name) continue;
        // A row beyond the right edge: the row is dragged to the left until it can be tapped.
        for (int scroll = 0; scroll < 6 && !Ok(c.Run("tap " + rows[i])); ++scroll) {
          if (i < 2 || !Ok(c.Run("drag " + rows[1] + " " + rows[0]))) break;
          c.Run("wait 0.5");
        }
        return Ok(c.Run(std::string("waitfor ") + kOpponent + " visible 15"));
      }
      c.Run("wait 0.2");
    }
    ADD_FAILURE() << "no hot row shows " << name << "; rows: " << seen;
    return false;
  }
  // Waits for the opponent profile's photos and likes.
  static Json OpponentLoaded(Client& c) {
    return WaitForState(c, [](const Json& st) { return ProfileValue(st, {"opponent", "social"}) == true; });
  }
  static int Gems(Client& c) {
    return WaitForState(c, [](const Json&) { return true; })["player"].value("gem", -1);
  }
  static int Gold(Client& c) {
    return WaitForState(c, [](const Json&) { return true; })["player"].value("gold", -1);
  }
  // Closes the confirmation popup once it shows `body` (the start of it is enough).
  static bool Confirmed(Client& c, const std::string& body) {
    if (!Ok(c.Run("waitfor PopupConfirm/Panel visible 15"))) return false;
    const std::string shown = TextOf(c, "PopupConfirm/Panel/Window/Body");
    EXPECT_EQ(shown.rfind(body, 0), 0u) << shown;
    return TapWhenReady(c, "PopupConfirm/Panel/Window/ButtonOk") &&
           Ok(c.Run("waitfor PopupConfirm/Panel hidden 10"));
  }
};

TEST_F(ProfilesE2E, TheServersPushImportsEveryPageOfPhotosAndLikes) {
  // More than one page of each (25 a page), the album on the second page of albums.
  Json albums = Json::array();
  for (int i = 0; i < 27; ++i) albums.push_back("Holiday " + std::to_string(i));
  albums.push_back("Profile Pictures");
  ASSERT_TRUE(server.Admin("social", {{"photos", 30}, {"likes", 40}, {"albums", albums}}).value("ok", false));
  Client c(server, home);
  const std::string pid = SignInWithFacebook(c);
  ASSERT_FALSE(pid.empty());

  ASSERT_TRUE(server.Admin("push", {{"pid", pid}, {"event", "OA_NFU"}}).value("ok", false));
  Json state = WaitForState(
      c, [](const Json& s) { return Count(s, "photos") == 30 && Count(s, "likes") == 40; }, 60);
  EXPECT_EQ(Count(state, "photos"), 30u);
  EXPECT_EQ(Count(state, "likes"), 40u);
  // The widest variant is the photo, the narrowest its thumbnail.
  ASSERT_GT(Count(state, "photos"), 0u);
  EXPECT_NE(state["profile"]["photos"][0]["path"].get<std::string>().find("/960x720.jpg"), std::string::npos);
  EXPECT_NE(state["profile"]["photos"][0]["icon"].get<std::string>().find("/130x98.png"), std::string::npos);
  EXPECT_NE(ReadFile(home / "client.log").find("FACEBOOK FORCED UPDATE IS COMPLETED"), std::string::npos);
  EXPECT_TRUE(Ok(c.Run("quit")));
  EXPECT_EQ(c.WaitForExit(10), 0);
}

TEST_F(ProfilesE2E, APushForAGuestImportsNothing) {
  Client c(server, home);
  ASSERT_TRUE(Ok(c.Run("waitfor Panel/ButtonGuest visible 20")));
  ASSERT_TRUE(Ok(c.Run("tap Panel/ButtonGuest")));
  ASSERT_TRUE(Ok(c.Run("waitfor Panel/PanelTop visible 20")));
  Json state = WaitForState(c, [](const Json& s) { return !s["player"].value("pid", "").empty(); });
  const std::string pid = state["player"].value("pid", "");
  ASSERT_TRUE(server.Admin("push", {{"pid", pid}, {"event", "OA_NFU"}}).value("ok", false));
  ASSERT_TRUE(Ok(c.Run("wait 1")));
  EXPECT_NE(ReadFile(home / "client.log").find("no session: the import is not started"), std::string::npos);
  EXPECT_EQ(ReadFile(home / "client.log").find("FACEBOOK FORCED UPDATE IS COMPLETED"), std::string::npos);
  EXPECT_TRUE(Ok(c.Run("quit")));
  EXPECT_EQ(c.WaitForExit(10), 0);
}

TEST_F(ProfilesE2E, ABotsProfileFromTheHotRowShowsItsPhotosInTheViewerAndTakesAFriendshipRequest) {
  Client c(server, Home("guest"));
  ASSERT_FALSE(EnterAsGuest(c).empty());
  // The hot bots in turn, until one with photos.
  Json state;
  int tried = 0;
  for (;; ++tried) {
    ASSERT_LT(tried, 4) << "no hot bot with photos";
    const auto rows = ShownChildren(c, In(kLobby, "PanelHotPlayers/Row/Content"));
    ASSERT_GT(rows.size(), static_cast<size_t>(tried));
    ASSERT_TRUE(TapWhenReady(c, rows[tried]));
    ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kOpponent + " visible 15")));
    state = OpponentLoaded(c);
    if (ProfileValue(state, {"opponent", "photos"}).get<int>() > 0) break;
    ASSERT_TRUE(TapWhenReady(c, In(kOpponent, "Card/ButtonClose")));
    ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kOpponent + " hidden 10")));
  }
  const int photos = ProfileValue(state, {"opponent", "photos"}).get<int>();
  EXPECT_EQ(ProfileValue(state, {"opponent", "photoItems"}).get<int>(), std::min(photos, 10));
  EXPECT_FALSE(TextOf(c, In(kOpponent, "Card/textOpponentName")).empty());
  EXPECT_EQ(TextOf(c, In(kOpponent, "Card/textLevel")).rfind("Level ", 0), 0u);
  EXPECT_NE(TextOf(c, In(kOpponent, "Card/textLocation")), "");
  EXPECT_NE(TextOf(c, In(kOpponent, "Card/statsRow0/Value")).find(" - "), std::string::npos);
  PicturesSettled(c);
  Shot(c, "profile_opponent.png");
  // The liked pages' names each keep to their own cell, with room between neighbours.
  const auto likes = ShownChildren(c, In(kOpponent, "Card/Likes/Content"));
  for (size_t i = 1; i < likes.size(); ++i) {
    const Json left = c.Run("tree " + likes[i - 1] + "/Caption"),
               right = c.Run("tree " + likes[i] + "/Caption");
    ASSERT_TRUE(Ok(left) && Ok(right)) << likes[i];
    const Json &l = left["tree"]["rect"], &r = right["tree"]["rect"];
    EXPECT_GE(r[0].get<int>() - (l[0].get<int>() + l[2].get<int>()), 8) << left.dump() << " " << right.dump();
  }

  // A thumbnail opens the viewer on that photo; the back key closes the viewer only.
  const auto items = ShownChildren(c, In(kOpponent, "Card/Photos/Content"));
  ASSERT_FALSE(items.empty());
  ASSERT_TRUE(TapWhenReady(c, items[0]));
  ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kOpponent + "/PanelZoomedPhotos visible 10")));
  ASSERT_TRUE(
      Ok(c.Run(std::string("waitfor ") + kOpponent + "/PanelZoomedPhotos/TextPhotoDetailIndex text=1 / " +
               std::to_string(photos) + " 10")));
  PicturesSettled(c);
  Shot(c, "profile_viewer.png");
  ASSERT_TRUE(Ok(c.Run("key back")));
  ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kOpponent + "/PanelZoomedPhotos hidden 10")));
  EXPECT_TRUE(Ok(c.Run(std::string("waitfor ") + kOpponent + " visible 1")));

  // The friendship request: sent, paid in gems, confirmed; the profile closes.
  const int gems = Gems(c);
  ASSERT_TRUE(TapWhenReady(c, In(kOpponent, "Card/AddFriend/Friendship/ButtonPurchase")));
  ASSERT_TRUE(Confirmed(c, "Friendship request sent"));
  EXPECT_TRUE(Ok(c.Run(std::string("waitfor ") + kOpponent + " hidden 10")));
  EXPECT_EQ(Gems(c), gems - 20);
  EXPECT_TRUE(Ok(c.Run("quit")));
  EXPECT_EQ(c.WaitForExit(10), 0);
}

TEST_F(ProfilesE2E, ImportedPhotosAndLikesAndTheProfileTextReachASecondClient) {
  ASSERT_TRUE(server.Admin("social", {{"photos", 12}, {"likes", 5}}).value("ok", false));
  Client a(server, Home("a"));
  const std::string pidA = SignInWithFacebook(a);
  ASSERT_FALSE(pidA.empty());
  InLobby(a);
  const std::string nameA = TextOf(a, In(kLobby, "PanelProfile/TextPlayerName/Text"));

  // The own profile from the lobby's settings button; the import from its button.
  ASSERT_TRUE(TapWhenReady(a, In(kLobby, "PanelButtons/ButtonSettings")));
  ASSERT_TRUE(Ok(a.Run(std::string("waitfor ") + kOwn + " visible 15")));
  ASSERT_TRUE(TapWhenReady(a, In(kOwn, "Card/ButtonImport")));
  Json state = WaitForState(
      a, [](const Json& s) { return Count(s, "photos") == 12 && Count(s, "likes") == 5; }, 60);
  ASSERT_EQ(Count(state, "photos"), 12u);
  // Twelve photos are more than the profile shows: the player is told to remove two.
  ASSERT_TRUE(Confirmed(a, "You can use 10 profile photos at the most. Please remove at least 2"));
  state = WaitForState(a, [](const Json& s) { return ProfileValue(s, {"own", "photoItems"}) == 12; });
  EXPECT_EQ(ProfileValue(state, {"own", "likeItems"}), 5);

  // The profile text, typed and saved.
  const std::string bio = "Word games every evening";
  ASSERT_TRUE(TapWhenReady(a, In(kOwn, "Card/inputPlayerBio")));
  ASSERT_TRUE(Ok(a.Run("type " + In(kOwn, "Card/inputPlayerBio") + " \"" + bio + "\"")));
  ASSERT_TRUE(Ok(a.Run("endedit " + In(kOwn, "Card/inputPlayerBio"))));
  EXPECT_EQ(TextOf(a, In(kOwn, "Card/textRemainingLetterCount")),
            std::to_string(140 - static_cast<int>(bio.size())) + " Remaining Letters");
  ASSERT_TRUE(TapWhenReady(a, In(kOwn, "Card/ButtonSave")));
  state = WaitForState(a, [&bio](const Json& s) { return ProfileValue(s, {"bio"}) == bio; });
  EXPECT_EQ(ProfileValue(state, {"bio"}), bio);
  ASSERT_TRUE(TapWhenReady(a, In(kLobby, "PanelButtons/ButtonSettings")));
  ASSERT_TRUE(Ok(a.Run(std::string("waitfor ") + kOwn + " visible 15")));
  PicturesSettled(a);
  Shot(a, "profile_own.png");

  // A second client meets the player in the hot row and sees all of it.
  Client b(server, Home("b"));
  ASSERT_FALSE(EnterAsGuest(b).empty());
  ASSERT_TRUE(server.Admin("hot", {{"pid", pidA}, {"seconds", 600}}).value("ok", false));
  ASSERT_TRUE(OpenFromHotRow(b, nameA));
  state = WaitForState(b, [](const Json& s) {
    return ProfileValue(s, {"opponent", "photos"}) == 12 && ProfileValue(s, {"opponent", "likes"}) == 5;
  });
  EXPECT_EQ(ProfileValue(state, {"opponent", "pid"}), pidA);
  EXPECT_EQ(ProfileValue(state, {"opponent", "photoItems"}), 10);
  EXPECT_EQ(ProfileValue(state, {"opponent", "likeItems"}), 5);
  EXPECT_EQ(TextOf(b, In(kOpponent, "Card/BioView/textOpponentBio")), bio);
  EXPECT_EQ(TextOf(b, In(kOpponent, "Card/textOpponentName")), nameA);
  PicturesSettled(b);
  Shot(b, "profile_opponent_imported.png");
  EXPECT_TRUE(Ok(a.Run("quit")));
  EXPECT_TRUE(Ok(b.Run("quit")));
  EXPECT_EQ(a.WaitForExit(10), 0);
  EXPECT_EQ(b.WaitForExit(10), 0);
}

TEST_F(ProfilesE2E, ABlockedPlayersRequestsAreRefusedAndNeverReachTheBlocker) {
  Client a(server, Home("a"));
  Client b(server, Home("b"));
  const std::string pidA = EnterAsGuest(a);
  const std::string pidB = EnterAsGuest(b);
  ASSERT_FALSE(pidA.empty());
  ASSERT_FALSE(pidB.empty());
  const std::string nameA = TextOf(a, In(kLobby, "PanelProfile/TextPlayerName/Text"));
  const std::string nameB = TextOf(b, In(kLobby, "PanelProfile/TextPlayerName/Text"));
  ASSERT_TRUE(server.Admin("hot", {{"pid", pidA}, {"seconds", 600}}).value("ok", false));
  ASSERT_TRUE(server.Admin("hot", {{"pid", pidB}, {"seconds", 600}}).value("ok", false));

  // A blocks B after the question.
  ASSERT_TRUE(OpenFromHotRow(a, nameB));
  OpponentLoaded(a);
  EXPECT_EQ(TextOf(a, In(kOpponent, "Card/ButtonBlock/Text")), "Block");
  ASSERT_TRUE(TapWhenReady(a, In(kOpponent, "Card/ButtonBlock")));
  ASSERT_TRUE(Ok(a.Run("waitfor ReportBlockPopup/Panel visible 10")));
  EXPECT_EQ(TextOf(a, "ReportBlockPopup/Panel/Card/textFieldName"), nameB);
  ASSERT_TRUE(Ok(a.Run("wait 0.7")));  // faded in
  Shot(a, "profile_block.png");
  ASSERT_TRUE(TapWhenReady(a, "ReportBlockPopup/Panel/Card/ButtonBlockReport"));
  ASSERT_TRUE(Confirmed(a, "The player is blocked."));
  Json state = WaitForState(a, [](const Json& s) {
    return ProfileValue(s, {"opponent", "blocked"}) == true;
  });
  EXPECT_EQ(ProfileValue(state, {"opponent", "blocked"}), true);
  EXPECT_EQ(TextOf(a, In(kOpponent, "Card/ButtonBlock/Text")), "Unblock");
  // And reports B.
  ASSERT_TRUE(TapWhenReady(a, In(kOpponent, "Card/ButtonReport")));
  ASSERT_TRUE(TapWhenReady(a, "ReportBlockPopup/Panel/Card/ButtonBlockReport"));
  ASSERT_TRUE(Confirmed(a, "Thank you, the player has been reported."));
  const Json reports = server.AdminGet("reports");
  ASSERT_TRUE(reports.contains("reports")) << reports.dump();
  ASSERT_EQ(reports["reports"].size(), 1u);
  EXPECT_EQ(reports["reports"][0].value("reporter", ""), pidA);
  EXPECT_EQ(reports["reports"][0].value("reported", ""), pidB);

  // B's duel and friendship requests to A are refused, and cost nothing.
  ASSERT_TRUE(OpenFromHotRow(b, nameA));
  OpponentLoaded(b);
  const int gold = Gold(b), gems = Gems(b);
  ASSERT_TRUE(TapWhenReady(b, In(kOpponent, "Card/RequestDuel/Duel/ButtonPurchase")));
  ASSERT_TRUE(Confirmed(b, "This player does not accept requests from you."));
  ASSERT_TRUE(OpenFromHotRow(b, nameA));
  OpponentLoaded(b);
  ASSERT_TRUE(TapWhenReady(b, In(kOpponent, "Card/AddFriend/Friendship/ButtonPurchase")));
  ASSERT_TRUE(Confirmed(b, "This player does not accept requests from you."));
  EXPECT_EQ(Gold(b), gold);
  EXPECT_EQ(Gems(b), gems);
  // Nothing reached A.
  ASSERT_TRUE(Ok(a.Run("wait 1")));
  state = WaitForState(a, [](const Json&) { return true; });
  EXPECT_EQ(state["social"].value("duelRequests", -1), 0);
  EXPECT_EQ(state["social"].value("friendRequests", -1), 0);
  EXPECT_EQ(state["counts"].value("countDuelInviteRequests", -1), 0);
  EXPECT_EQ(state["counts"].value("countFriendshipInviteRequests", -1), 0);
  EXPECT_TRUE(Ok(a.Run("quit")));
  EXPECT_TRUE(Ok(b.Run("quit")));
  EXPECT_EQ(a.WaitForExit(10), 0);
  EXPECT_EQ(b.WaitForExit(10), 0);
}

TEST_F(ProfilesE2E, SignOutLeavesNothingOfThePlayerAndTheNextGuestStartsClean) {
  ASSERT_TRUE(server.Admin("social", {{"photos", 3}, {"likes", 2}}).value("ok", false));
  const fs::path me = Home("player");
  Client c(server, me);
  const std::string pid = SignInWithFacebook(c);
  ASSERT_FALSE(pid.empty());
  InLobby(c);
  ASSERT_TRUE(TapWhenReady(c, In(kLobby, "PanelButtons/ButtonSettings")));
  ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kOwn + " visible 15")));
  ASSERT_TRUE(TapWhenReady(c, In(kOwn, "Card/ButtonImport")));
  Json state = WaitForState(
      c, [](const Json& s) { return Count(s, "photos") == 3 && Count(s, "likes") == 2; }, 60);
  ASSERT_EQ(Count(state, "photos"), 3u);
  PicturesSettled(c);
  // The player's photos are in the picture cache now.
  std::vector<fs::path> own;
  for (const Json& p : state["profile"]["photos"]) {
    own.push_back(me / "data" / "imgcache" / WebImageController::CacheFileName(p.value("icon", "")));
  }
  for (const fs::path& f : own) EXPECT_TRUE(fs::exists(f)) << f;
  ASSERT_TRUE(state["profile"].value("facebookSession", false));

  ASSERT_TRUE(TapWhenReady(c, In(kOwn, "Card/ButtonLogout")));
  ASSERT_TRUE(Ok(c.Run("waitfor Panel/ButtonGuest visible 20")));
  state = WaitForState(c, [](const Json& s) { return s.value("scene", "") == "Login"; });
  EXPECT_EQ(state.value("scene", ""), "Login");
  EXPECT_EQ(PidOf(state), "");
  EXPECT_EQ(Count(state, "photos"), 0u);
  EXPECT_EQ(Count(state, "likes"), 0u);
  EXPECT_FALSE(state["profile"].value("facebookSession", true));
  EXPECT_EQ(state["profile"].value("activeChallenge", "x"), "");
  for (const fs::path& f : own) EXPECT_FALSE(fs::exists(f)) << f;
  // No stored sign-in and no session in the client's folders.
  for (const auto& entry : fs::recursive_directory_iterator(me)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".lvimg" ||
        entry.path().filename() == "client.log")
      continue;
    const std::string text = ReadFile(entry.path());
    EXPECT_EQ(text.find("FacebookSession"), std::string::npos) << entry.path();
    EXPECT_EQ(text.find(pid), std::string::npos) << entry.path();
  }

  // The next guest starts clean.
  const std::string guest = EnterAsGuest(c);
  ASSERT_FALSE(guest.empty());
  EXPECT_NE(guest, pid);
  state = WaitForState(c, [](const Json&) { return true; });
  EXPECT_EQ(Count(state, "photos"), 0u);
  EXPECT_EQ(state["profile"].value("bio", "x"), "");

  // The settings popup signs out the same way.
  ASSERT_TRUE(TapWhenReady(c, In(kLobby, "PanelProfile/ButtonOptions")));
  ASSERT_TRUE(TapWhenReady(c, "PanelHandlerSettings/Panel/Card/ButtonLogout"));
  ASSERT_TRUE(Ok(c.Run("waitfor Panel/ButtonGuest visible 20")));
  state = WaitForState(c, [](const Json& s) { return s.value("scene", "") == "Login"; });
  EXPECT_EQ(PidOf(state), "");
  EXPECT_TRUE(Ok(c.Run("quit")));
  EXPECT_EQ(c.WaitForExit(10), 0);
}

}  // namespace
}  // namespace lv::test
