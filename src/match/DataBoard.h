// The client's copy of the active board: bonus cells, the letters on it, the previous move and
// the opponent the move is measured against. Filled as a whole from the "board" object of the
// replies that carry the active board.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DataChallenge.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class DataBoard {
 public:
  static constexpr int32_t kMaxSize = 12;

  struct Player {
    std::string pid;
    int32_t point = 0;      // points of the opponent's last move
    int32_t duelPoint = 0;  // the opponent's running score on a duel board
    std::string bio;
    std::string pn;
    int32_t level = 0;
    std::string fbid;
  };

  struct Letter {
    int32_t x = 0;  // column
    int32_t y = 0;  // row
    int32_t p = 0;
    std::string L;
  };

  struct Move {
    bool hasLastMove = false;
    int32_t point = 0;
    std::string pid;
    int32_t level = 0;
    std::string pn;
    std::string fbid;
    std::string bio;
    std::vector<Letter> letterList;
    std::string definitionTitle;  // rich text
    std::string definitions;      // rich text
  };

  // Every grid is indexed [column][row].
  template <typename T>
  using Grid = std::vector<std::vector<T>>;

  int32_t size = 0;
  std::string id;
  std::string lang;
  int32_t type = 0;  // 1 random board, 2 duel board
  int32_t raund = 0;
  int32_t remaining = 0;
  int32_t changed = 0;
  // The player's relation to the opponent; set by the screen that asked for the board, right
  // after reading it (a fresh board has none).
  std::shared_ptr<DataChallenge> challenge;
  Player opponent;
  int32_t playerDuelBoardScore = 0;
  Move lastMove;
  Grid<int32_t> grid;
  Grid<std::string> lettersBase;
  Grid<std::string> letters;  // lettersBase plus the player's tentative letters
  Grid<int32_t> skin;

  // Replaces the whole record by the board in `data`. A board that lacks a required key, has a
  // value of the wrong kind or grids that do not match "gridsize" (or a "gridsize" outside
  // 1..12) is refused: logged, false returned, and the record keeps the board it had.
  // The signed-in player's id comes from the global state, the fill ratio from the constants.
  bool Initialize(const nlohmann::ordered_json& data);
  // `ownPid` is the signed-in player's id (it decides which side of a duel is the opponent),
  // `fillratio` the share of cells that may be filled.
  bool Initialize(const nlohmann::ordered_json& data, const std::string& ownPid, float fillratio);

  bool isDuelBoard() const { return type == 2; }
  bool isFirstBoard() const { return type == 1 && raund == 1; }
  std::string GetBoardTypeText() const;
  // Takes back every letter the player placed and did not send.
  void ClearPlayingBoard();
  bool IsLastMoveLetter(int32_t c, int32_t r) const;

  // The letter on (c, r) of `letters`, empty outside the board.
  const std::string& letterAt(int32_t c, int32_t r) const {
    static const std::string kEmpty;
    if (!inside(c, r)) return kEmpty;
    const auto col = static_cast<size_t>(c);
    const auto row = static_cast<size_t>(r);
    if (col >= letters.size() || row >= letters[col].size()) return kEmpty;
    return letters[col][row];
  }
  bool inside(int32_t c, int32_t r) const { return c >= 0 && r >= 0 && c < size && r < size; }
};

}  // namespace lv
