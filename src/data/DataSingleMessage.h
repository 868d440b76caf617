// One chat message of a conversation.
#pragma once

#include <string>

#include "data/LVDataObjectBase.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class DataSingleMessage : public LVDataObjectBase {
 public:
  std::string mid;
  double time = 0;         // seconds since the epoch; the sort value
  std::string senderFbid;  // sent with pushes only
  std::string senderPn;    // sent with pushes only
  std::string senderId;
  std::string type;  // the message type as a decimal integer
  std::string content;

  DataSingleMessage() = default;

  // Fills from a "message" object ("mid", "time", "sender", "type" (a number), "content", and
  // "fbid", "pn" when present). Returns false, after logging the key, when a field is bad; the
  // fields read before it stay.
  bool Fill(const nlohmann::ordered_json& message);

  std::string itemId() const override { return mid; }
  double sortValue() const override { return time; }
};

}  // namespace lv
