/*
 * Decodes a server's WebSocket byte stream into whole messages and control frames. Fed bytes
 * collect in one buffer, and Next reads on from at_, absorbing unfinished fragments until it has
 * something to hand out. One feed can hold several frames, so Next is to be called until it
 * returns false. The first violation discards the buffered data and ends the stream for good.
 */
#include "platform/socketio/WebSocketFrames.h"

namespace lv::websocket_frames {

namespace {
constexpr int kContinuation = 0x0, kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9, kPong = 0xA;
}  // namespace

// Returns true so that Next can pass the result straight on: the caller receives the Error frame
// once, and broken_ makes later calls return false.
bool Reader::Fail(Frame& out, const char* why) {
  broken_ = true;
  buffer_.clear();
  at_ = 0;
  message_.clear();
  out = Frame{Frame::Kind::Error, why, 0};
  return true;
}

// Leaving the loop by break means too few bytes. An incomplete frame is not consumed, so its
// header is read again on the next call.
bool Reader::Next(Frame& out) {
  if (broken_) return false;
  for (;;) {
    const std::size_t avail = buffer_.size() - at_;
    if (avail < 2) break;
    const auto* p = reinterpret_cast<const unsigned char*>(buffer_.data() + at_);
    const bool fin = (p[0] & 0x80) != 0;
    const int opcode = p[0] & 0x0F;
    if ((p[0] & 0x70) != 0) return Fail(out, "reserved bits set");
    if ((p[1] & 0x80) != 0) return Fail(out, "masked frame from the server");
    uint64_t length = p[1] & 0x7F;
    std::size_t header = 2;
    if (length == 126) {
      if (avail < 4) break;
      // The values 126 and 127 announce a length in the next 2 or 8 bytes, high byte first: 0x01
      // 0x00 means 256.
      length = (uint64_t{p[2]} << 8) | p[3];
      header = 4;
      if (length < 126) return Fail(out, "length not in its shortest form");
    } else if (length == 127) {
      if (avail < 10) break;
      length = 0;
      for (int i = 0; i < 8; ++i) length = (length << 8) | p[2 + i];
      header = 10;
      if (length >> 63) return Fail(out, "length out of range");
      if (length < 65536) return Fail(out, "length not in its shortest form");
    }
    // Control frames may arrive between the fragments of a message, so their branch leaves
    // message_ and messageOpcode_ alone.
    const bool control = (opcode & 0x8) != 0;
    if (control) {
      if (opcode != kClose && opcode != kPing && opcode != kPong) return Fail(out, "unknown opcode");
      if (!fin) return Fail(out, "fragmented control frame");
      if (length > 125) return Fail(out, "control frame too long");
    } else {
      if (opcode != kContinuation && opcode != kText && opcode != kBinary) return Fail(out, "unknown opcode");
      if (opcode == kContinuation && messageOpcode_ < 0) return Fail(out, "continuation without a message");
      if (opcode != kContinuation && messageOpcode_ >= 0)
        return Fail(out, "new message inside a fragmented one");
      // Judged from the header, before the payload is waited for. With a limit of 100, fragments
      // of 60 and 50 bytes fail at the second.
      if (length > maxMessage_ || message_.size() + length > maxMessage_) return Fail(out, "message too big");
    }
    // A frame within the limit is waited for whole before it is taken apart.
    if (avail - header < length) break;
    // This view points into buffer_, so the payload must be copied out before the buffer is
    // trimmed below.
    std::string_view payload(buffer_.data() + at_ + header, static_cast<std::size_t>(length));
    at_ += header + static_cast<std::size_t>(length);

    if (control) {
      if (opcode == kPing) {
        out = Frame{Frame::Kind::Ping, std::string(payload), 0};
      } else if (opcode == kPong) {
        out = Frame{Frame::Kind::Pong, std::string(payload), 0};
      } else {
        // A body is either empty or starts with a two-byte code, high byte first: 0x03 0xE8 is
        // 1000. The reason text follows it.
        if (payload.size() == 1) return Fail(out, "close frame with a one-byte body");
        uint16_t code = 1005;
        if (payload.size() >= 2)
          code = static_cast<uint16_t>((static_cast<unsigned char>(payload[0]) << 8) |
                                       static_cast<unsigned char>(payload[1]));
        out = Frame{Frame::Kind::Close, std::string(payload.size() > 2 ? payload.substr(2) : ""), code};
      }
    } else {
      if (opcode != kContinuation) messageOpcode_ = opcode;
      if (!fin) {
        message_.append(payload);
        continue;
      }
      out.kind = messageOpcode_ == kText ? Frame::Kind::Text : Frame::Kind::Binary;
      out.closeCode = 0;
      if (message_.empty()) {
        out.payload.assign(payload);
      } else {
        message_.append(payload);
        // The swap hands over the joined message without a copy; message_ then holds the caller's
        // old payload and has to be cleared.
        out.payload.swap(message_);
        message_.clear();
      }
      // Left set, it would make the next text or binary frame fail as a message inside another.
      messageOpcode_ = -1;
    }
    // Keep the buffer from growing: what was taken apart goes once it is most of it.
    if (at_ == buffer_.size()) {
      buffer_.clear();
      at_ = 0;
    } else if (at_ > 65536 && at_ * 2 > buffer_.size()) {
      buffer_.erase(0, at_);
      at_ = 0;
    }
    return true;
  }
  // Fragments absorbed by `continue` skip the trimming above, so their bytes are dropped here.
  if (at_ > 0 && at_ * 2 > buffer_.size()) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  return false;
}

}  // namespace lv::websocket_frames
