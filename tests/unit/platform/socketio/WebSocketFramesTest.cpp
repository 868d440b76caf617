// Taking a server's WebSocket byte stream apart: whole, and fed one byte at a time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/socketio/WebSocketFrames.h"

namespace lv::websocket_frames {
namespace {

// A server frame (unmasked). `length` forces a longer length form than needed.
std::string F(int first, const std::string& payload, int lengthForm = 0) {
  std::string out(1, static_cast<char>(first));
  const std::size_t n = payload.size();
  if (lengthForm == 0 && n < 126) {
    out.push_back(static_cast<char>(n));
  } else if (lengthForm <= 16 && n < 65536) {
    out.push_back(126);
    out.push_back(static_cast<char>(n >> 8));
    out.push_back(static_cast<char>(n & 0xff));
  } else {
    out.push_back(127);
    for (int shift = 56; shift >= 0; shift -= 8)
      out.push_back(static_cast<char>((uint64_t{n} >> shift) & 0xff));
  }
  return out + payload;
}

std::string Describe(const Frame& f) {
  switch (f.kind) {
    case Frame::Kind::Text:
      return "text:" + f.payload;
    case Frame::Kind::Binary:
      return "binary:" + f.payload;
    case Frame::Kind::Ping:
      return "ping:" + f.payload;
    case Frame::Kind::Pong:
      return "pong:" + f.payload;
    case Frame::Kind::Close:
      return "close:" + std::to_string(f.closeCode) + ":" + f.payload;
    case Frame::Kind::Error:
      return "error:" + f.payload;
  }
  return "?";
}

std::vector<std::string> Take(Reader& r) {
  std::vector<std::string> out;
  Frame f;
  while (r.Next(f)) out.push_back(Describe(f));
  return out;
}

TEST(WebSocketFrames, TakesAServerStreamApartWholeOrByteByByte) {
  const std::string big(70000, 'x');
  const std::string mid(300, 'y');
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> frames;
  };
  const Case cases[] = {
      {"text", F(0x81, "42[\"a\",1]"), {"text:42[\"a\",1]"}},
      {"empty text", F(0x81, ""), {"text:"}},
      {"two in one piece", F(0x81, "2") + F(0x81, "3probe"), {"text:2", "text:3probe"}},
      {"16-bit length", F(0x81, mid), {"text:" + mid}},
      {"64-bit length", F(0x81, big), {"text:" + big}},
      {"fragments with a ping between",
       F(0x01, "4") + F(0x89, "p") + F(0x00, "2[") + F(0x80, "]"),
       {"ping:p", "text:42[]"}},
      {"binary", F(0x82, "\x01\x02"), {"binary:\x01\x02"}},
      {"pong", F(0x8A, "x"), {"pong:x"}},
      {"close with a code", F(0x88, std::string("\x03\xe8", 2) + "bye"), {"close:1000:bye"}},
      {"close without one", F(0x88, ""), {"close:1005:"}},
      // Broken streams: an error, and nothing after it.
      {"masked", std::string("\x81\x81", 2) + "abcdx" + F(0x81, "a"), {"error:masked frame from the server"}},
      {"reserved bit", F(0xC1, "a"), {"error:reserved bits set"}},
      {"unknown opcode", F(0x83, "a"), {"error:unknown opcode"}},
      {"unknown control opcode", F(0x8B, "a"), {"error:unknown opcode"}},
      {"fragmented control", F(0x09, "a"), {"error:fragmented control frame"}},
      {"long control", F(0x89, mid), {"error:control frame too long"}},
      {"continuation alone", F(0x80, "a"), {"error:continuation without a message"}},
      {"message inside a message",
       F(0x01, "a") + F(0x81, "b"),
       {"error:new message inside a fragmented one"}},
      {"close with one byte", F(0x88, "\x03"), {"error:close frame with a one-byte body"}},
      {"long form for a short length", F(0x81, "abc", 16), {"error:length not in its shortest form"}},
      {"text after the error", F(0x83, "") + F(0x81, "a"), {"error:unknown opcode"}},
  };
  for (const auto& c : cases) {
    Reader whole(100000);
    whole.Feed(c.bytes);
    EXPECT_EQ(Take(whole), c.frames) << c.what;
    EXPECT_EQ(Take(whole), std::vector<std::string>{}) << c.what << ": nothing twice";

    Reader bytewise(100000);
    std::vector<std::string> got;
    for (char b : c.bytes) {
      bytewise.Feed(std::string_view(&b, 1));
      for (auto& f : Take(bytewise)) got.push_back(f);
    }
    EXPECT_EQ(got, c.frames) << c.what << " (byte by byte)";
  }
}

TEST(WebSocketFrames, RefusesAMessageOverTheLimitBeforeItArrives) {
  // The limit counts all fragments of a message; a frame announcing more is refused from its
  // header alone, before its payload is buffered.
  Reader r(10);
  r.Feed(F(0x01, "123456") + F(0x80, "78901"));
  EXPECT_EQ(Take(r), std::vector<std::string>{"error:message too big"});

  Reader header(1000);
  header.Feed(std::string("\x81\x7f\x00\x00\x00\x01\x00\x00\x00\x00", 10));  // 4 GiB announced
  EXPECT_EQ(Take(header), std::vector<std::string>{"error:message too big"});

  Reader exact(10);
  exact.Feed(F(0x01, "12345") + F(0x80, "67890"));
  EXPECT_EQ(Take(exact), std::vector<std::string>{"text:1234567890"});
}

TEST(WebSocketFrames, AKeptPartialFrameDoesNotMakeTheBufferGrow) {
  // A long session where every read ends inside the next frame: the frames taken apart must
  // not pile up in front of the partial one.
  Reader r(1 << 20);
  const std::string frame = F(0x81, std::string(1000, 'z'));
  r.Feed(frame.substr(0, 10));
  for (int i = 0; i < 2000; ++i) {
    r.Feed(frame.substr(10) + frame.substr(0, 10));
    ASSERT_EQ(Take(r), std::vector<std::string>{"text:" + std::string(1000, 'z')}) << i;
    EXPECT_EQ(r.Buffered(), 10u);
  }
  EXPECT_LT(r.Held(), 4 * frame.size());
}

}  // namespace
}  // namespace lv::websocket_frames
