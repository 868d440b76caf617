// Turns played for real: headless clients against a dev server process, driven through the
// automation door like a player's fingers. A guest plays one turn from the lobby's PLAY button
// to the next board; two guests play ten alternate turns of a duel. Every move's preview must
// equal the points the server gives. Screenshots of the boards and score screens are kept in
// the build folder (artefacts/e2e) for people to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>

#include "e2e/E2EClient.h"

namespace lv::test {
namespace {

const char* kPlay = "Panel/Screens/PanelMainMenu/Panel/PanelMiddle/ButtonPlay";
const char* kSend = "PanelBoard/PanelBottom/ButtonPlay";
const char* kIntro = "RaundIntro/Panel";
const char* kScore = "ScoreScreen/Panel";
const char* kScorePoints = "ScoreScreen/Panel/Card/textPointPlayer";
const char* kScoreNext = "ScoreScreen/Panel/Card/ButtonNext";
const char* kAskYes = "PanelHandlerYesNoPopup/Panel/Window/ButtonPositive";
const char* kScoreBestPlay = "ScoreScreen/Panel/Card/textBestPlay";

fs::path Artefacts() {
  fs::path dir = fs::path(LETTROVEX_BINARY_DIR) / "artefacts" / "e2e";
  fs::create_directories(dir);
  return dir;
}

// The shipped list of a language ("en", "tr"), as the server and the client read it.
const std::unordered_set<std::string>& Words(const std::string& lang) {
  static std::map<std::string, std::unordered_set<std::string>> lists;
  auto it = lists.find(lang);
  if (it != lists.end()) return it->second;
  std::unordered_set<std::string>& out = lists[lang];
  std::istringstream in(
      ReadFile(fs::path(LETTROVEX_TEST_DIR) / ".." / "resources" / ("words_" + lang + "_lte12")));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.insert(line);
  }
  return out;
}

struct Placement {
  int slot, col, row;
};

// A legal move for `rack` on `letters` ([col][row]): two tiles side by side in a line when one
// exists, else one tile; every word of two letters or more it forms is listed, and it touches a
// letter already on the board.
std::optional<std::vector<Placement>> FindMove(const Json& letters, const std::vector<std::string>& rack,
                                               const std::unordered_set<std::string>& words) {
  const int n = static_cast<int>(letters.size());
  auto at = [&](const std::vector<Placement>& placed, int c, int r) -> std::string {
    if (c < 0 || r < 0 || c >= n || r >= n) return "";
    for (const Placement& p : placed) {
      if (p.col == c && p.row == r) return rack[static_cast<size_t>(p.slot)];
    }
    return letters[static_cast<size_t>(c)][static_cast<size_t>(r)].get<std::string>();
  };
  auto legal = [&](const std::vector<Placement>& placed) {
    bool touches = false;
    std::set<std::tuple<int, int, int>> seen;  // (start col, start row, direction)
    for (const Placement& p : placed) {
      for (int dir = 0; dir < 2; ++dir) {
        const int dc = dir == 0 ? 1 : 0, dr = dir == 0 ? 0 : 1;
        int c = p.col, r = p.row;
        while (!at(placed, c - dc, r - dr).empty()) c -= dc, r -= dr;
        if (!seen.insert({c, r, dir}).second) continue;
        std::string word;
        int length = 0;
        bool old = false;
        for (; !at(placed, c, r).empty(); c += dc, r += dr, ++length) {
          word += at(placed, c, r);
          if (!letters[static_cast<size_t>(c)][static_cast<size_t>(r)].get<std::string>().empty()) old = true;
        }
        if (length < 2) continue;
        if (!words.count(word)) return false;
        touches = touches || old;
      }
    }
    return touches;
  };
  const int slots = static_cast<int>(rack.size());
  for (int tiles = 2; tiles >= 1; --tiles) {
    for (int c = 0; c < n; ++c) {
      for (int r = 0; r < n; ++r) {
        for (int dir = 0; dir < 2; ++dir) {
          const int c2 = c + (dir == 0 ? 1 : 0), r2 = r + (dir == 0 ? 0 : 1);
          if (!at({}, c, r).empty()) continue;
          if (tiles == 2 && (c2 >= n || r2 >= n || !at({}, c2, r2).empty())) continue;
          if (tiles == 1 && dir == 1) continue;
          for (int a = 0; a < slots; ++a) {
            if (tiles == 1) {
              std::vector<Placement> move{{a, c, r}};
              if (legal(move)) return move;
              continue;
            }
            for (int b = 0; b < slots; ++b) {
              if (a == b) continue;
              std::vector<Placement> move{{a, c, r}, {b, c2, r2}};
              if (legal(move)) return move;
            }
          }
        }
      }
    }
  }
  return std::nullopt;
}

// One player's client with the steps of a turn.
class Player {
 public:
  // `lang`: the client's language, from the system locale it starts with.
  Player(const DevServer& server, const std::string& name, const std::string& lang = "en")
      : home_(MakeTempDir(name)),
        client_(server, home_, {{"LC_ALL", lang == "tr" ? "tr_TR.UTF-8" : "en_US.UTF-8"}}),
        name_(name) {}

