#include "data/DataEnvironment.h"

#include "core/GlobalData.h"
#include "data/DataPlayer.h"
#include "platform/services/Log.h"

namespace lv {

const DataPlayer* DataEnvironment::SignedInPlayer() {
  GlobalData* global = GlobalData::Instance();
  return global != nullptr ? global->player.get() : nullptr;
}

std::optional<std::string> DataEnvironment::SignedInPlayerId() {
  const DataPlayer* player = SignedInPlayer();
  if (player == nullptr) return std::nullopt;
  return player->pid;
}

bool DataEnvironment::LogEnabled() { return log::Enabled(); }

void DataEnvironment::Log(std::string_view line) { log::Debug("{}", line); }

}  // namespace lv
