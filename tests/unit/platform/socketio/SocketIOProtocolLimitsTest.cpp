// What a hostile server may write into the wire format: handshake numbers far out of range and
// packets nested or sized to exhaust the client. The parser brings the former into range and
// refuses the latter, whole, before any value of them exists.
#include <gtest/gtest.h>

#include <string>

#include "platform/socketio/SocketIOProtocol.h"

namespace lv {
namespace {

using socketio::Handshake;

TEST(SocketIOHandshake, ValuesOutOfRangeAreClamped) {
  struct Row {
    const char* value;  // written for all three
    int64_t interval, timeout, payload;
  };
  constexpr int64_t kMax = Handshake::kMaxMs, kBig = Handshake::kMaxPayloadLimit;
  const Row rows[] = {
      {"3000", 3000, 3000, 3000},
      {"9e18", kMax, kMax, kBig},
      {"1e300", kMax, kMax, kBig},
      {"18446744073709551615", kMax, kMax, kBig},
      {"0.25", Handshake::kMinMs, Handshake::kMinMs, 1},
      {"0", 25000, 20000, 1000000},  // no positive number: the defaults
      {"-5", 25000, 20000, 1000000},
      {"\"600\"", 25000, 20000, 1000000},
  };
  for (const Row& row : rows) {
    const std::string v = row.value;
    auto hs = socketio::ParseHandshake(R"({"sid":"s","pingInterval":)" + v + R"(,"pingTimeout":)" + v +
                                       R"(,"maxPayload":)" + v + "}");
    ASSERT_TRUE(hs) << v;
    EXPECT_EQ(hs->pingInterval, row.interval) << v;
    EXPECT_EQ(hs->pingTimeout, row.timeout) << v;
    EXPECT_EQ(hs->maxPayload, row.payload) << v;
  }
}

TEST(SocketIOPacket, DeeplyNestedOrHugePayloadsAreRefusedWhole) {
  std::string deep = "2[\"OA_NOT\",";
  for (int i = 0; i < 100000; ++i) deep += '[';
  for (int i = 0; i < 100000; ++i) deep += ']';
  deep += ']';
  std::string why;
  EXPECT_FALSE(socketio::ParsePacket(deep, &why));
  EXPECT_NE(why.find("deeper"), std::string::npos) << why;

  std::string huge = "2[\"OA_NOT\",\"" + std::string(17 * 1024 * 1024, 'x') + "\"]";
  EXPECT_FALSE(socketio::ParsePacket(huge, &why));
  EXPECT_NE(why.find("limit"), std::string::npos) << why;

  // A reply as deep as the game's own is taken.
  auto fine = socketio::ParsePacket(R"(2["G_ACB",{"data":{"board":{"letters":[[{"L":"A"}]]}}}])");
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->payload[1]["data"]["board"]["letters"][0][0]["L"], "A");
}

}  // namespace
}  // namespace lv

namespace lv {
namespace {

// With connection state recovery on, a server appends the packet's id as a last text argument.
TEST(SocketIOEvent, TheOffsetIsTakenOffOnlyWhenTheServerRecoversStates) {
  struct Row {
    const char* packet;
    bool withOffset;
    const char* arg;     // JSON of the argument handed on
    const char* offset;  // nullptr: none
  };
  const Row rows[] = {
      {R"(2["G_ACB",{"hash":"h"},"17-3"])", true, R"({"hash":"h"})", "17-3"},
      {R"(2["OA_HPR","17-4"])", true, "{}", "17-4"},
      {R"(2["OA_HPR"])", true, "{}", nullptr},
      {R"(2["G_ACB",{"hash":"h"},{"x":1}])", true, R"({"hash":"h"})", nullptr},
      {R"(2["echo","text"])", false, R"("text")", nullptr},
      {R"(2["echo","text","17-5"])", false, R"("text")", nullptr},
  };
  for (const Row& row : rows) {
    auto p = socketio::ParsePacket(row.packet);
    ASSERT_TRUE(p) << row.packet;
    socketio::Event e;
    ASSERT_TRUE(socketio::DecodeEvent(std::move(*p), row.withOffset, e)) << row.packet;
    EXPECT_EQ(e.arg.dump(), row.arg) << row.packet;
    EXPECT_EQ(e.offset.value_or("none"), row.offset ? row.offset : "none") << row.packet;
  }
  socketio::Event e;
  for (const char* bad : {"2[]", "2[1,2]", "2{\"a\":1}", "0{\"sid\":\"s\"}"})
    EXPECT_FALSE(socketio::DecodeEvent(std::move(*socketio::ParsePacket(bad)), true, e)) << bad;
}

TEST(SocketIOEvent, TheConnectAuthCarriesTheSessionToRecover) {
  using J = nlohmann::ordered_json;
  EXPECT_TRUE(socketio::ConnectAuth(nullptr, "", "").is_null());
  EXPECT_EQ(socketio::ConnectAuth(J{{"token", "t"}}, "", "9"), (J{{"token", "t"}}));
  EXPECT_EQ(socketio::ConnectAuth(nullptr, "p1", "").dump(), R"({"pid":"p1"})");
  EXPECT_EQ(socketio::ConnectAuth(J{{"token", "t"}, {"pid", "forged"}}, "p1", "17-3").dump(),
            R"({"pid":"p1","offset":"17-3","token":"t"})");
}

}  // namespace
}  // namespace lv
