#include "data/DataRequest.h"

#include "data/DataJson.h"

namespace lv {

DataRequest::DataRequest(const nlohmann::ordered_json& obj) {
  try {
    DataJsonReader in(obj);
    id = in.Text("_id");
    guestId = in.Text("guest");
    time = in.Float("time");
    DataJsonReader from = in.Object("inviter");
    inviter.pid = from.Text("pid");
    inviter.pn = from.Text("pn");
    if (from.Has("bio")) inviter.bio = from.Text("bio");
    if (in.Has("text")) text = in.Text("text");
    if (in.Has("lang")) lang = in.Text("lang");
    inviter.level = from.Int("level");
    inviter.fbid = from.Text("fbid");
  } catch (const DataJsonError& error) {
    datajson::LogFillError("DataRequest", error);
  }
}

}  // namespace lv
