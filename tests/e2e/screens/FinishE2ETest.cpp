// The finish a player notices, seen in the running client at the phone's usual size and at its
// density (540 x 960 and 1080 x 1920): empty lists and screens that say so, the "About me" field
// that scrolls with the caret, a guest friend's profile (empty strips, a long profile text that
// scrolls, one request button in the middle, its large picture in a thin rim), the block
// question's round photo, letter values inside the tiles, the score card, and the price button
// the player cannot pay. A duel banner at 480 x 640 leaves the score card's title clear.
// Screenshots: build/artefacts/finish/<size>/.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/E2EClient.h"
#include "e2e/E2ESteps.h"

namespace lv::test {
namespace {

constexpr const char* kOwn = "PlayerProfilePopup/Panel/Card";
constexpr const char* kOpponent = "OpponentProfilePopup/Panel/Card";
constexpr const char* kChangePrice = "ChangeLetterPopup/Panel/Card/Purchase/ButtonPurchase";
constexpr const char* kRefillPrice = "FillEnergyPopup/Panel/Card/ContainerButtonGem/ButtonPurchase";

struct Box {
  double x = 0, y = 0, w = 0, h = 0;  // screen pixels, y down
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
  bool inside(const Box& o, double slack = 1) const {
    return x >= o.x - slack && y >= o.y - slack && x + w <= o.x + o.w + slack && y + h <= o.y + o.h + slack;
  }
  bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "[" << b.x << "," << b.y << " " << b.w << "x" << b.h << "]";
}

class Player {
 public:
  Player(const DevServer& server, const std::string& size)
      : server_(server),
        size_(size),
        home_(MakeTempDir("finish-" + size)),
        client_(server, home_, {{"LC_ALL", "en_US.UTF-8"}, {"LETTROVEX_WINDOW_SIZE", size}}) {}
  ~Player() {
    client_.Run("quit", 5);
    client_.WaitForExit(10);
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(home_, ec);
  }
  Client& c() { return client_; }
  const std::string& pid() const { return pid_; }

  bool Tap(const std::string& path, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Json t = client_.Run("tree " + path);
      const bool ready = Ok(t) && t["tree"].value("active", false) && t["tree"].value("interactable", true);
      if (ready && Ok(client_.Run("tap " + path))) return true;
      client_.Run("wait 0.1");
    }
    ADD_FAILURE() << "could not tap " << path;
    return false;
  }
  bool WaitFor(const std::string& what, double seconds = 20) {
    return Ok(client_.Run("waitfor " + what + " " + std::to_string(seconds), seconds + 10));
  }
  bool Shown(const std::string& path) {
    Json t = client_.Run("tree " + path);
    return Ok(t) && t["tree"].value("active", false);
  }
  Box RectOf(const std::string& path) {
    Json t = client_.Run("tree " + path);
    if (!Ok(t) || !t["tree"]["rect"].is_array()) {
      ADD_FAILURE() << "no element " << path;
      return {};
    }
    const Json& r = t["tree"]["rect"];
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
  }
  // The screen after its fades, kept as build/artefacts/finish/<size>/<name>.png.
  fs::path Shot(const std::string& name) {
    client_.Run("wait 0.6");
    fs::path dir = fs::path(LETTROVEX_BINARY_DIR) / "artefacts" / "finish" / size_;
    fs::create_directories(dir);
    EXPECT_TRUE(Ok(client_.Run("screenshot " + (dir / (name + ".png")).string()))) << name;
    return dir / (name + ".png");
  }

  bool SignIn() {
    EXPECT_TRUE(WaitFor("Panel/ButtonGuest visible", 30) && Tap("Panel/ButtonGuest"));
    EXPECT_TRUE(WaitFor(std::string(kPlay) + " visible", 30));
    EXPECT_TRUE(WaitFor("PopupLoading/Panel hidden", 90));
    const Json clients = server_.AdminGet("clients");
    for (const Json& c : clients["clients"])
      if (c["pid"].is_string()) pid_ = c["pid"].get<std::string>();
    EXPECT_FALSE(pid_.empty()) << clients.dump();
    return !pid_.empty() && !::testing::Test::HasFailure();
  }
  bool OpenBoard() {
    return Tap(kPlay) && WaitFor("PanelBoard visible") && WaitFor(std::string(kIntro) + " hidden");
  }
  bool Pass() { return Tap(kSend) && Tap(kAskYes) && WaitFor(std::string(kScore) + " visible"); }

