// The signed-in player as the records see it, and the records' log lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lv {

class DataPlayer;

struct DataEnvironment {
  // The global state's player record; null while no global state exists.
  static const DataPlayer* SignedInPlayer();
  // pid of the signed-in player; absent when nobody is signed in.
  static std::optional<std::string> SignedInPlayerId();
  static bool LogEnabled();
  static void Log(std::string_view line);
};

}  // namespace lv
