#pragma once

// The wire format of Engine.IO 4 and Socket.IO 5 text packets, kept apart from the I/O so
// that it can be checked on its own.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace lv::socketio {

struct Endpoint {
  bool tls = false;
  std::string host;        // without brackets for IPv6
  std::string port;        // "80" / "443" when the URL names none
  std::string hostHeader;  // what goes into the HTTP Host header
  std::string target;      // path and query of the WebSocket upgrade request
};

// Parses "ws://host[:port][/path][?query]" / "wss://..." ("http://" and "https://" stand for
// them). Returns nullopt and fills `error` for anything else.
std::optional<Endpoint> ParseUrl(const std::string& url, std::string* error);

// Engine.IO packet types (first character of every text frame).
enum class EnginePacket : char {
  Open = '0',
  Close = '1',
  Ping = '2',
  Pong = '3',
  Message = '4',
  Upgrade = '5',
  Noop = '6'
};

// Socket.IO packet types (first character after the Engine.IO "4").
enum class SocketPacket : char {
  Connect = '0',
  Disconnect = '1',
  Event = '2',
  Ack = '3',
  ConnectError = '4',
  BinaryEvent = '5',
  BinaryAck = '6'
};

// The values of the Engine.IO open packet. Whatever the server writes, they are brought into
// these ranges, so that the client's arithmetic on them stays defined: a value of 9e18 or
// 1e300 milliseconds is an hour, not an overflow.
struct Handshake {
  static constexpr int64_t kMinMs = 1;
  static constexpr int64_t kMaxMs = 3600 * 1000;
  static constexpr int64_t kMaxPayloadLimit = int64_t{1} << 30;

  std::string sid;
  int64_t pingInterval = 25000;  // milliseconds, kMinMs..kMaxMs
  int64_t pingTimeout = 20000;   // milliseconds, kMinMs..kMaxMs
  int64_t maxPayload = 1000000;  // bytes, 1..kMaxPayloadLimit
};
std::optional<Handshake> ParseHandshake(std::string_view json);

// A decoded Socket.IO packet (the text after the Engine.IO "4").
struct Packet {
  SocketPacket type = SocketPacket::Event;
  std::string nsp = "/";
  std::optional<uint64_t> ackId;
  nlohmann::ordered_json payload;  // null when the packet carries none
};
// Returns nullopt for text that is not a well-formed packet (unknown type, bad JSON, JSON
// beyond the parse limits of platform/services/JsonUtil.h), with the reason in *error.
std::optional<Packet> ParsePacket(std::string_view text, std::string* error = nullptr);

// A server event as the client hands it on: the name, the first argument ({} when there is
// none) and, when the server recovers connection states (it then appends the id of every
// packet it keeps for a replay as a last, text argument), that offset.
struct Event {
  std::string name;
  nlohmann::ordered_json arg;
  std::optional<std::string> offset;
};
// False (and the reason in *error) for a packet that is no event, or whose first element is
// no name. `withOffset`: the connection recovers states, so a last text element is the offset.
bool DecodeEvent(Packet&& packet, bool withOffset, Event& out, std::string* error = nullptr);

// The auth object of a namespace CONNECT: `auth` (an object, or null for none) with the
// previous session's "pid" and the "offset" of the last packet received added when there was
// one, so that the server can replay what was missed (socket.io's connection state recovery).
nlohmann::ordered_json ConnectAuth(const nlohmann::ordered_json& auth, const std::string& pid,
                                   const std::string& offset);

// The whole WebSocket frame of an event with one argument: 42["name",arg].
std::string EncodeEvent(const std::string& event, const nlohmann::ordered_json& arg);

}  // namespace lv::socketio
