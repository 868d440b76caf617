// Every screen and popup at the phone and tablet sizes players have, in both languages, with
// long names and texts from the dev server: the real client, headless, sized with
// --window-size, driven through the automation door. On each screen every text on display must
// lie inside its rect at the size it is drawn (the tree's `fits`); a screenshot of each is kept
// in the build folder (artefacts/screens/<size>_<language>/, numbered in the order visited).
//
// Visited: sign-in, the welcome present, lobby (hot row), settings, language, own profile, the
// hot players (the row and its join offer bought for gems, then the row with the player's own
// entry and countdown), a hot bot's profile and its photo viewer, a duel request the server
// refuses (the player is short of gold there), the rewarded video and its message, waiting boards,
// requests (duels, friends), a requester's profile, the block question, friends, chat, letter
// upgrades, shop, the quit question, turn intro, board, letter change, definitions, the pass
// question, score (with the best play), the score's opponent offers, the refill popup and the
// question before leaving the board.
//
// Each size and language is its own test case, so that ctest runs them side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/E2EClient.h"
#include "e2e/E2ESteps.h"

namespace lv::test {
namespace {

constexpr const char* kGuest = "Panel/ButtonGuest";
constexpr const char* kGear = "Panel/Screens/PanelMainMenu/Panel/PanelProfile/ButtonOptions";
constexpr const char* kFlag = "Panel/Screens/PanelMainMenu/Panel/PanelProfile/ButtonFlag";
constexpr const char* kSettings = "PanelHandlerSettings/Panel";
constexpr const char* kLanguage = "PanelHandlerLanguageSelect/Panel";
constexpr const char* kWaitingButton = "Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonWaitingBoards";
constexpr const char* kWaiting = "Panel/PanelWaitingBoards";
constexpr const char* kInvitesButton = "Panel/PanelBottom/ButtonInvites";
constexpr const char* kLettersButton = "Panel/PanelBottom/ButtonLetters";
constexpr const char* kFriendsButton = "Panel/PanelBottom/ButtonFriends";
constexpr const char* kShopButton = "Panel/PanelBottom/ButtonShop";
constexpr const char* kMenuButton = "Panel/PanelBottom/ButtonMenu";
constexpr const char* kInvites = "Panel/Screens/PanelHandlerInvites/Panel";
constexpr const char* kFriendsTab = "Panel/Screens/PanelHandlerInvites/Panel/ButtonFriends";
constexpr const char* kLetters = "Panel/Screens/PanelHandlerLetters/Panel";
constexpr const char* kShop = "Panel/Screens/PanelHandlerShop/Panel";
constexpr const char* kBoard = "PanelBoard";
constexpr const char* kAsk = "PanelHandlerYesNoPopup/Panel";
constexpr const char* kScoreOpponent = "ScoreScreen/Panel/Card/PanelProfile2/imageOpponent";
constexpr const char* kScoreNext = "ScoreScreen/Panel/Card/ButtonNext";
constexpr const char* kUserPopup = "PanelHandlerUserBasedPopup/Panel";
constexpr const char* kOpponent = "OpponentProfilePopup/Panel";
constexpr const char* kOwn = "PlayerProfilePopup/Panel";
constexpr const char* kReportBlock = "ReportBlockPopup/Panel";
constexpr const char* kOwnProfileButton = "Panel/Screens/PanelMainMenu/Panel/PanelButtons/ButtonSettings";
constexpr const char* kHotRows = "Panel/Screens/PanelMainMenu/Panel/PanelHotPlayers/Row/Content";
constexpr const char* kPresent = "OpenPresentPopup/Panel";
constexpr const char* kReward = "Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonRewardVideo";
constexpr const char* kVideo = "DontDestroyOnLoad/RewardedVideo";
constexpr const char* kVideoCountdown = "DontDestroyOnLoad/RewardedVideo/Countdown/Text";
constexpr const char* kVideoClose = "DontDestroyOnLoad/RewardedVideo/ButtonClose";
constexpr const char* kConfirm = "PopupConfirm/Panel";
constexpr const char* kConfirmOk = "PopupConfirm/Panel/Window/ButtonOk";
constexpr const char* kChangeLetter = "ChangeLetterPopup/Panel";
constexpr const char* kRecycle = "PanelBoard/PanelBottom/ButtonRecycle";
constexpr const char* kDefinitions = "DefinitionPopup/Panel";
constexpr const char* kRefill = "FillEnergyPopup/Panel";
constexpr const char* kJoinHot =
    "Panel/Screens/PanelMainMenu/Panel/PanelHotPlayers/Join/ButtonJoinHotPlayers";
constexpr const char* kSinglePurchase = "SinglePurchasePopup/Panel";
constexpr const char* kSinglePurchaseBuy = "SinglePurchasePopup/Panel/Card/Purchase/ButtonPurchase";

struct Screen {
  int width, height;
  const char* lang;
};

std::string SizeName(const Screen& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }
void PrintTo(const Screen& s, std::ostream* os) { *os << SizeName(s) << " " << s.lang; }

// The people the player meets, with the longest names and profile texts the server takes.
struct People {
  std::string nameA, nameB, bio, message;
};
People LongTexts(const std::string& lang) {
  if (lang == "tr")
    return {"Ayşegül Çağlayangil Öztürkoğulları Şen", "İsmail Hakkı Büyükçekmeceli Gümüşsuyu",
            "Her akşam işten sonra oynuyorum; uzun kelimeleri, zor tahtaları ve her yerden dost rakipleri "
            "seviyorum. Bana düello gönder!",
            "Dün akşamki oyun çok güzeldi, özellikle son hamlen beni şaşırttı; bu akşam bir rövanş daha "
            "yapalım mı, saat dokuzda müsait misin?"};
  return {"Alexandrina Featherstonehaugh Wolfington", "Wolfgang Maximilian Oppenheimer-Smythe",
          "I play every evening after work and love long words, hard boards and friendly rivals from all "
          "over the world; send me a duel!",
          "That was a wonderful game last night, your last move really surprised me; shall we have a "
          "rematch tonight at nine, if you are free?"};
}

fs::path ShotFolder(const Screen& s) {
  fs::path dir = fs::path(LETTROVEX_BINARY_DIR) / "artefacts" / "screens" / (SizeName(s) + "_" + s.lang);
  fs::create_directories(dir);
  return dir;
}

// Every text element of a tree that is on display and does not fit.
void Overflowing(const Json& node, std::vector<std::string>* out) {
  if (node.contains("fits") && node.value("shown", false) && !node.value("fits", true)) {
    const Json& r = node["rect"];
    out->push_back(node.value("path", "") + " \"" + node.value("text", "") + "\" in " + r.dump());
  }
  if (node.contains("children"))
    for (const Json& c : node["children"]) Overflowing(c, out);
}

// Whether two rects of the tree ([x, y, w, h] in pixels) share any pixel.
bool Overlap(const Json& a, const Json& b) {
  if (!a.is_array() || !b.is_array() || a.size() != 4 || b.size() != 4) return false;
  const int ax = a[0], ay = a[1], aw = a[2], ah = a[3], bx = b[0], by = b[1], bw = b[2], bh = b[3];
  return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

// The client at one screen size and language, looking at each screen it reaches.
class Viewer {
 public:
  explicit Viewer(const DevServer& server, const Screen& screen)
      : screen_(screen),
        home_(MakeTempDir(std::string("screens-") + SizeName(screen) + screen.lang)),
        client_(server, home_, {{"LC_ALL", std::string(screen.lang) == "tr" ? "tr_TR.UTF-8" : "en_US.UTF-8"}},
                {"--window-size", SizeName(screen)}),
        shots_(ShotFolder(screen)) {
    // Only this run's screenshots in the folder.
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(shots_, ec)) fs::remove(f.path(), ec);
  }
  ~Viewer() {
    client_.Run("quit", 5);
    client_.WaitForExit(10);
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(home_, ec);
  }

  Json Run(const std::string& command, double timeout = 30) { return client_.Run(command, timeout); }
  bool Wait(const std::string& path, const std::string& what = "visible", double seconds = 20) {
    return Ok(client_.Run("waitfor " + path + " " + what + " " + std::to_string(seconds), seconds + 10));
  }
  // Taps a control once it takes touches: shown, not under a fade, not covered.
  bool Tap(const std::string& path, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Json t = client_.Run("tree " + path);
      const bool ready = Ok(t) && t["tree"].value("active", false) && t["tree"].value("interactable", true);
      if (ready && Ok(client_.Run("tap " + path))) return true;
      client_.Run("wait 0.1");
    }
    return false;
  }
  Json Tree(const std::string& path) {
    Json t = client_.Run("tree " + path);
    return Ok(t) ? t["tree"] : Json::object();
  }
  Json State() {
    Json s = client_.Run("state");
    return Ok(s) && s["state"].is_object() ? s["state"] : Json::object();
  }
  bool Until(const std::function<bool(const Json&)>& holds, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (holds(State())) return true;
      client_.Run("wait 0.1");
    }
    return false;
  }

