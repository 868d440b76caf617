// One row of the lobby's list of boards that wait for the player.
#pragma once

#include <cstdint>
#include <string>

#include "platform/services/JsonUtil.h"

namespace lv {

class DataWaitingBoard {
 public:
  struct BasicData {
    int32_t point = 0;
    std::string pid;
    std::string pn;
    std::string fbid;
  };
  struct Duel {
    BasicData guest;
    BasicData inviter;
  };

  std::string id;
  std::string lang;
  int32_t type = 0;   // 1 random board, 2 duel board
  int32_t raund = 0;  // number of the move to be played
  BasicData lastMove;
  Duel duel;
  BasicData opponent;
  bool isDuel = false;

  DataWaitingBoard() = default;
  // From one board of the waiting-boards reply. The opponent is the last mover, or in a duel
  // the side that is not the signed-in player. A bad key stops the fill there (logged).
  explicit DataWaitingBoard(const nlohmann::ordered_json& board);

  // The first-move title for a fresh random board, else the opponent's name ("Board" for a
  // type this client does not know).
  std::string GetRowText() const;
};

}  // namespace lv
