#include "data/DataWaitingBoard.h"

#include "core/Localization.h"
#include "data/DataEnvironment.h"
#include "data/DataJson.h"

namespace lv {

namespace {
DataWaitingBoard::BasicData ReadBasicData(const DataJsonReader& in) {
  DataWaitingBoard::BasicData data;
  data.point = in.Int("point");
  data.pid = in.Text("pid");
  data.pn = in.Text("pn");
  data.fbid = in.Text("fbid");
  return data;
}
}  // namespace

DataWaitingBoard::DataWaitingBoard(const nlohmann::ordered_json& board) {
  try {
    DataJsonReader in(board);
    id = in.Text("_id");
    lang = in.Text("lang");
    type = in.Int("type");
    raund = in.Int("raund");
    if (in.Has("lastmove")) {
      lastMove = ReadBasicData(in.Object("lastmove"));
      opponent = lastMove;
    }
    if (in.Has("duel")) {
      DataJsonReader duelIn = in.Object("duel");
      Duel read{ReadBasicData(duelIn.Object("guest")), ReadBasicData(duelIn.Object("inviter"))};
      isDuel = true;
      duel = read;
      const std::optional<std::string> me = DataEnvironment::SignedInPlayerId();
      opponent = (me && duel.inviter.pid == *me) ? duel.guest : duel.inviter;
    }
  } catch (const DataJsonError& error) {
    datajson::LogFillError("DataWaitingBoard", error);
  }
}

std::string DataWaitingBoard::GetRowText() const {
  if (type == 1 && raund == 1) return Localization::BOARD_TITLE_FIRST();
  if (type == 1 || type == 2) return opponent.pn;
  return "Board";
}

}  // namespace lv
