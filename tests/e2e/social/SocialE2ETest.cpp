// Players meet for real: headless clients against a dev server process, driven through the
// automation door. Two guests who played on the same board become friends from the score
// screen, chat both ways and start a duel; a new player takes a bot's duel invitation and
// chats with the bot. Screenshots of the banner, the request popup, the Invitations, Friends
// and Chat screens are kept in the build folder (artefacts/e2e).
#include <gtest/gtest.h>

#include <set>

#include "e2e/E2ESteps.h"

namespace lv::test {
namespace {

const char* kScoreOpponent = "ScoreScreen/Panel/Card/PanelProfile2/imageOpponent";
const char* kScoreOpponentName = "ScoreScreen/Panel/Card/PanelProfile2/textOpponentName";
const char* kScoreHome = "ScoreScreen/Panel/Card/ButtonHome";
const char* kPopup = "PanelHandlerUserBasedPopup/Panel";
const char* kOfferFriend = "PanelHandlerUserBasedPopup/Panel/Card/buttonFriendship";
const char* kOfferDuel = "PanelHandlerUserBasedPopup/Panel/Card/buttonDuel";
const char* kBanner = "DontDestroyOnLoad/PanelHandlerGameNotification/panelBase";
const char* kBannerTitle = "DontDestroyOnLoad/PanelHandlerGameNotification/panelBase/textTitle";
const char* kInvitesButton = "Panel/PanelBottom/ButtonInvites";
const char* kInvitesBadge = "Panel/PanelBottom/ButtonInvites/BadgeInvites";
const char* kFriendsButton = "Panel/PanelBottom/ButtonFriends";
const char* kMessageBadge = "Panel/PanelBottom/ButtonFriends/BadgeMessage";
const char* kMenuButton = "Panel/PanelBottom/ButtonMenu";
const char* kInvites = "Panel/Screens/PanelHandlerInvites/Panel";
const char* kFriendsTab = "Panel/Screens/PanelHandlerInvites/Panel/ButtonFriends";
const char* kChatInput = "Panel/Screens/PanelHandlerChat/Panel/chatMessage";

// One player's client with the steps these tests need.
class Person : public E2EUser {
 public:
  Person(const DevServer& server, const std::string& name) : E2EUser(server, name) {}

  Json Run(const std::string& command, double timeout = 30) { return client_.Run(command, timeout); }
  bool Wait(const std::string& path, const std::string& what, double seconds = 20) {
    return Ok(client_.Run("waitfor " + path + " " + what + " " + std::to_string(seconds), seconds + 10));
  }
  std::string Text(const std::string& path) { return TextOf(client_, path); }
  void Shot(const std::string& file) { client_.Run("screenshot " + (Artefacts() / file).string()); }

  Json Social() { return State().value("social", Json::object()); }
  // Waits until `holds` is true of the state.
  bool Until(const std::function<bool(const Json&)>& holds, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (holds(State())) return true;
      client_.Run("wait 0.1");
    }
    return false;
  }