  Client& client() { return client_; }
  const fs::path& home() const { return home_; }

  // Taps a control once it takes touches: shown, not under a fade, not covered.
  bool Tap(const std::string& path, double seconds = 15) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      Json t = client_.Run("tree " + path);
      const bool ready = Ok(t) && t["tree"].value("active", false) && t["tree"].value("interactable", true);
      if (ready && Ok(client_.Run("tap " + path))) return true;
      client_.Run("wait 0.1");
    }
    return false;
  }

  bool SignInAsGuest() {
    if (!Ok(client_.Run("waitfor Panel/ButtonGuest visible 30"))) return false;
    if (!Tap("Panel/ButtonGuest")) return false;
    if (!Ok(client_.Run(std::string("waitfor ") + kPlay + " visible 30"))) return false;
    // The move check needs the whole word list, which loads while the lobby shows.
    for (int i = 0; i < 300; ++i) {
      Json s = State();
      if (s.contains("words") && s["words"].value("loading", true) == false &&
          s["words"].value("linesRead", 0) > 0)
        return true;
      client_.Run("wait 0.1");
    }
    return false;
  }

  Json State() {
    Json s = client_.Run("state");
    return Ok(s) && s["state"].is_object() ? s["state"] : Json::object();
  }
  Json Board() {
    Json s = State();
    return s.contains("board") ? s["board"] : Json();
  }

  // Waits until a board other than `previous` is laid out with a full rack and its intro has
  // gone; returns its state.
  Json WaitForBoard(const std::string& previous) {
    for (int i = 0; i < 300; ++i) {
      Json b = Board();
      if (b.is_object() && b.value("id", "") != "" && b.value("id", "") != previous && b.contains("rack") &&
          b["rack"].size() == 7 && b.contains("letters") && !b["letters"].empty()) {
        bool allOnRack = true;
        for (const Json& t : b["rack"])
          allOnRack = allOnRack && t.value("col", 0) < 0 && t.value("letter", "") != "";
        if (allOnRack && Ok(client_.Run(std::string("waitfor ") + kIntro + " hidden 10"))) return Board();
      }
      client_.Run("wait 0.1");
    }
    return nullptr;
  }

  bool Play() {
    if (!Tap(kPlay)) return false;
    return Ok(client_.Run("waitfor PanelBoard visible 20"));
  }

  // Passes (asked and confirmed) and goes on; returns the next board's state.
  Json PassAndGoOn() {
    const std::string id = Board().value("id", "");
    if (!Tap(kSend) || !Tap(kAskYes)) return nullptr;
    if (!Ok(client_.Run(std::string("waitfor ") + kScore + " visible 20"))) return nullptr;
    return GoOn(id);
  }

  Json GoOn(const std::string& previousId) {
    if (!Tap(kScoreNext)) return nullptr;
    return WaitForBoard(previousId);
  }

  struct MoveResult {
    int preview = -1;
    int shown = -1;  // on the score screen
    std::string boardId;
  };

  // Lays a legal move with drags, sends it and reads the score screen.
  std::optional<MoveResult> Move(const Json& board, const std::string& shotPrefix) {
    std::vector<std::string> rack;
    for (const Json& t : board["rack"]) rack.push_back(t.value("letter", ""));
    auto move = FindMove(board["letters"], rack, Words(board.value("lang", "en")));
    if (!move) {
      ADD_FAILURE() << name_ << ": no legal move found on " << board.dump();
      return std::nullopt;
    }
    for (const Placement& p : *move) {
      const std::string cell =
          "PanelBoard/BoardGridBase/BoardGrid/BT_" + std::to_string(p.col) + "_" + std::to_string(p.row);
      const std::string tile = board["rack"][static_cast<size_t>(p.slot)].value("path", "");
      if (!Ok(client_.Run("drag " + tile + " " + cell))) {
        ADD_FAILURE() << name_ << ": could not drag " << tile << " to " << cell;
        return std::nullopt;
      }
    }
    Json after = Board();
    for (const Placement& p : *move) {
      const Json& t = after["rack"][static_cast<size_t>(p.slot)];
      EXPECT_EQ(t.value("col", -1), p.col) << name_ << " slot " << p.slot;
      EXPECT_EQ(t.value("row", -1), p.row) << name_ << " slot " << p.slot;
    }
    MoveResult result;
    result.boardId = board.value("id", "");
    result.preview = after.value("preview", -1);
    client_.Run("screenshot " + (Artefacts() / (shotPrefix + "_board.png")).string());
    if (!Tap(kSend)) return std::nullopt;
    if (!Ok(client_.Run(std::string("waitfor ") + kScore + " visible 20"))) return std::nullopt;
    client_.Run("wait 5");  // the whole of the score screen's timeline
    result.shown = std::atoi(TextOf(client_, kScorePoints).c_str());
    client_.Run("screenshot " + (Artefacts() / (shotPrefix + "_score.png")).string());
    return result;
  }

  ~Player() {
    client_.Run("quit", 5);
    client_.WaitForExit(10);
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove_all(home_, ec);
  }

 private:
  fs::path home_;
  Client client_;
  std::string name_;
};

