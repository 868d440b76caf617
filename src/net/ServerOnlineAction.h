// Names of the events the game server pushes on its own, each returning its code.
#pragma once

#include <string>
#include <utility>

namespace lv {

// Wraps the code of a server push in a type of its own, so that handlers are registered and events
// triggered by a name instead of a bare string. Each accessor builds a new object by value;
// nothing is shared between calls. SocketController registers a handler for each of these codes
// when it awakes.
class ServerOnlineAction {
 public:
  explicit ServerOnlineAction(std::string value) : Value(std::move(value)) {}

  std::string Value;

  static ServerOnlineAction USER_RECEIVED_MESSAGE() { return ServerOnlineAction("OA_MSG"); }
  static ServerOnlineAction USER_RECEIVED_DUEL_REQUEST() { return ServerOnlineAction("OA_DUL"); }
  static ServerOnlineAction USER_RECEIVED_FRIENDSHIP_REQUEST() { return ServerOnlineAction("OA_FRN"); }
  static ServerOnlineAction USER_RECEIVED_NOTIFICATION() { return ServerOnlineAction("OA_NOT"); }
  static ServerOnlineAction HOT_PLAYER_ADDED() { return ServerOnlineAction("OA_HPA"); }
  static ServerOnlineAction HOT_PLAYER_REMOVED() { return ServerOnlineAction("OA_HPR"); }
  static ServerOnlineAction HOT_PLAYER_LIST() { return ServerOnlineAction("OA_HPL"); }
  static ServerOnlineAction NEED_FACEBOOK_UPDATE() { return ServerOnlineAction("OA_NFU"); }
  static ServerOnlineAction RECEIVED_CLIENT_ACTION() { return ServerOnlineAction("_RCA_"); }

  // Lets a code go straight to a function that takes a string, such as SocketController::Register.
  operator const std::string&() const { return Value; }
  bool operator==(const ServerOnlineAction& other) const { return Value == other.Value; }
};

}  // namespace lv
