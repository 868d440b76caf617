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

#include "e2e/game/E2EPlayer.h"

namespace lv::test {
namespace {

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
  // Named by the word, its direction and its points: the board shows no cell names.
  const std::string acrossText = lang == "tr" ? "yatay" : "across",
                    downText = lang == "tr" ? "dikey" : "down";
  const auto named = [&](const Json& answer) {
    return answer.value("word", "?") + ", " + (answer.value("vertical", false) ? downText : acrossText) +
           ", " + std::to_string(answer.value("points", -1)) + (lang == "tr" ? " puan" : " points");
  };
  EXPECT_EQ(line.substr(line.size() - std::min(line.size(), named(best).size())), named(best)) << line;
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
  EXPECT_EQ(definitions.substr(definitions.size() - std::min(definitions.size(), named(previous).size())),
            named(previous))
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
  p.client().Run("wait 0.5");
  p.client().Run("screenshot " + (Artefacts() / "letter_change_popup.png").string());
  // The back key closes the offer as its close button does, without the leave question.
  ASSERT_TRUE(Ok(p.client().Run("key back")));
  EXPECT_TRUE(Ok(p.client().Run("waitfor ChangeLetterPopup/Panel hidden 5")));
  EXPECT_FALSE(Ok(p.client().Run("waitfor PanelHandlerYesNoPopup/Panel visible 1"))) << "no leave question";
  board = p.WaitForBoard("");
  ASSERT_TRUE(board.is_object());
  ASSERT_TRUE(Ok(p.client().Run("drag " + board["rack"][2].value("path", "") +
                                " PanelBoard/PanelBottom/ButtonRecycle")));
  ASSERT_TRUE(Ok(p.client().Run("waitfor ChangeLetterPopup/Panel visible 10")));
  p.client().Run("wait 0.5");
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
  // The best play is searched again for the new rack: the answer for the old one is gone.
  Json best;
  for (int i = 0; i < 100; ++i) {
    best = p.Board()["bestPlay"];
    if (best["turn"].is_object() && best["rack"] == Json(now)) break;
    p.client().Run("wait 0.1");
  }
  EXPECT_EQ(best["rack"], Json(now));
  EXPECT_TRUE(best["turn"].is_object());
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