// The player id of the connection that signed in last.
std::string NewestPid(const DevServer& server, const std::set<std::string>& known) {
  Json clients = server.AdminGet("clients");
  if (!clients.is_object() || !clients.contains("clients")) return "";
  for (const Json& c : clients["clients"]) {
    if (c["pid"].is_string() && !known.count(c["pid"].get<std::string>())) return c["pid"].get<std::string>();
  }
  return "";
}

int ServerPoints(const DevServer& server, const std::string& boardId) {
  Json b = server.AdminGet("board?id=" + boardId);
  const Json* point = nullptr;
  if (b.is_object() && b.contains("board") && b["board"].contains("lastmove"))
    point = &b["board"]["lastmove"]["point"];
  if (!point) return -2;
  return point->is_number() ? point->get<int>() : std::atoi(point->get<std::string>().c_str());
}

class GuestTurn : public ::testing::TestWithParam<std::string> {};

// In each language: the client's move check (its letters, values and list) and the server's
// agree on the points.
TEST_P(GuestTurn, AGuestPlaysATurnFromTheLobbyAndGoesOnToTheNextBoard) {
  const std::string lang = GetParam();
  DevServer server("--seed 21");
  ASSERT_GT(server.port(), 0);
  Player p(server, "guest-turn-" + lang, lang);
  ASSERT_TRUE(p.SignInAsGuest());
  EXPECT_EQ(p.State().value("language", ""), lang);
  ASSERT_TRUE(p.Play());
  Json board = p.WaitForBoard("");
  ASSERT_TRUE(board.is_object()) << "no board laid out";
  EXPECT_EQ(p.client().Run("scene")["scene"], "Game");
  EXPECT_EQ(board.value("lang", ""), lang);

  auto result = p.Move(board, "guest_turn_" + lang);
  ASSERT_TRUE(result);
  EXPECT_GT(result->preview, 0);
  EXPECT_EQ(result->preview, result->shown) << "the score screen shows the server's points";
  EXPECT_EQ(result->preview, ServerPoints(server, result->boardId));

  Json next = p.GoOn(result->boardId);
  ASSERT_TRUE(next.is_object()) << "no next board";
  EXPECT_NE(next.value("id", ""), result->boardId);
  EXPECT_EQ(p.Board().value("lastPlayedBoardId", ""), result->boardId);
  EXPECT_FALSE(p.Board().value("locked", true));
}

INSTANTIATE_TEST_SUITE_P(Languages, GuestTurn, ::testing::Values("en", "tr"));

