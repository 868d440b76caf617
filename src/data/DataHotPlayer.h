// A player featured in the lobby's hot player list for a paid period.
#pragma once

#include <optional>
#include <string>

#include "data/LVDataObjectBase.h"
#include "platform/services/JsonUtil.h"

namespace lv {

class DataHotPlayer : public LVDataObjectBase {
 public:
  std::string pid;
  std::string pn;
  std::string gender;
  double start = 0;  // whole seconds since the epoch
  double end = 0;    // whole seconds since the epoch
  std::optional<std::string> fbid;
  std::string bio;

  DataHotPlayer() = default;
  // Fills from a hot player object; a bad field stops the fill there and is logged.
  explicit DataHotPlayer(const nlohmann::ordered_json& hotPlayerData);

  std::string itemId() const override { return pid; }
  // end while the period runs, end / 2 once it is over, so that expired players sink below
  // every current one in the descending list. Depends on the time of the call.
  double sortValue() const override;
};

}  // namespace lv
