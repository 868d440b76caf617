// Names of events that start in the client itself (server pushes use their own names).
#pragma once

#include <string>
#include <utility>

namespace lv {

class ClientAction {
 public:
  explicit ClientAction(std::string value) : Value(std::move(value)) {}

  std::string Value;

  // Raised by the player record at the end of every fill from the server.
  static ClientAction UPDATE_TOP_PANEL() { return ClientAction("UPDATE_TOP"); }
  // Raised once the player's new language is current, stored and its word list loading.
  static ClientAction LANGUAGE_CHANGED() { return ClientAction("LANGUAGE_CHANGED"); }

  // Raised when waiting requests leave the global lists outside the requests screen (a block
  // withdraws the blocked player's), so that what shows them redraws.
  static ClientAction REQUESTS_CHANGED() { return ClientAction("REQUESTS_CHANGED"); }

  operator const std::string&() const { return Value; }
  bool operator==(const ClientAction& other) const { return Value == other.Value; }
};

}  // namespace lv