// What a player types for a tile's letter: the small letter of the board's language.
std::string Typed(const std::string& letter, const std::string& lang) {
  static const std::map<std::string, std::string> kTurkish = {{"İ", "i"}, {"I", "ı"}, {"Ç", "ç"}, {"Ğ", "ğ"},
                                                              {"Ö", "ö"}, {"Ş", "ş"}, {"Ü", "ü"}};
  if (lang == "tr") {
    auto it = kTurkish.find(letter);
    if (it != kTurkish.end()) return it->second;
  }
  std::string out = letter;
  for (char& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

class KeyboardTurn : public ::testing::TestWithParam<std::string> {};

// A whole turn from the keyboard, on a duel board: the rack shuffled with Space, the first cell
// chosen with a tap (again for down), the letters typed in small letters, Enter to send; the
// score screen then names the best play the rack allowed, worth at least the move just played.
// The opponent, touching that move on the same board, reads under its definitions the best
// play its letters allowed, again worth at least the move.
TEST_P(KeyboardTurn, ATurnTypedOnTheKeyboardAndTheBestPlays) {
  const std::string lang = GetParam();
  DevServer server("--seed 24");
  ASSERT_GT(server.port(), 0);
  Player p(server, "keyboard-" + lang, lang);
  ASSERT_TRUE(p.SignInAsGuest());
  const std::string pidA = NewestPid(server, {});
  Player other(server, "keyboard-other-" + lang, lang);
  ASSERT_TRUE(other.SignInAsGuest());
  const std::string pidB = NewestPid(server, {pidA});
  Json duel = server.Admin("duel", {{"inviter", pidA}, {"guest", pidB}, {"lang", lang}, {"size", 11}});
  ASSERT_TRUE(duel.contains("board")) << duel.dump();
  const std::string duelId = duel["board"].value("_id", "");

  ASSERT_TRUE(p.Play());
  Json board = p.WaitForBoard("");
  for (int i = 0; i < 4 && board.is_object() && board.value("id", "") != duelId; ++i) board = p.PassAndGoOn();
  ASSERT_TRUE(board.is_object());
  ASSERT_EQ(board.value("id", ""), duelId);
  std::vector<std::string> rack;
  for (const Json& t : board["rack"]) rack.push_back(t.value("letter", ""));
  auto move = FindMove(board["letters"], rack, Words(lang));
  ASSERT_TRUE(move) << board.dump();

  Client& c = p.client();
  ASSERT_TRUE(Ok(c.Run("key space")));
  c.Run("wait 0.1");  // a frame drawn after the last key
  c.Run("screenshot " + (Artefacts() / ("keyboard_" + lang + "_shuffled.png")).string());
  const Placement& first = move->front();
  const bool down = move->size() == 2 && (*move)[1].col == first.col;
  const std::string cell =
      "PanelBoard/BoardGridBase/BoardGrid/BT_" + std::to_string(first.col) + "_" + std::to_string(first.row);
  ASSERT_TRUE(p.Tap(cell));
  if (down) {
    ASSERT_TRUE(p.Tap(cell));
  }
  Json cursor = p.Board()["cursor"];
  EXPECT_EQ(cursor.value("col", -1), first.col);
  EXPECT_EQ(cursor.value("row", -1), first.row);
  EXPECT_EQ(cursor.value("vertical", !down), down);
  for (const Placement& pl : *move)
    ASSERT_TRUE(Ok(c.Run("key " + Typed(rack[static_cast<size_t>(pl.slot)], lang))));

  Json after = p.Board();
  for (const Placement& pl : *move) {
    bool there = false;
    for (const Json& t : after["rack"])
      there = there || (t.value("col", -1) == pl.col && t.value("row", -1) == pl.row &&
                        t.value("letter", "") == rack[static_cast<size_t>(pl.slot)]);
    EXPECT_TRUE(there) << rack[static_cast<size_t>(pl.slot)] << " at " << pl.col << "," << pl.row;
  }
  const int preview = after.value("preview", -1);
  EXPECT_GT(preview, 0);
  c.Run("wait 0.1");
  c.Run("screenshot " + (Artefacts() / ("keyboard_" + lang + "_typed.png")).string());

  ASSERT_TRUE(Ok(c.Run("key enter")));
  ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kScore + " visible 20")));
  ASSERT_TRUE(Ok(c.Run(std::string("waitfor ") + kScoreBestPlay + " visible 10")));
  Json best;
  for (int i = 0; i < 100; ++i) {
    best = p.Board()["bestPlay"]["turn"];
    if (best.is_object()) break;
    c.Run("wait 0.1");
  }
  ASSERT_TRUE(best.is_object());
  ASSERT_TRUE(best.value("found", false));
  EXPECT_GE(best.value("points", -1), preview) << "the best play is worth at least the move played";
  c.Run("wait 0.2");
  const std::string line = TextOf(c, kScoreBestPlay);
  EXPECT_EQ(line.rfind(lang == "tr" ? "En iyi hamle: " : "Best play: ", 0), 0u) << line;
  EXPECT_NE(line.find(best.value("word", "?")), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.rfind(' ') + 1), std::to_string(best.value("points", -1))) << line;
  c.Run("wait 5");  // the whole of the score screen's timeline
  EXPECT_EQ(std::atoi(TextOf(c, kScorePoints).c_str()), preview);
  c.Run("screenshot " + (Artefacts() / ("keyboard_" + lang + "_score.png")).string());

  // The opponent's turn on the duel board: the move just played is the previous move there.
  server.Admin("player", {{"pid", pidB}, {"energy", 10}});
  ASSERT_TRUE(other.Play());
  Json theirs = other.WaitForBoard("");
  for (int i = 0; i < 4 && theirs.is_object() && theirs.value("id", "") != duelId; ++i)
    theirs = other.PassAndGoOn();
  ASSERT_TRUE(theirs.is_object());
  ASSERT_EQ(theirs.value("id", ""), duelId);
  Client& oc = other.client();
  Json previous;
  for (int i = 0; i < 100; ++i) {
    previous = other.Board()["bestPlay"]["previous"];
    if (previous.is_object()) break;
    oc.Run("wait 0.1");
  }
  ASSERT_TRUE(previous.is_object());
  ASSERT_TRUE(previous.value("found", false)) << "the move itself could be played again";
  EXPECT_GE(previous.value("points", -1), preview);
  ASSERT_TRUE(other.Tap(cell));
  ASSERT_TRUE(Ok(oc.Run("waitfor DefinitionPopup/Panel visible 10")));
  const std::string definitions = TextOf(oc, "DefinitionPopup/Panel/Card/scrollRect/Content/textFieldBody");
  const std::string label = lang == "tr" ? "Bu harflerle en iyisi:" : "Best with these letters:";
  EXPECT_NE(definitions.find(label), std::string::npos) << definitions;
  EXPECT_EQ(definitions.substr(definitions.rfind(' ') + 1), std::to_string(previous.value("points", -1)))
      << definitions;
  oc.Run("wait 0.5");
  oc.Run("screenshot " + (Artefacts() / ("keyboard_" + lang + "_previous_best.png")).string());
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyboardTurn, ::testing::Values("en", "tr"));

