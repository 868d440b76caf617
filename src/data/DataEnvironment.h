// What the records read from the global state that is not reachable from here yet: the
// signed-in player, and the log. Kept in one place so that wiring it later touches one file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lv {

class DataPlayer;

struct DataEnvironment {
  // The signed-in player's record; null while no global state exists.
  static const DataPlayer* SignedInPlayer();
  // pid of the signed-in player; absent when nobody is signed in.
  static std::optional<std::string> SignedInPlayerId();
  static bool LogEnabled();
  static void Log(std::string_view line);

  // Stand-ins used until the global state and the log are reachable from here; tests set them.
  struct Hooks {
    std::function<const DataPlayer*()> signedInPlayer;
    std::function<void(std::string_view)> log;
  };
  static Hooks& hooks();
};

}  // namespace lv
