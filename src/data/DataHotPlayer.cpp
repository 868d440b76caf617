#include "data/DataHotPlayer.h"

#include "core/Utility.h"
#include "data/DataJson.h"

namespace lv {

DataHotPlayer::DataHotPlayer(const nlohmann::ordered_json& hotPlayerData) {
  try {
    DataJsonReader in(hotPlayerData);
    pid = in.Text("pid");
    pn = in.Text("pn");
    gender = in.Text("gender");
    if (in.Has("fbid")) fbid = in.Text("fbid");
    bio = in.Has("bio") ? in.Text("bio") : "...";
    start = static_cast<double>(in.Int64("start"));
    end = static_cast<double>(in.Int64("end"));
  } catch (const DataJsonError& error) {
    datajson::LogFillError("DataHotPlayer", error);
  }
}

double DataHotPlayer::sortValue() const { return Utility::GetCurrentTime() < end ? end : end * 0.5; }

}  // namespace lv