TEST(GameE2E, ALetterDroppedOnTheBinIsChangedForGold) {
  DevServer server("--seed 23");
  ASSERT_GT(server.port(), 0);
  Player p(server, "letter-change");
  ASSERT_TRUE(p.SignInAsGuest());
  const std::string pid = NewestPid(server, {});
  ASSERT_FALSE(pid.empty());
  const int goldBefore = server.Admin("player", {{"pid", pid}})["player"].value("gold", -1);
  ASSERT_TRUE(p.Play());
  Json board = p.WaitForBoard("");
  ASSERT_TRUE(board.is_object());
  std::vector<std::string> rack;
  for (const Json& t : board["rack"]) rack.push_back(t.value("letter", ""));

  ASSERT_TRUE(Ok(p.client().Run("drag " + board["rack"][2].value("path", "") +
                                " PanelBoard/PanelBottom/ButtonRecycle")));
  ASSERT_TRUE(Ok(p.client().Run("waitfor ChangeLetterPopup/Panel visible 10")));
  EXPECT_EQ(TextOf(p.client(), "ChangeLetterPopup/Panel/Card/Tile/textFieldLetter"), rack[2]);
  const int price = std::atoi(
      TextOf(p.client(),
             "ChangeLetterPopup/Panel/Card/Purchase/ButtonPurchase/panelPurchaseItem/textCurrencyAmount1")
          .c_str());
  EXPECT_GE(price, 20);
  EXPECT_EQ(TextOf(p.client(), "PanelBoard/PanelBottom/ButtonRecycle/RecycleCost"), std::to_string(price));
  ASSERT_TRUE(p.Tap("ChangeLetterPopup/Panel/Card/Purchase/ButtonPurchase"));
  ASSERT_TRUE(Ok(p.client().Run("waitfor ChangeLetterPopup/Panel hidden 10")));

  // The rack: the old one without slot 2, the others in order, a new letter last, all on the rack.
  std::vector<std::string> expected = rack;
  expected.erase(expected.begin() + 2);
  std::vector<std::string> now;
  for (int i = 0; i < 100; ++i) {
    Json b = p.Board();
    now.clear();
    for (const Json& t : b["rack"]) now.push_back(t.value("letter", ""));
    if (std::vector<std::string>(now.begin(), now.begin() + 6) == expected) break;
    p.client().Run("wait 0.1");
  }
  ASSERT_EQ(now.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(now.begin(), now.begin() + 6), expected);
  EXPECT_FALSE(now[6].empty());
  EXPECT_EQ(server.Admin("player", {{"pid", pid}})["player"].value("gold", -1), goldBefore - price);
  EXPECT_EQ(TextOf(p.client(), "PanelBoard/PanelBottom/ButtonRecycle/RecycleCost"),
            std::to_string(price + 10));
}

