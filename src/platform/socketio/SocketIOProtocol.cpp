/*
 * Translates between Socket.IO text and plain structures, keeping no state between calls. ParseUrl
 * turns an address into what a WebSocket upgrade request needs, and ParseHandshake reads the JSON
 * of the open packet. An incoming packet goes through ParsePacket, which strips its parts in wire
 * order, and an event then through DecodeEvent, which moves the argument out. ConnectAuth and
 * EncodeEvent build what is sent. Malformed input gives an empty result or false rather than an
 * exception.
 */
#include "platform/socketio/SocketIOProtocol.h"

#include <algorithm>
#include <cctype>

#include "platform/services/JsonUtil.h"

namespace lv::socketio {

namespace {

// substr clamps to the length of s, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Compares whole keys between ampersands: for "EIO", the part "EIO=4" matches, while "EIOX=4" and
// a bare "EIO" do not.
bool HasQueryKey(std::string_view query, std::string_view key) {
  size_t pos = 0;
  // The bound is inclusive because a trailing '&' leaves pos equal to the size, where substr is
  // still valid and yields an empty part.
  while (pos <= query.size()) {
    size_t amp = query.find('&', pos);
    std::string_view part =
        query.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
    if (StartsWith(part, key) && part.size() > key.size() && part[key.size()] == '=') return true;
    if (amp == std::string_view::npos) break;
    pos = amp + 1;
  }
  return false;
}

}  // namespace

std::optional<Endpoint> ParseUrl(const std::string& url, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<Endpoint> {
    if (error) *error = std::string(why) + ": \"" + url + "\"";
    return std::nullopt;
  };
  Endpoint ep;
  std::string_view rest(url);
  // The server setting may be written as the HTTP address of the game server.
  if (StartsWith(rest, "wss://") || StartsWith(rest, "https://")) {
    ep.tls = true;
    rest.remove_prefix(rest.find("://") + 3);
  } else if (StartsWith(rest, "ws://") || StartsWith(rest, "http://")) {
    rest.remove_prefix(rest.find("://") + 3);
  } else {
    return fail("the server address must start with ws://, wss://, http:// or https://");
  }
  size_t slash = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, slash);
  std::string_view pathQuery = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  if (authority.find('@') != std::string_view::npos) return fail("user information is not supported in");

  std::string_view portText;
  // The colons of an IPv6 address must not be taken for the port's, so a port is looked for only
  // after the closing bracket: "[::1]:8080" gives host "::1" and port "8080".
  if (StartsWith(authority, "[")) {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return fail("unbalanced brackets in");
    ep.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return fail("bad port in");
      portText = after.substr(1);
    }
  } else {
    size_t colon = authority.rfind(':');
    ep.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
  }
  if (ep.host.empty()) return fail("no host in");
  // A colon with nothing after it counts as no port and gets the scheme's default.
  if (!portText.empty()) {
    // The length is checked before std::stoi runs, which keeps the number at 99999 or less and the
    // conversion from overflowing.
    if (portText.size() > 5) return fail("bad port in");
    for (char c : portText)
      if (!std::isdigit(static_cast<unsigned char>(c))) return fail("bad port in");
    if (std::stoi(std::string(portText)) > 65535 || std::stoi(std::string(portText)) == 0)
      return fail("bad port in");
    ep.port = std::string(portText);
  } else {
    ep.port = ep.tls ? "443" : "80";
  }
  // The brackets were taken off for ep.host, but the Host header needs them back.
  bool ipv6 = ep.host.find(':') != std::string::npos;
  ep.hostHeader = (ipv6 ? "[" + ep.host + "]" : ep.host);
  // Only a port written in the URL goes into the header, even if it equals the default.
  if (!portText.empty()) ep.hostHeader += ":" + ep.port;

  std::string_view path = pathQuery.substr(0, pathQuery.find('?'));
  std::string_view query;
  // Without the test, q + 1 would wrap from npos to 0 and take the path as the query.
  if (size_t q = pathQuery.find('?'); q != std::string_view::npos) query = pathQuery.substr(q + 1);
  std::string target = (path.empty() || path == "/") ? std::string("/socket.io/") : std::string(path);
  std::string fullQuery(query);
  auto add = [&](const char* kv) {
    if (!fullQuery.empty()) fullQuery += '&';
    fullQuery += kv;
  };
  // Parameters already present in the URL win; only missing ones are appended.
  if (!HasQueryKey(query, "EIO")) add("EIO=4");
  if (!HasQueryKey(query, "transport")) add("transport=websocket");
  ep.target = target + "?" + fullQuery;
  return ep;
}

