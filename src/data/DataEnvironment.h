// What the records read from the global state that is not reachable from here yet (the
// signed-in player), and their log. Kept in one place so that wiring it later touches one file.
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

  // Stand-ins: the signed-in player until the global state holds it; the log for tests.
  struct Hooks {
    std::function<const DataPlayer*()> signedInPlayer;
    std::function<void(std::string_view)> log;
  };
  static Hooks& hooks();
};

}  // namespace lv
