// A duel or friendship request received from another player.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/LVDataObjectBase.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class DataRequest : public LVDataObjectBase {
 public:
  struct Inviter {
    std::string pid;
    std::string pn;
    std::optional<std::string> bio;
    int32_t level = 0;
    std::string fbid;
  };

  std::string id;
  std::string guestId;
  std::optional<std::string> lang;
  std::optional<std::string> text;
  float time = 0;  // seconds since the epoch
  Inviter inviter;

  DataRequest() = default;
  // Fills from a request object; a bad field stops the fill there and is logged.
  explicit DataRequest(const nlohmann::ordered_json& obj);

  // Keyed by the inviter, so a second request from the same player replaces the first.
  std::string itemId() const override { return inviter.pid; }
  double sortValue() const override { return time; }
};

}  // namespace lv
