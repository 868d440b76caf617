// A player of the end-to-end tests: the real client, headless, driven through its automation
// door like a player's fingers (sign-in, PLAY, drags of a legal move, the send button, the
// score screen), with the lookups of the dev server's side the tests compare against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "e2e/E2ESteps.h"

namespace lv::test {

inline const char* const kScorePoints = "ScoreScreen/Panel/Card/textPointPlayer";
inline const char* const kScoreBestPlay = "ScoreScreen/Panel/Card/textBestPlay";

// The shipped list of a language ("en", "tr"), as the server and the client read it.
inline const std::unordered_set<std::string>& Words(const std::string& lang) {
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
inline std::optional<std::vector<Placement>> FindMove(const Json& letters,
                                                      const std::vector<std::string>& rack,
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
class Player : public E2EUser {
 public:
  // `lang`: the client's language, from the system locale it starts with.
  Player(const DevServer& server, const std::string& name, const std::string& lang = "en")
      : E2EUser(server, name, lang == "tr" ? "tr_TR.UTF-8" : "en_US.UTF-8") {}

  // Taps a control once it takes touches; the caller says what a control that never does means.
  bool Tap(const std::string& path, double seconds = 15) { return TapWhenReady(client_, path, seconds); }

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
};

inline int ServerPoints(const DevServer& server, const std::string& boardId) {
  Json b = server.AdminGet("board?id=" + boardId);
  const Json* point = nullptr;
  if (b.is_object() && b.contains("board") && b["board"].contains("lastmove"))
    point = &b["board"]["lastmove"]["point"];
  if (!point) return -2;
  return point->is_number() ? point->get<int>() : std::atoi(point->get<std::string>().c_str());
}

}  // namespace lv::test
