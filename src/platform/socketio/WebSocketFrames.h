#pragma once

// The frames a WebSocket server sends to a client (RFC 6455), taken apart without any I/O: the
// bytes go in as they come off the socket, in pieces of any size, and whole messages and
// control frames come out. No extension is negotiated, so reserved bits are an error; frames
// from a server are never masked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lv::websocket_frames {

struct Frame {
  enum class Kind {
    Text,    // a whole text message (its fragments joined)
    Binary,  // a whole binary message
    Ping,    // answered with a pong carrying `payload`
    Pong,
    Close,  // the peer closes; `closeCode` is 1005 when it gave none
    Error,  // the stream is broken (`payload` says why); nothing more comes out
  };
  Kind kind = Kind::Text;
  std::string payload;
  uint16_t closeCode = 0;
};

class Reader {
 public:
  // `maxMessage`: the largest message (all fragments together) accepted.
  explicit Reader(std::size_t maxMessage) : maxMessage_(maxMessage) {}

  void Feed(std::string_view bytes) { buffer_.append(bytes); }

  // The next whole frame or message, or false when more bytes are needed. After an Error,
  // always false.
  bool Next(Frame& out);

  // Bytes fed but not yet taken apart, and the bytes kept for them (frames taken apart are
  // dropped from the buffer once they are most of it).
  std::size_t Buffered() const { return buffer_.size() - at_; }
  std::size_t Held() const { return buffer_.size(); }

 private:
  bool Fail(Frame& out, const char* why);

  std::size_t maxMessage_;
  std::string buffer_;
  std::size_t at_ = 0;      // where the next frame starts in buffer_
  std::string message_;     // fragments of a message not finished yet
  int messageOpcode_ = -1;  // 1 or 2 while a message is in fragments, else -1
  bool broken_ = false;
};

}  // namespace lv::websocket_frames