TEST(GameE2E, TwoPlayersPlayTenAlternateTurnsOfADuel) {
  DevServer server("--seed 22");
  ASSERT_GT(server.port(), 0);
  Player a(server, "duel-a");
  ASSERT_TRUE(a.SignInAsGuest());
  const std::string pidA = NewestPid(server, {});
  Player b(server, "duel-b");
  ASSERT_TRUE(b.SignInAsGuest());
  const std::string pidB = NewestPid(server, {pidA});
  ASSERT_FALSE(pidA.empty());
  ASSERT_FALSE(pidB.empty());

  Json duel = server.Admin("duel", {{"inviter", pidA}, {"guest", pidB}, {"lang", "en"}, {"size", 11}});
  ASSERT_TRUE(duel.contains("board")) << duel.dump();
  const std::string duelId = duel["board"].value("_id", "");
  const int firstRaund = duel["board"].value("raund", 0);
  ASSERT_FALSE(duelId.empty());

  ASSERT_TRUE(a.Play());
  ASSERT_TRUE(b.Play());
  Json boardOf[2] = {a.WaitForBoard(""), b.WaitForBoard("")};
  ASSERT_TRUE(boardOf[0].is_object() && boardOf[1].is_object());

  Player* players[2] = {&a, &b};
  const std::string pids[2] = {pidA, pidB};
  int totals[2] = {0, 0};
  for (int turn = 0; turn < 10; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn + 1));
    const int who = turn % 2;
    Player& p = *players[who];
    server.Admin("player", {{"pid", pids[who]}, {"energy", 10}});
    // A random board handed out meanwhile is passed, until the duel comes back.
    for (int i = 0; i < 4 && boardOf[who].value("id", "") != duelId; ++i) {
      boardOf[who] = p.PassAndGoOn();
      ASSERT_TRUE(boardOf[who].is_object()) << "no board after a pass";
    }
    ASSERT_EQ(boardOf[who].value("id", ""), duelId);
    EXPECT_EQ(boardOf[who].value("type", 0), 2);
    EXPECT_EQ(boardOf[who].value("raund", 0), firstRaund + turn);

    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "duel_turn%02d", turn + 1);
    auto result = p.Move(boardOf[who], prefix);
    ASSERT_TRUE(result);
    EXPECT_GT(result->preview, 0);
    EXPECT_EQ(result->preview, ServerPoints(server, duelId)) << "preview against the server's points";
    EXPECT_EQ(result->preview, result->shown);
    totals[who] += result->preview;
    boardOf[who] = p.GoOn(duelId);
    ASSERT_TRUE(boardOf[who].is_object()) << "no board after the move";
  }

  Json final = server.AdminGet("board?id=" + duelId);
  ASSERT_TRUE(final.contains("board"));
  EXPECT_EQ(final["board"].value("raund", 0), firstRaund + 10);
  const Json& sides = final["board"]["duel"];
  EXPECT_EQ(sides["inviter"].value("point", -1), totals[0]);
  EXPECT_EQ(sides["guest"].value("point", -1), totals[1]);
}

}  // namespace
}  // namespace lv::test