  // Signs in as a guest and waits until the word list has loaded (its popup gone).
  bool SignIn() {
    if (!Wait("Panel/ButtonGuest", "visible", 30) || !Tap("Panel/ButtonGuest") || !Wait(kPlay, "visible", 30))
      return false;
    const bool loaded = Until(
        [](const Json& s) {
          return s.contains("words") && !s["words"].value("loading", true) &&
                 s["words"].value("linesRead", 0) > 0;
        },
        60);
    return loaded && Wait("PopupLoading/Panel", "hidden", 30);
  }
  // PLAY from the lobby and the board laid out with its intro gone; its state.
  Json PlayBoard() {
    if (!Tap(kPlay) || !Wait("PanelBoard", "visible")) return nullptr;
    Json board;
    if (!Until([&](const Json& s) {
          board = s.value("board", Json());
          return board.is_object() && !board.value("id", "").empty() && board.contains("rack") &&
                 board["rack"].size() == 7;
        }))
      return nullptr;
    if (!Wait(kIntro, "hidden")) return nullptr;
    return board;
  }
  // Passes on the board in play and waits for the score screen.
  bool Pass() { return Tap(kSend) && Tap(kAskYes) && Wait(kScore, "visible"); }
  // Opens the request popup for the score screen's opponent and waits for its offers.
  bool OpenOpponent() {
    return Wait(kScoreOpponent, "visible") && Tap(kScoreOpponent) && Wait(kPopup, "visible");
  }
  // Takes the confirmation popup's button after checking its text.
  bool Confirm(const std::string& body) {
    if (!Wait(kConfirm, "visible")) return false;
    EXPECT_EQ(Text(kConfirmBody), body) << name_;
    return Tap(kConfirmOk) && Wait(kConfirm, "hidden");
  }
  std::string BoardId() { return State().value("board", Json::object()).value("id", ""); }
  // From the lobby to `boardId`: played now when it is the board held, else after a pass on
  // the one held, once the server hands it out (`hand`) and the lobby fetched it again.
  Json Reach(const std::string& boardId, const std::function<void()>& hand) {
    Json board = PlayBoard();
    if (!board.is_object() || board.value("id", "") == boardId) return board;
    if (!Pass()) return nullptr;
    hand();
    if (!Tap(kScoreHome) || !Wait(kPlay, "visible")) return nullptr;
    if (!Until([&](const Json& s) { return s.value("board", Json::object()).value("id", "") == boardId; }))
      return nullptr;
    return PlayBoard();
  }
  // On the board screen: passes the random boards handed out before it until the duel comes.
  Json PassUntilDuel() {
    for (int i = 0; i < 4; ++i) {
      Json board = State().value("board", Json());
      if (board.is_object() && board.value("type", 0) == 2) return board;
      const std::string id = board.is_object() ? board.value("id", "") : "";
      if (!Pass() || !Tap(kScoreNext)) return nullptr;
      if (!Until([&](const Json& st) {
            const Json& b = st.value("board", Json::object());
            return b.value("id", "") != id && b.contains("rack") && b["rack"].size() == 7;
          }) ||
          !Wait(kIntro, "hidden"))
        return nullptr;
    }
    return nullptr;
  }
};

std::string NameOf(const DevServer& server, const std::string& pid) {
  Json players = server.AdminGet("players");
  for (const Json& p : players.value("players", Json::array()))
    if (p.value("pid", "") == pid) return p.value("pn", "");
  return "";
}

TEST(SocialE2E, TwoPlayersMeetAfterAGameBecomeFriendsChatAndStartADuel) {
  DevServer server("--seed 31");
  ASSERT_GT(server.port(), 0);
  Person a(server, "meet-a");
  ASSERT_TRUE(a.SignIn());
  const std::string pidA = NewestPid(server, {});
  Person b(server, "meet-b");
  ASSERT_TRUE(b.SignIn());
  const std::string pidB = NewestPid(server, {pidA});
  ASSERT_FALSE(pidA.empty());
  ASSERT_FALSE(pidB.empty());
  const std::string nameA = NameOf(server, pidA), nameB = NameOf(server, pidB);

  // B plays a turn (a pass) on a board; A is handed that board and finishes a turn on it.
  Json shared = b.PlayBoard();
  ASSERT_TRUE(shared.is_object());
  const std::string boardId = shared.value("id", "");
  ASSERT_TRUE(b.Pass());
  ASSERT_TRUE(b.Tap(kScoreHome));
  ASSERT_TRUE(b.Wait(kPlay, "visible"));
  Json onShared = a.Reach(boardId, [&] { server.Admin("hand", {{"pid", pidA}, {"bid", boardId}}); });
  ASSERT_TRUE(onShared.is_object());
  ASSERT_EQ(onShared.value("id", ""), boardId);
  ASSERT_TRUE(a.Pass());
  ASSERT_TRUE(a.Wait(kScoreOpponentName, "text=" + nameB));

  // A opens B from the score screen and sends a friendship request, paid in gems.
  auto gems = [&] { return server.Admin("player", {{"pid", pidA}})["player"].value("gem", -1); };
  const int gemsBefore = gems();
  ASSERT_TRUE(a.OpenOpponent());
  ASSERT_TRUE(a.Wait(kOfferFriend, "visible"));
  ASSERT_TRUE(a.Wait(kOfferDuel, "visible"));
  a.Run("wait 0.6");
  a.Shot("social_request_popup.png");
  ASSERT_TRUE(a.Tap(std::string(kOfferFriend) + "/Purchase/ButtonPurchase"));
  ASSERT_TRUE(a.Confirm("Friendship request sent"));
  EXPECT_EQ(gems(), gemsBefore - 20) << "charged on the server";

  // B sees the banner (the badge counts what the server counted when the lobby started), and
  // accepts in Invitations.
  ASSERT_TRUE(b.Wait(kBannerTitle, "text=Received A Friendship Request"));
  b.Run("wait 1.2");
  b.Shot("social_banner.png");
  EXPECT_TRUE(b.Wait(kInvitesBadge, "hidden", 1)) << "a push leaves the counts alone";
  ASSERT_TRUE(b.Tap(kInvitesButton));
  ASSERT_TRUE(b.Wait(kInvites, "visible"));
  ASSERT_TRUE(b.Tap(kFriendsTab));
  ASSERT_TRUE(b.Wait(std::string(kInviteRow) + "/Card/textTitle", "text=" + nameA));
  b.Run("wait 1.2");
  b.Shot("social_invitations.png");
  ASSERT_TRUE(b.Tap(std::string(kInviteRow) + "/Card/buttonAccept"));
  ASSERT_TRUE(b.Wait(kInvitesBadge, "hidden"));
  ASSERT_TRUE(a.Wait(kBannerTitle, "text=New friend")) << "the inviter is told";

  // Both find each other in Friends.
  ASSERT_TRUE(b.Tap(kFriendsButton));
  ASSERT_TRUE(b.Wait(std::string(kFriendRow) + "/TextName", "text=" + nameA));
  ASSERT_TRUE(a.Tap(kScoreHome));
  ASSERT_TRUE(a.Tap(kFriendsButton));
  ASSERT_TRUE(a.Wait(std::string(kFriendRow) + "/TextName", "text=" + nameB));
  a.Run("wait 1.2");
  a.Shot("social_friends.png");

  // Messages both ways; B's unread badge clears when B opens the chat.
  ASSERT_TRUE(a.Tap(std::string(kFriendRow) + "/ButtonChat"));
  ASSERT_TRUE(a.Wait(kChat, "visible"));
  ASSERT_TRUE(Ok(a.Run(std::string("type ") + kChatInput + " \"Hello B, good game!\"")));
  ASSERT_TRUE(Ok(a.Run(std::string("endedit ") + kChatInput)));
  ASSERT_TRUE(a.Until([](const Json& s) { return s["social"]["chat"].value("rows", 0) == 1; }));
  ASSERT_TRUE(b.Wait(kMessageBadge, "visible"));
  ASSERT_TRUE(b.Wait(std::string(kFriendRow) + "/ButtonChat/Text", "text=1"));
  ASSERT_TRUE(b.Wait(std::string(kFriendRow) + "/TextLastMessage", "text=Hello B, good game!"));
  b.Shot("social_friends_unread.png");
  ASSERT_TRUE(b.Tap(std::string(kFriendRow) + "/ButtonChat"));
  ASSERT_TRUE(b.Wait(kMessageBadge, "hidden"));
  ASSERT_TRUE(b.Until([](const Json& s) { return s["social"]["chat"].value("rows", 0) == 1; }));
  ASSERT_TRUE(Ok(b.Run(std::string("type ") + kChatInput + " \"Thanks! Let us play again.\"")));
  ASSERT_TRUE(Ok(b.Run(std::string("endedit ") + kChatInput)));
  ASSERT_TRUE(a.Until([](const Json& s) { return s["social"]["chat"].value("rows", 0) == 2; })) << "live";
  EXPECT_TRUE(a.Until([](const Json& s) { return s["social"].value("countUnreadMessages", -1) == 0; }))
      << "read as it came";
  b.Run("wait 0.5");
  b.Shot("social_chat_b.png");
  a.Shot("social_chat_a.png");

  // A leaves the chat with text typed and finds it again.
  ASSERT_TRUE(Ok(a.Run(std::string("type ") + kChatInput + " \"See you\"")));
  ASSERT_TRUE(Ok(a.Run("key back")));  // ends the edit, keeping the text
  ASSERT_TRUE(Ok(a.Run("key back")));  // back to the friends list
  ASSERT_TRUE(a.Wait(kFriends, "visible"));
  ASSERT_TRUE(a.Tap(std::string(kFriendRow) + "/ButtonChat"));
  ASSERT_TRUE(a.Wait(kChat, "visible"));
  EXPECT_EQ(a.Text(std::string(kChatInput) + "/Text"), "See you");
  EXPECT_EQ(a.Social()["unsentMessages"].value(pidB, ""), "See you");

  // B meets A on that board again and sends a duel request, paid in gold; A accepts.
  ASSERT_TRUE(b.Tap(kMenuButton));
  Json again = b.Reach(boardId, [&] { server.Admin("hand", {{"pid", pidB}, {"bid", boardId}}); });
  ASSERT_TRUE(again.is_object());
  ASSERT_EQ(again.value("id", ""), boardId);
  ASSERT_TRUE(b.Pass());
  ASSERT_TRUE(b.Wait(kScoreOpponentName, "text=" + nameA));
  ASSERT_TRUE(b.OpenOpponent());
  ASSERT_TRUE(b.Wait(kOfferDuel, "visible"));
  EXPECT_TRUE(b.Wait(kOfferFriend, "hidden", 2)) << "already friends";
  ASSERT_TRUE(b.Tap(std::string(kOfferDuel) + "/Purchase/ButtonPurchase"));
  ASSERT_TRUE(b.Confirm("Duel invitation sent"));
  ASSERT_TRUE(a.Wait(kBannerTitle, "text=Received A Duel Request"));
  ASSERT_TRUE(a.Tap(kInvitesButton));
  ASSERT_TRUE(a.Wait(std::string(kInviteRow) + "/Card/textTitle", "text=" + nameB));
  ASSERT_TRUE(a.Tap(std::string(kInviteRow) + "/Card/buttonAccept"));
  ASSERT_TRUE(a.Wait(kInvitesBadge, "hidden"));

  // Both get the duel board: the inviter first (after the board already handed out), then,
  // after the inviter's turn, the guest.
  ASSERT_TRUE(b.Tap(kScoreNext));
  ASSERT_TRUE(b.Wait(kIntro, "hidden"));
  Json duel = b.PassUntilDuel();
  ASSERT_TRUE(duel.is_object()) << "the inviter's duel board";
  ASSERT_TRUE(b.Pass());
  ASSERT_TRUE(a.Tap(kMenuButton));
  ASSERT_TRUE(a.PlayBoard().is_object());
  Json guestBoard = a.PassUntilDuel();
  ASSERT_TRUE(guestBoard.is_object()) << "the guest's duel board";
  EXPECT_EQ(guestBoard.value("id", ""), duel.value("id", ""));
  b.Shot("social_duel_board.png");
}

TEST(SocialE2E, ANewPlayerTakesABotsDuelInvitationAndChatsWithTheBot) {
  DevServer server("--seed 32 --bots --bot-delay 300 --bot-invites 2");
  ASSERT_GT(server.port(), 0);
  Person p(server, "bot-friend");
  ASSERT_TRUE(p.SignIn());

  // A bot's duel invitation slides in as a banner and waits in Invitations.
  ASSERT_TRUE(p.Wait(kBannerTitle, "text=Received A Duel Request", 30));
  p.Run("wait 1.2");
  p.Shot("social_bot_banner.png");
  Json banner = p.Run(std::string("tree ") + kBanner);
  ASSERT_TRUE(Ok(banner));
  EXPECT_GE(banner["tree"]["rect"][1].get<double>(), 0) << "inside the screen";
  ASSERT_TRUE(p.Tap(kInvitesButton));
  ASSERT_TRUE(p.Wait(std::string(kInviteRow) + "/Card/buttonAccept", "visible"));
  p.Run("wait 1.2");
  p.Shot("social_invitations_duels.png");
  ASSERT_TRUE(p.Tap(std::string(kInviteRow) + "/Card/buttonAccept"));

  // The bot says the duel is on; the player answers in the chat and the bot replies.
  ASSERT_TRUE(p.Wait(kMessageBadge, "visible"));
  ASSERT_TRUE(p.Tap(kFriendsButton));
  ASSERT_TRUE(p.Tap(std::string(kFriendRow) + "/ButtonChat"));
  ASSERT_TRUE(p.Wait(kChat, "visible"));
  ASSERT_TRUE(p.Until([](const Json& s) { return s["social"]["chat"].value("rows", 0) == 1; }));
  ASSERT_TRUE(Ok(p.Run(std::string("type ") + kChatInput + " \"Good luck!\"")));
  ASSERT_TRUE(Ok(p.Run(std::string("endedit ") + kChatInput)));
  ASSERT_TRUE(p.Until([](const Json& s) { return s["social"]["chat"].value("rows", 0) == 3; }))
      << "the bot answered";
  p.Run("wait 0.5");
  p.Shot("social_bot_chat.png");

  // The bot made its first move: after the board held, the duel board is the player's.
  ASSERT_TRUE(p.Tap(kMenuButton));
  ASSERT_TRUE(p.PlayBoard().is_object());
  Json duel = p.PassUntilDuel();
  ASSERT_TRUE(duel.is_object());
  EXPECT_GT(duel.value("raund", 0), 1) << "the bot moved first";
}

// What a new player meets when others reach out: a pushed request adds its row and leaves the
// server's counts alone; blocking its sender from the requests screen takes the row, the header
// and the badges away at once, and a back press right after the confirmation's Okay is not lost
// in its fade. Showing the friends list asks nothing of the server, and a hot player who joined
// while that list was shown is in the lobby's row when the player comes back.
TEST(SocialE2E, ANewPlayersScreensFollowPushesABlockAndTheBackKey) {
  DevServer server("--seed 33");
  ASSERT_GT(server.port(), 0);
  Person p(server, "new-player");
  ASSERT_TRUE(p.SignIn());
  const std::string me = p.State()["player"].value("pid", "");
  ASSERT_FALSE(me.empty());
  auto made = [&](const std::string& pn) {
    return server.Admin("guest", {{"pn", pn}})["player"].value("pid", "");
  };
  const std::string ada = made("Ada"), bora = made("Bora");
  server.Admin("invite", {{"inviter", ada}, {"guest", me}, {"kind", "friend"}, {"lang", "en"}});
  server.Admin("invite", {{"inviter", bora}, {"guest", me}, {"kind", "duel"}, {"lang", "en"}});
  ASSERT_TRUE(p.Until([](const Json& s) {
    return s["social"].value("friendRequests", 0) == 1 && s["social"].value("duelRequests", 0) == 1;
  }));
  Json social = p.Social();
  EXPECT_EQ(social.value("countFriendshipInviteRequests", -1), 0) << "the counts are the server's";
  EXPECT_EQ(social.value("countDuelInviteRequests", -1), 0);

  ASSERT_TRUE(p.Tap(kInvitesButton));
  ASSERT_TRUE(p.Tap(kFriendsTab));
  ASSERT_TRUE(p.Wait(std::string(kInviteRow) + "/Card/textTitle", "text=Ada"));
  EXPECT_EQ(p.Text(std::string(kInvites) + "/Card/textInviteCount"), "1 Friend Requests");
  p.Run("wait 1.2");
  p.Shot("play_invites_before_block.png");

  // Ada's profile from her row; blocked from there.
  ASSERT_TRUE(p.Tap(std::string(kInviteRow) + "/Card/NameHit"));
  ASSERT_TRUE(p.Wait("OpponentProfilePopup/Panel", "visible"));
  ASSERT_TRUE(p.Tap("OpponentProfilePopup/Panel/Card/ButtonBlock"));
  ASSERT_TRUE(p.Tap("ReportBlockPopup/Panel/Card/ButtonBlockReport"));
  ASSERT_TRUE(p.Wait(kConfirm, "visible"));
  p.Run("wait 0.6");
  ASSERT_TRUE(Ok(p.Run(std::string("tap ") + kConfirmOk)));
  ASSERT_TRUE(Ok(p.Run("key back"))) << "at once, while the confirmation fades out";
  ASSERT_TRUE(p.Wait("OpponentProfilePopup/Panel", "hidden", 5)) << "the press closed the profile under it";
  EXPECT_TRUE(Ok(p.Run(std::string("tree ") + kInvites))) << "and left the requests screen shown";
  EXPECT_EQ(p.Text(std::string(kInvites) + "/Card/textInviteCount"), "0 Friend Requests");
  EXPECT_EQ(p.Social()["invites"].value("rows", -1), 0);
  EXPECT_TRUE(Ok(p.Run(std::string("waitfor ") + kInvites + "/Card/textNoRequests visible 5")));
  p.Run("wait 1.2");
  p.Shot("play_invites_after_block.png");

  // The friends list: showing it sends nothing. A hot player joins meanwhile.
  const Json before = server.AdminGet("requests?pid=" + me)["counts"];
  ASSERT_TRUE(p.Tap(kFriendsButton));
  ASSERT_TRUE(p.Wait(kFriends, "visible"));
  const int hotBefore = p.State()["lobbyLists"].value("hotRowsShown", 0);
  server.Admin("hot", {{"pid", bora}, {"seconds", 600}});
  ASSERT_TRUE(p.Until([&](const Json& s) { return s["lobbyLists"].value("hotPlayers", 0) > hotBefore; }));
  p.Run("wait 1");
  EXPECT_EQ(server.AdminGet("requests?pid=" + me)["counts"], before) << "no request on showing the list";
  ASSERT_TRUE(Ok(p.Run("key back")));
  ASSERT_TRUE(p.Wait(kPlay, "visible"));
  ASSERT_TRUE(p.Until([&](const Json& s) {
    return s["lobbyLists"].value("hotRowsShown", 0) == s["lobbyLists"].value("hotPlayers", -1);
  })) << "the lobby's row drawn from the global state";
  EXPECT_EQ(p.State()["lobbyLists"].value("hotRowsShown", 0), hotBefore + 1);
  p.Run("wait 1.2");
  p.Shot("play_lobby_hot_player_joined.png");
}

}  // namespace
}  // namespace lv::test