 private:
  const DevServer& server_;
  std::string size_;
  fs::path home_;
  Client client_;
  std::string pid_;
};

std::string In(const char* base, const std::string& rest) { return std::string(base) + "/" + rest; }

// The colour of a screenshot's pixel (black when the file does not read).
SDL_Color PixelOf(const fs::path& png, double x, double y) {
  SDL_Color c{0, 0, 0, 255};
  SDL_Surface* read = IMG_Load(png.c_str());
  SDL_Surface* s = read ? SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
  const int px = static_cast<int>(x), py = static_cast<int>(y);
  if (s && px >= 0 && py >= 0 && px < s->w && py < s->h) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + py * s->pitch + px * 4;
    c = {p[0], p[1], p[2], p[3]};
  }
  SDL_FreeSurface(s);
  SDL_FreeSurface(read);
  return c;
}

class FinishE2E : public ::testing::TestWithParam<const char*> {
 protected:
  DevServer server{"--seed 11"};
};

TEST_P(FinishE2E, SocialScreensProfilesTilesScoreAndPrices) {
  ASSERT_GT(server.port(), 0);
  Player p(server, GetParam());
  ASSERT_TRUE(p.SignIn());

  // A new player's friends list says it is empty.
  ASSERT_TRUE(p.Tap("Panel/PanelBottom/ButtonFriends"));
  ASSERT_TRUE(p.WaitFor(In(kFriends, "Card/textNoFriends") + " visible"));
  EXPECT_EQ(TextOf(p.c(), In(kFriends, "Card/textNoFriends")),
            "No friends yet. Send a friendship request from a player's profile.");
  p.Shot("friends_empty");
  ASSERT_TRUE(Ok(p.c().Run("key back")));

  // The own profile of a guest: the strips say they are empty; a long "About me" wraps and the
  // field follows the caret down its lines.
  ASSERT_TRUE(p.Tap(In(kLobby, "PanelButtons/ButtonSettings")));
  ASSERT_TRUE(p.WaitFor("PlayerProfilePopup/Panel visible"));
  EXPECT_TRUE(p.Shown(In(kOwn, "textNoPhotos")));
  EXPECT_TRUE(p.Shown(In(kOwn, "textNoLikes")));
  const std::string field = In(kOwn, "inputPlayerBio");
  ASSERT_TRUE(p.Tap(field));
  const std::string bio =
      "I like long words and longer games. Crosswords every morning, Lettrovex every night. Tea, "
      "cats, maps, old books and the letter Z.";
  ASSERT_TRUE(Ok(p.c().Run("type " + field + " \"" + bio + "\"")));
  const Box view = p.RectOf(field + "/Viewport");
  const Box caret = p.RectOf(field + "/Viewport/Text/Caret");
  EXPECT_TRUE(caret.inside(view, 2)) << "caret " << caret << " field " << view;
  p.Shot("own_profile_about_me");
  ASSERT_TRUE(Ok(p.c().Run("endedit " + field)));
  EXPECT_NEAR(p.RectOf(field + "/Viewport/Text").y, view.y, 1) << "the start again once edited";
  ASSERT_TRUE(p.Tap(In(kOwn, "ButtonClose")));
  ASSERT_TRUE(p.WaitFor("PlayerProfilePopup/Panel hidden"));

  // A guest with a long profile text asks for friendship; once friends, the empty chat says so.
  const std::string longBio =
      "Word hunter from Izmir. I play every evening after work, mostly long words and sometimes short "
      "ones. Send me a duel, I answer fast!";
  const std::string friendPid = server.Admin("guest", {{"pn", "Zeynep"}, {"bio", longBio}})["player"]["pid"];
  ASSERT_FALSE(friendPid.empty());
  ASSERT_TRUE(server.Admin("invite", {{"inviter", friendPid}, {"guest", p.pid()}, {"kind", "friend"}})
                  .value("ok", false));
  ASSERT_TRUE(p.Tap("Panel/PanelBottom/ButtonInvites"));
  ASSERT_TRUE(p.Tap("Panel/Screens/PanelHandlerInvites/Panel/ButtonFriends"));
  ASSERT_TRUE(p.Tap(std::string(kInviteRow) + "/Card/buttonAccept"));
  // The request's banner is closed, so that it hides nothing in the screenshots after it.
  const std::string banner = "DontDestroyOnLoad/PanelHandlerGameNotification/panelBase";
  if (p.Shown(banner)) {
    EXPECT_TRUE(Ok(p.c().Run("tap " + banner)));
  }
  ASSERT_TRUE(p.Tap("Panel/PanelBottom/ButtonFriends"));
  ASSERT_TRUE(p.WaitFor(std::string(kFriendRow) + "/TextName text=Zeynep"));
  EXPECT_FALSE(p.Shown(In(kFriends, "Card/textNoFriends")));
  ASSERT_TRUE(p.Tap(std::string(kFriendRow) + "/ButtonChat"));
  ASSERT_TRUE(p.WaitFor(In(kChat, "Card/textNoMessages") + " visible"));
  EXPECT_EQ(TextOf(p.c(), In(kChat, "Card/textNoMessages")), "No messages yet. Write the first one below.");
  p.Shot("chat_empty");
  ASSERT_TRUE(Ok(p.c().Run("key back")));

  // The friend's profile: no friendship to ask for, so the duel request sits in the middle; the
  // strips say they are empty; the profile text is taller than its box, which scrolls it.
  ASSERT_TRUE(p.Tap(std::string(kFriendRow) + "/PP/Mask/Picture"));
  ASSERT_TRUE(p.WaitFor("OpponentProfilePopup/Panel visible"));
  ASSERT_TRUE(p.WaitFor(In(kOpponent, "textNoLikes") + " visible"));
  EXPECT_TRUE(p.Shown(In(kOpponent, "textNoPhotos")));
  ASSERT_TRUE(p.WaitFor(In(kOpponent, "RequestDuel/Duel") + " visible"));
  EXPECT_FALSE(p.Shown(In(kOpponent, "AddFriend")) && p.Shown(In(kOpponent, "AddFriend/Friendship")));
  const Box card = p.RectOf(kOpponent);
  EXPECT_NEAR(p.RectOf(In(kOpponent, "RequestDuel")).cx(), card.cx(), 2);
  EXPECT_EQ(TextOf(p.c(), In(kOpponent, "BioView/textOpponentBio")), longBio);
  EXPECT_GT(p.RectOf(In(kOpponent, "BioView/textOpponentBio")).h, p.RectOf(In(kOpponent, "BioView")).h + 4);
  const fs::path profileShot = p.Shot("opponent_profile_guest");
  // The large picture lies inside a thin rim of the accent colour, not on a white frame: the
  // middle of its left edge (1.5 of its 118 units in) is the accent's pink.
  {
    const Box big = p.RectOf(In(kOpponent, "BigPicture"));
    const SDL_Color rim = PixelOf(profileShot, big.x + big.w * 1.5 / 118, big.cy());
    EXPECT_GT(rim.r, rim.g + 80) << "rim " << int(rim.r) << "," << int(rim.g) << "," << int(rim.b);
    EXPECT_GT(rim.r, rim.b + 40) << "rim " << int(rim.r) << "," << int(rim.g) << "," << int(rim.b);
  }
  ASSERT_TRUE(Ok(p.c().Run("drag " + In(kOpponent, "BioView") + " " + In(kOpponent, "textLocation"))));
  p.Shot("opponent_profile_text_scrolled");
  ASSERT_TRUE(p.Tap(In(kOpponent, "ButtonBlock")));
  ASSERT_TRUE(p.WaitFor("ReportBlockPopup/Panel visible"));
  p.Shot("block_popup");
  ASSERT_TRUE(p.Tap("ReportBlockPopup/Panel/Card/ButtonCancel"));
  ASSERT_TRUE(p.Tap(In(kOpponent, "ButtonClose")));
  ASSERT_TRUE(p.WaitFor("OpponentProfilePopup/Panel hidden"));
  ASSERT_TRUE(p.Tap("Panel/PanelBottom/ButtonMenu"));

  // The board: every rack tile's value lies inside its tile.
  ASSERT_TRUE(
      server.Admin("player", {{"pid", p.pid()}, {"gold", 5}, {"gem", 2}, {"energy", 1}}).value("ok", false));
  ASSERT_TRUE(p.OpenBoard());
  for (int i = 0; i < 7; ++i) {
    const std::string tile =
        "PanelBoard/PanelLetterPlaces/Slot" + std::to_string(i) + "/PT" + std::to_string(i);
    const Box value = p.RectOf(tile + "/PointText");
    EXPECT_TRUE(value.inside(p.RectOf(tile))) << tile << " value " << value;
  }
  p.Shot("board");
  ASSERT_TRUE(p.Tap("PanelBoard/PanelLetterPlaces/Slot1/PT1"));
  p.Shot("board_tile_selected");
  ASSERT_TRUE(p.Tap("PanelBoard/PanelLetterPlaces/Slot1/PT1"));

  // The score card, its level badge with the digit inside it.
  ASSERT_TRUE(p.Pass());
  ASSERT_TRUE(Ok(p.c().Run("wait 4.5")));
  const std::string badge = std::string(kScore) + "/Card/imageExperienceStar";
  EXPECT_TRUE(p.RectOf(badge + "/textExperienceLevel").inside(p.RectOf(badge)));
  p.Shot("score");
  ASSERT_TRUE(p.Tap(std::string(kScore) + "/Card/ButtonNext"));
  ASSERT_TRUE(p.WaitFor(std::string(kScore) + " hidden") && p.WaitFor(std::string(kIntro) + " hidden"));

  // Too little gold for a letter change and too few gems for a refill: each price button says
  // so as the affordable one is laid out, the "+" on the icon's line, nothing overlapping.
  auto checkCannotPay = [&](const std::string& button, const std::string& label) {
    const std::string shop = button + "/panelBuyCurrency";
    ASSERT_TRUE(p.WaitFor(shop + " visible"));
    EXPECT_FALSE(p.Shown(button + "/panelPurchaseItem"));
    EXPECT_EQ(TextOf(p.c(), shop + "/textInfoInefficientCurrency"), label);
    const Box info = p.RectOf(shop + "/textInfoInefficientCurrency"),
              plus = p.RectOf(shop + "/textBuyCurrency"), icon = p.RectOf(shop + "/imageCurrency2"),
              amount = p.RectOf(shop + "/textCurrencyAmount2"), whole = p.RectOf(button);
    EXPECT_NEAR(plus.cy(), icon.cy(), 2) << "the + on the icon's line";
    EXPECT_FALSE(info.overlaps(plus) || info.overlaps(icon) || plus.overlaps(icon)) << info << plus << icon;
    for (const Box& b : {info, plus, icon, amount}) EXPECT_TRUE(b.inside(whole)) << b << " in " << whole;
  };
  ASSERT_TRUE(
      Ok(p.c().Run("drag PanelBoard/PanelLetterPlaces/Slot2/PT2 PanelBoard/PanelBottom/ButtonRecycle")));
  ASSERT_TRUE(p.WaitFor("ChangeLetterPopup/Panel visible"));
  checkCannotPay(kChangePrice, "Insufficient Gold");
  p.Shot("letter_change_cannot_pay");
  ASSERT_TRUE(Ok(p.c().Run("key back")));
  ASSERT_TRUE(p.WaitFor("ChangeLetterPopup/Panel hidden"));
  ASSERT_TRUE(p.Tap(kSend));  // no energy left: the refill is offered at once
  ASSERT_TRUE(p.WaitFor("FillEnergyPopup/Panel visible"));
  checkCannotPay(kRefillPrice, "Insufficient Gem");
  p.Shot("refill_cannot_pay");
}

