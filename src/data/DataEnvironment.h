// What the records read from the rest of the client: the clock, the signed-in player, the
// social-network token, the event bus, the energy constants, texts and the log. Kept in one
// place so that the records do not depend on how the global state holds these.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lv {

class DataPlayer;

struct DataEnvironment {
  // Seconds since 1970-01-01 00:00 UTC, with fractions (device clock).
  static double CurrentTime();
  // The signed-in player's record; never null once the global state exists.
  static const DataPlayer* SignedInPlayer();
  // pid of the signed-in player; absent when nobody is signed in.
  static std::optional<std::string> SignedInPlayerId();
  static std::optional<std::string> FacebookAccessToken();
  static void RaiseEvent(const std::string& name);
  static int EnergyMax();
  static int EnergyChargeTime();
  // The localised text of a key in the current language.
  static std::string Text(const std::string& key);
  static bool LogEnabled();
  static void Log(std::string_view line);

  // Stand-ins used until the global state is reachable from here; tests set them.
  struct Hooks {
    std::function<double()> currentTime;
    std::function<const DataPlayer*()> signedInPlayer;
    std::function<std::optional<std::string>()> facebookAccessToken;
    std::function<void(const std::string&)> raiseEvent;
    std::function<int()> energyMax;
    std::function<int()> energyChargeTime;
    std::function<std::string(const std::string&)> text;
    std::function<void(std::string_view)> log;
  };
  static Hooks& hooks();
};

}  // namespace lv
