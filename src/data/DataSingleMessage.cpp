#include "data/DataSingleMessage.h"

#include "data/DataJson.h"

namespace lv {

bool DataSingleMessage::Fill(const nlohmann::ordered_json& message) {
  try {
    DataJsonReader in(message);
    time = in.Double("time");
    mid = in.Text("mid");
    content = in.Text("content");
    senderId = in.Text("sender");
    type = std::to_string(in.Int("type"));
    if (in.Has("fbid")) senderFbid = in.Text("fbid");
    if (in.Has("pn")) senderPn = in.Text("pn");
    return true;
  } catch (const DataJsonError& error) {
    datajson::LogFillError("DataSingleMessage", error);
    return false;
  }
}

}  // namespace lv