  // The screen on display, once its fades are over: every text shown fits; its screenshot.
  void Look(const std::string& name) {
    client_.Run("wait 0.8");
    std::vector<std::string> bad;
    for (const char* root : {"", "DontDestroyOnLoad"}) {
      Json t = client_.Run(std::string("tree ") + root);
      if (Ok(t)) Overflowing(t["tree"], &bad);
    }
    const std::string shot = std::to_string(++shown_) + "_" + name + ".png";
    client_.Run("screenshot " + (shots_ / shot).string());
    for (const std::string& b : bad)
      ADD_FAILURE() << SizeName(screen_) << " " << screen_.lang << ", " << name
                    << ": runs out of its rect: " << b << " (" << (shots_ / shot).string() << ")";
    looked_.push_back(name);
  }
  // Records a screen that could not be reached.
  void Missed(const std::string& name) {
    ADD_FAILURE() << SizeName(screen_) << " " << screen_.lang << ": " << name << " was not reached";
  }
  const std::vector<std::string>& looked() const { return looked_; }

 private:
  Screen screen_;
  fs::path home_;
  Client client_;
  fs::path shots_;
  int shown_ = 0;
  std::vector<std::string> looked_;
};

class AllScreens : public ::testing::TestWithParam<Screen> {};

TEST_P(AllScreens, EveryTextOnEveryScreenLiesInsideItsRect) {
  const Screen screen = GetParam();
  const std::string lang = screen.lang;
  const People people = LongTexts(lang);
  DevServer server("--seed 7 --bots --bot-invites 0 --welcome-present");
  ASSERT_GT(server.port(), 0);
  Viewer v(server, screen);

  ASSERT_TRUE(v.Wait(kGuest, "visible", 30));
  v.Look("login");
  // The screen has the size asked for on the command line: the screenshot's (PNG header).
  {
    const std::string png = ReadFile(ShotFolder(screen) / "1_login.png");
    ASSERT_GE(png.size(), 24u);
    auto be32 = [&](size_t at) {
      return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
             (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), screen.width);
    EXPECT_EQ(be32(20), screen.height);
  }

  ASSERT_TRUE(v.Tap(kGuest));
  ASSERT_TRUE(v.Wait(kPlay, "visible", 30));
  std::string pid;
  ASSERT_TRUE(v.Until(
      [&](const Json& s) {
        pid = s["player"].is_object() ? s["player"].value("pid", "") : "";
        return !pid.empty() && s.contains("words") && !s["words"].value("loading", true);
      },
      60));
  ASSERT_TRUE(v.Wait("PopupLoading/Panel", "hidden", 30));
  // The welcome present shows at once.
  if (v.Wait(kPresent, "visible", 15)) {
    v.Look("present");
    v.Run("key back");
    v.Wait(kPresent, "hidden");
  } else {
    v.Missed("present");
  }

  // Two players with long names and profile texts: one hot, one asking for a duel, the other
  // for friendship.
  const Json a = server.Admin("guest", {{"pn", people.nameA}, {"lang", lang}, {"bio", people.bio}});
  const Json b = server.Admin("guest", {{"pn", people.nameB}, {"lang", lang}, {"bio", people.bio}});
  ASSERT_TRUE(a.is_object() && a.contains("player")) << a.dump();
  ASSERT_TRUE(b.is_object() && b.contains("player")) << b.dump();
  const std::string pidA = a["player"].value("pid", ""), pidB = b["player"].value("pid", "");
  server.Admin("hot", {{"pid", pidA}, {"seconds", 3600}});
  server.Admin("invite", {{"inviter", pidA}, {"guest", pid}, {"kind", "duel"}, {"lang", lang}});
  server.Admin("invite", {{"inviter", pidB}, {"guest", pid}, {"kind", "friend"}, {"lang", lang}});
  v.Run("wait 1");
  v.Look("lobby");
  EXPECT_FALSE(Overlap(v.Tree(kGear)["rect"], v.Tree(kFlag)["rect"]))
      << "the settings gear lies over the flag";
  // The bottom bar's captions read alike: the long one takes two lines instead of shrinking.
  {
    const Json menu = v.Tree(std::string(kMenuButton) + "/Text");
    const Json letters = v.Tree(std::string(kLettersButton) + "/Text");
    EXPECT_GT(menu.value("pixelSize", 0), 0);
    EXPECT_GE(letters.value("pixelSize", 0) * 10, menu.value("pixelSize", 0) * 9)
        << "\"" << letters.value("text", "") << "\" drawn at " << letters.value("pixelSize", 0)
        << " px beside " << menu.value("pixelSize", 0) << " px";
  }

  if (v.Tap(kGear) && v.Wait(kSettings)) {
    v.Look("settings");
    v.Run("key back");
    v.Wait(kSettings, "hidden");
  } else {
    v.Missed("settings");
  }
  if (v.Tap(kFlag) && v.Wait(kLanguage)) {
    v.Look("language");
    v.Run("key back");
    v.Wait(kLanguage, "hidden");
  } else {
    v.Missed("language");
  }
  if (v.Tap(kOwnProfileButton) && v.Wait(kOwn)) {
    v.Run("wait 0.5");
    v.Look("own_profile");
    v.Run("key back");
    v.Wait(kOwn, "hidden");
  } else {
    v.Missed("own_profile");
  }
  // The hot players as a player reaches them in the lobby: the join offer (the player has the
  // gems), then the row with the player's own entry and the countdown in place of the offer.
  if (v.Tap(kJoinHot) && v.Wait(kSinglePurchase) && v.Wait(kSinglePurchaseBuy)) {
    v.Look("hot_join");
    if (v.Tap(kSinglePurchaseBuy) && v.Wait(kJoinHot, "hidden", 10) && v.Wait(kSinglePurchase, "hidden")) {
      v.Run("wait 1");
      v.Look("hot_players");
    } else {
      v.Missed("hot_players");
    }
  } else {
    v.Missed("hot_join");
  }
  // A hot bot's profile, with its photos in the viewer.
  {
    bool profile = false, viewer = false, refused = false;
    const Json hot = v.Tree(kHotRows);
    std::vector<std::string> rows;
    if (hot.contains("children"))
      for (const Json& r : hot["children"]) rows.push_back(r.value("path", ""));
    for (size_t i = 0; i < rows.size() && i < 3 && !viewer; ++i) {
      if (!v.Tap(rows[i], 5) || !v.Wait(kOpponent, "visible", 10)) continue;
      v.Until(
          [](const Json& s) {
            return s.contains("profile") && s["profile"].contains("opponent") &&
                   s["profile"]["opponent"].value("social", false);
          },
          10);
      v.Run("wait 0.5");
      if (!profile) v.Look("opponent_profile");
      profile = true;
      const Json photos = v.Tree(std::string(kOpponent) + "/Card/Photos/Content");
      if (photos.contains("children") && !photos["children"].empty() &&
          v.Tap(photos["children"][0].value("path", ""), 5) &&
          v.Wait(std::string(kOpponent) + "/PanelZoomedPhotos", "visible", 10)) {
        v.Run("wait 1");
        v.Look("photo_viewer");
        viewer = true;
        v.Run("key back");
        v.Wait(std::string(kOpponent) + "/PanelZoomedPhotos", "hidden");
      }
      // A paid request the server refuses: it holds no gold for the player, who still sees some.
      if (!refused) {
        server.Admin("player", {{"pid", pid}, {"gold", 0}});
        if (v.Tap(std::string(kOpponent) + "/Card/RequestDuel/Duel/ButtonPurchase") && v.Wait(kConfirm)) {
          v.Look("message_refusal");
          EXPECT_EQ(v.Tree(kConfirmBody).value("text", ""),
                    lang == "tr" ? "Yetersiz altın." : "Insufficient gold.");
          refused = true;
          v.Tap(kConfirmOk);
          v.Wait(kConfirm, "hidden");
        }
        server.Admin("player", {{"pid", pid}, {"gold", 500}});
        v.Run("wait 0.8");
      }
      // The back key closes the profile unless it closed itself (a back key in the lobby would
      // ask whether to quit).
      if (v.Wait(kOpponent, "visible", 0.5)) {
        v.Run("key back");
        v.Wait(kOpponent, "hidden");
      }
    }
    if (!profile) v.Missed("opponent_profile");
    if (!refused) v.Missed("message_refusal");
    if (!viewer) v.Missed("photo_viewer");
  }
  if (v.Tap(kReward, 30) && v.Wait(kVideo)) {
    v.Wait(kVideoCountdown, "text=5", 20);
    v.Run("wait 1");
    v.Look("video");
    v.Wait(std::string(kVideoCountdown), "hidden", 15);
    v.Tap(kVideoClose);
    if (v.Wait(kConfirm, "visible", 10)) {
      v.Look("message_video_reward");
      v.Tap(kConfirmOk);
      v.Wait(kConfirm, "hidden");
    } else {
      v.Missed("message_video_reward");
    }
  } else {
    v.Missed("video");
  }

  if (v.Tap(kWaitingButton) && v.Wait(kWaiting)) {
    v.Look("waiting_boards");
    // Its rows are whole, and its veil lies over the bars too.
    const Json list = v.Tree(std::string(kWaiting) + "/List");
    const int top = list["rect"][1], bottom = top + list["rect"][3].get<int>();
    int rows = 0;
    const Json content = v.Tree(std::string(kWaiting) + "/List/Content");
    for (const Json& row : content["children"]) {
      const Json& r = row["rect"];
      if (!row.value("active", false) || !Overlap(r, list["rect"])) continue;
      ++rows;
      EXPECT_GE(r[1].get<int>(), top - 1) << row.value("path", "");
      EXPECT_LE(r[1].get<int>() + r[3].get<int>(), bottom + 1)
          << row.value("path", "") << " is cut by the panel";
    }
    EXPECT_GE(rows, 1);
    EXPECT_FALSE(Ok(v.Run(std::string("tap ") + kMenuButton))) << "the bottom bar is not under the veil";
    v.Run("key back");
    v.Wait(kWaiting, "hidden");
  } else {
    v.Missed("waiting_boards");
  }

  // Requests, both tabs; the friendship is accepted, and the friend writes a long message.
  if (v.Tap(kInvitesButton) && v.Wait(kInvites) && v.Wait(kInviteRow)) {
    v.Look("requests_duels");
    // The requester's profile (long name and profile text) and the block question.
    if (v.Tap(std::string(kInviteRow) + "/Card/opponentImage") && v.Wait(kOpponent)) {
      v.Run("wait 0.8");
      v.Look("opponent_profile_long_texts");
      if (v.Tap(std::string(kOpponent) + "/Card/ButtonBlock") && v.Wait(kReportBlock)) {
        v.Look("report_block");
        v.Run("key back");
        v.Wait(kReportBlock, "hidden");
      } else {
        v.Missed("report_block");
      }
      v.Run("key back");
      v.Wait(kOpponent, "hidden");
    } else {
      v.Missed("opponent_profile_long_texts");
    }
    if (v.Tap(kFriendsTab) && v.Wait(std::string(kInviteRow) + "/Card/buttonAccept")) {
      v.Look("requests_friends");
      v.Tap(std::string(kInviteRow) + "/Card/buttonAccept");
    } else {
      v.Missed("requests_friends");
    }
  } else {
    v.Missed("requests_duels");
  }
  v.Run("wait 1");
  server.Admin("message", {{"from", pidB}, {"to", pid}, {"content", people.message}});
  if (v.Tap(kFriendsButton) && v.Wait(kFriends) && v.Wait(kFriendRow)) {
    v.Run("wait 0.5");
    v.Look("friends");
    if (v.Tap(std::string(kFriendRow) + "/ButtonChat") && v.Wait(kChat)) {
      v.Run("wait 0.5");
      v.Look("chat");
    } else {
      v.Missed("chat");
    }
  } else {
    v.Missed("friends");
  }
  if (v.Tap(kLettersButton) && v.Wait(kLetters))
    v.Look("letter_upgrades");
  else
    v.Missed("letter_upgrades");
  if (v.Tap(kShopButton) && v.Wait(kShop))
    v.Look("shop");
  else
    v.Missed("shop");
  ASSERT_TRUE(v.Tap(kMenuButton) && v.Wait(kLobby));
  v.Run("wait 1");
  // The back key in the lobby asks whether to quit; the back key again answers no.
  v.Run("key back");
  if (v.Wait(kAsk, "visible", 5)) {
    v.Look("question_quit");
    v.Run("key back");
    v.Wait(kAsk, "hidden");
  } else {
    v.Missed("question_quit");
  }

  // A turn: its intro, the board, the question before a pass, the score screen.
  ASSERT_TRUE(v.Tap(kPlay));
  ASSERT_TRUE(v.Wait(kBoard));
  if (v.Wait(kIntro, "visible", 10)) {
    v.Run("wait 0.3");
    v.Look("turn_intro");
  } else {
    v.Missed("turn_intro");
  }
  ASSERT_TRUE(v.Wait(kIntro, "hidden"));
  v.Look("board");
  const Json board = v.State()["board"];
  if (board.contains("rack") && !board["rack"].empty() &&
      Ok(v.Run("drag " + board["rack"][3].value("path", "") + " " + kRecycle)) && v.Wait(kChangeLetter)) {
    v.Look("letter_change");
    v.Run("key back");
    v.Wait(kChangeLetter, "hidden");
  } else {
    v.Missed("letter_change");
  }
  // A letter of the word on the board: its definitions.
  {
    bool shown = false;
    const Json letters = board.value("letters", Json::array());
    for (size_t col = 0; col < letters.size() && !shown; ++col)
      for (size_t row = 0; row < letters[col].size() && !shown; ++row) {
        if (!letters[col][row].is_string() || letters[col][row].get<std::string>().empty()) continue;
        const std::string cell =
            "PanelBoard/BoardGridBase/BoardGrid/BT_" + std::to_string(col) + "_" + std::to_string(row);
        if (v.Tap(cell, 3) && v.Wait(kDefinitions, "visible", 5)) {
          v.Run("wait 1.5");
          v.Look("definitions");
          shown = true;
          v.Run("key back");
          v.Wait(kDefinitions, "hidden");
        }
        break;  // one try per column is enough
      }
    if (!shown) v.Missed("definitions");
  }
  if (v.Tap(kSend) && v.Wait(kAsk)) {
    v.Look("question_pass");
    if (v.Tap(kAskYes) && v.Wait(kScore)) {
      v.Run("wait 5");  // the score screen's whole timeline
      v.Look("score");
      if (v.Tap(kScoreOpponent) && v.Wait(kUserPopup)) {
        v.Look("score_opponent_offers");
        v.Run("key back");
        v.Wait(kUserPopup, "hidden");
      } else {
        v.Missed("score_opponent_offers");
      }
      // Out of energy: the refill popup on the next pass.
      server.Admin("player", {{"pid", pid}, {"energy", 0}});
      if (v.Tap(kScoreNext) && v.Wait(kBoard) && v.Wait(kIntro, "hidden") && v.Tap(kSend) && v.Tap(kAskYes) &&
          v.Wait(kRefill)) {
        v.Look("refill");
        v.Run("key back");
        v.Wait(kRefill, "hidden");
        // The back key on the board asks whether to leave it.
        v.Run("wait 0.5");
        v.Run("key back");
        if (v.Wait(kAsk, "visible", 5)) {
          v.Look("question_leave_board");
          v.Run("key back");
        } else {
          v.Missed("question_leave_board");
        }
      } else {
        v.Missed("refill");
      }
    } else {
      v.Missed("score");
    }
  } else {
    v.Missed("question_pass");
  }
  std::string seen;
  for (const std::string& s : v.looked()) seen += s + " ";
  RecordProperty("screens", seen);
}

// Phones from small to large, a phone sideways-wide tablet and a tablet in both orientations.
const Screen kScreens[] = {
    {480, 640, "en"},   {480, 640, "tr"},   {720, 1280, "en"},  {720, 1280, "tr"},  {1080, 1920, "en"},
    {1080, 1920, "tr"}, {1080, 2400, "en"}, {1080, 2400, "tr"}, {1440, 3200, "en"}, {1440, 3200, "tr"},
    {1536, 2048, "en"}, {1536, 2048, "tr"}, {2048, 1536, "en"}, {2048, 1536, "tr"},
};

INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, AllScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return "s" + SizeName(info.param) + "_" + info.param.lang;
                         });

}  // namespace
}  // namespace lv::test