// Only text that is not a JSON object is refused. A missing or wrongly typed field keeps its
// default, so sid may come back empty.
std::optional<Handshake> ParseHandshake(std::string_view text) {
  nlohmann::ordered_json j;
  if (!json::Parse(text, j) || !j.is_object()) return std::nullopt;
  Handshake h;
  if (auto it = j.find("sid"); it != j.end() && it->is_string()) h.sid = it->get<std::string>();
  // A value that is no positive number keeps the default; any other is clamped while still a
  // double, before it becomes an integer.
  auto number = [&](const char* key, int64_t& out, int64_t lo, int64_t hi) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return;
    // Reading as a double takes integers and fractions alike: an interval of 0.5 ends up as 1 and
    // one of 9e18 as 3600000.
    const double v = it->get<double>();
    if (!(v > 0)) return;
    out = static_cast<int64_t>(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi)));
  };
  number("pingInterval", h.pingInterval, Handshake::kMinMs, Handshake::kMaxMs);
  number("pingTimeout", h.pingTimeout, Handshake::kMinMs, Handshake::kMaxMs);
  number("maxPayload", h.maxPayload, 1, Handshake::kMaxPayloadLimit);
  return h;
}

// Each part is removed before the next is looked at, so the order of the steps is the grammar. The
// text 2/chat,12["hi",1] gives an Event in "/chat" with acknowledgement id 12 and the payload
// ["hi",1].
std::optional<Packet> ParsePacket(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<Packet> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  if (text.empty() || text[0] < '0' || text[0] > '6') return fail("unknown packet type");
  Packet p;
  p.type = static_cast<SocketPacket>(text[0]);
  text.remove_prefix(1);
  // The type stays binary after the count is skipped, so DecodeEvent later refuses such a packet.
  if (p.type == SocketPacket::BinaryEvent || p.type == SocketPacket::BinaryAck) {
    // "<attachments>-" precedes the namespace; we do not take binary attachments.
    size_t dash = text.find('-');
    if (dash == std::string_view::npos) return fail("binary packet without its attachment count");
    text.remove_prefix(dash + 1);
  }
  // Without a comma the whole rest is the namespace and the payload stays null, as in "1/chat".
  if (!text.empty() && text[0] == '/') {
    size_t comma = text.find(',');
    p.nsp = std::string(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  if (digits > 0) {
    // Nineteen digits always fit into 64 unsigned bits, twenty may not, and std::stoull would then
    // throw.
    if (digits > 19) return fail("acknowledgement id too long");
    p.ackId = std::stoull(std::string(text.substr(0, digits)));
    text.remove_prefix(digits);
  }
  if (!text.empty()) {
    std::string why;
    if (!json::Parse(text, p.payload, &why)) return fail("payload refused: " + why);
  }
  return p;
}

// With `withOffset`, ["move",{"x":1},"77"] gives the argument {"x":1} and the offset "77", while
// ["hi","77"] gives {} and "77". Arguments beyond the first are dropped. On failure `out` is left
// untouched.
bool DecodeEvent(Packet&& packet, bool withOffset, Event& out, std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (packet.type != SocketPacket::Event) return fail("not an event");
  auto& items = packet.payload;
  if (!items.is_array() || items.empty() || !items[0].is_string()) return fail("event without a name");
  out.name = items[0].get<std::string>();
  // The caller may reuse `out`, so an earlier event's offset must not survive.
  out.offset.reset();
  std::size_t args = items.size() - 1;
  // Requiring an argument keeps the name of a one-element event from being taken for the offset.
  if (withOffset && args >= 1 && items.back().is_string()) {
    out.offset = items.back().get<std::string>();
    --args;
  }
  out.arg = args >= 1 ? std::move(items[1]) : nlohmann::ordered_json::object();
  return true;
}

nlohmann::ordered_json ConnectAuth(const nlohmann::ordered_json& auth, const std::string& pid,
                                   const std::string& offset) {
  // An offset is sent only together with a pid; without one, `auth` goes out unchanged, even when
  // null.
  if (pid.empty()) return auth;
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["pid"] = pid;
  if (!offset.empty()) out["offset"] = offset;
  // The caller's own "pid" and "offset" are skipped, so they can't replace the session's values.
  if (auth.is_object())
    for (const auto& [key, value] : auth.items())
      if (key != "pid" && key != "offset") out[key] = value;
  return out;
}

std::string EncodeEvent(const std::string& event, const nlohmann::ordered_json& arg) {
  // The name is dumped as a JSON string on its own so that no array has to be built.
  std::string out = "42[";
  // The replace handler writes a substitute character for invalid UTF-8, where the default one
  // would throw.
  out += nlohmann::ordered_json(event).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  out += ',';
  out += arg.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  out += ']';
  return out;
}

}  // namespace lv::socketio
