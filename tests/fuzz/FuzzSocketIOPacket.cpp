// libFuzzer target: one WebSocket text frame as a server may write it, through the same steps
// the client's I/O thread takes: the Engine.IO handshake, the Socket.IO packet, the event's
// name, argument and recovery offset, and what a handler or the log does with the argument.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/services/JsonUtil.h"
#include "platform/services/Log.h"
#include "platform/socketio/SocketIOProtocol.h"

using namespace lv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view frame(reinterpret_cast<const char*>(data), size);
  if (frame.empty()) return 0;
  if (frame[0] == '0') {
    if (auto hs = socketio::ParseHandshake(frame.substr(1))) {
      // The client adds them up for its ping window: the clamps keep that defined.
      const int64_t window = hs->pingInterval + hs->pingTimeout;
      if (window <= 0 || hs->maxPayload <= 0) __builtin_trap();
    }
    return 0;
  }
  if (frame[0] != '4') return 0;
  std::string why;
  auto packet = socketio::ParsePacket(frame.substr(1), &why);
  if (!packet) return 0;
  for (bool withOffset : {false, true}) {
    socketio::Packet copy = *packet;
    socketio::Event event;
    if (!socketio::DecodeEvent(std::move(copy), withOffset, event)) continue;
    const Json kept = event.arg;  // handlers copy what they keep
    const std::string again = socketio::EncodeEvent(event.name, kept);
    (void)log::Redact(again);
  }
  return 0;
}
