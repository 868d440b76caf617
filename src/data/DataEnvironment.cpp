#include "data/DataEnvironment.h"

#include "data/DataPlayer.h"
#include "platform/services/Log.h"

namespace lv {

DataEnvironment::Hooks& DataEnvironment::hooks() {
  static Hooks instance;
  return instance;
}

const DataPlayer* DataEnvironment::SignedInPlayer() {
  return hooks().signedInPlayer ? hooks().signedInPlayer() : nullptr;
}

std::optional<std::string> DataEnvironment::SignedInPlayerId() {
  const DataPlayer* player = SignedInPlayer();
  if (player == nullptr) return std::nullopt;
  return player->pid;
}

bool DataEnvironment::LogEnabled() { return static_cast<bool>(hooks().log) || log::Enabled(); }

void DataEnvironment::Log(std::string_view line) {
  if (hooks().log) {
    hooks().log(line);
    return;
  }
  log::Debug("{}", line);
}

}  // namespace lv