INSTANTIATE_TEST_SUITE_P(Sizes, FinishE2E, ::testing::Values("540x960", "1080x1920"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string("w") +
                                  std::string(info.param).substr(0, std::string(info.param).find('x'));
                         });

// At 480 x 640 (the canvas at its shortest) a duel request's banner over the score card leaves
// the card's title in view.
TEST(FinishE2EShort, ADuelBannerLeavesTheScoreCardsTitleClear) {
  DevServer server{"--seed 11"};
  ASSERT_GT(server.port(), 0);
  Player p(server, "480x640");
  ASSERT_TRUE(p.SignIn());
  ASSERT_TRUE(p.OpenBoard());
  ASSERT_TRUE(p.Pass());
  ASSERT_TRUE(server.Admin("push", {{"pid", p.pid()}, {"event", "OA_DUL"}}).value("ok", false));
  const std::string banner = "DontDestroyOnLoad/PanelHandlerGameNotification/panelBase";
  ASSERT_TRUE(p.WaitFor(banner + " visible"));
  ASSERT_TRUE(Ok(p.c().Run("wait 1")));  // it has slid in
  const Box shown = p.RectOf(banner), title = p.RectOf(std::string(kScore) + "/Card/textTitle");
  EXPECT_LT(shown.y + shown.h, title.y) << "banner " << shown << " title " << title;
  p.Shot("score_under_a_banner");
}

}  // namespace
}  // namespace lv::test
