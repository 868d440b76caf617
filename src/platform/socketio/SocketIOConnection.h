#pragma once

// What the game's protocol layer needs of a Socket.IO connection. SocketIOClient is the real
// one; tests of the protocol layer put a fake behind the same interface.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace lv {

class SocketIOConnection {
 public:
  // Receives the event's name and its first argument ({} when the event has none).
  using Handler = std::function<void(const std::string& event, const nlohmann::ordered_json& data)>;

  virtual ~SocketIOConnection() = default;

  // Adds a handler for an event name; several handlers per name run in the order added.
  virtual void On(const std::string& event, Handler handler) = 0;
  // Starts connecting; the connection then keeps itself up until Close().
  virtual void Connect() = 0;
  // Sends an event with one JSON argument; false when it was dropped (not connected, too large).
  virtual bool Emit(const std::string& event, const nlohmann::ordered_json& data) = 0;
  // Stops the connection and its reconnection.
  virtual void Close() = 0;
};

}  // namespace lv
