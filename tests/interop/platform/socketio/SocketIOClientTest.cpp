// The Socket.IO client against the real socket.io 4 server (echo_server.js), over loopback.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "interop/platform/socketio/SocketIOTestSupport.h"
#include "platform/socketio/SocketIOProtocol.h"

namespace lv {
namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;
using test::NodeProcess;
using testing::MainQueue;
using testing::Recorder;

// ---- wire format ------------------------------------------------------------------------

TEST(SocketIOProtocol, ParsesServerAddresses) {
  struct Case {
    std::string url;
    bool ok;
    bool tls;
    std::string host, port, hostHeader, target;
  };
  const Case cases[] = {
      {"ws://127.0.0.1:3000", true, false, "127.0.0.1", "3000", "127.0.0.1:3000",
       "/socket.io/?EIO=4&transport=websocket"},
      {"ws://game.example", true, false, "game.example", "80", "game.example",
       "/socket.io/?EIO=4&transport=websocket"},
      {"wss://game.example/", true, true, "game.example", "443", "game.example",
       "/socket.io/?EIO=4&transport=websocket"},
      {"ws://h:80/socket.io/?EIO=4&transport=websocket", true, false, "h", "80", "h:80",
       "/socket.io/?EIO=4&transport=websocket"},
      {"ws://[::1]:81/io/?x=1", true, false, "::1", "81", "[::1]:81", "/io/?x=1&EIO=4&transport=websocket"},
      {"http://127.0.0.1:5170", true, false, "127.0.0.1", "5170", "127.0.0.1:5170",
       "/socket.io/?EIO=4&transport=websocket"},
      {"https://game.example", true, true, "game.example", "443", "game.example",
       "/socket.io/?EIO=4&transport=websocket"},
      {"ftp://h:80", false},
      {"ws://:80", false},
      {"ws://h:99999", false},
      {"ws://h:8a", false},
      {"ws://user@h", false},
  };
  for (const auto& c : cases) {
    std::string error;
    auto ep = socketio::ParseUrl(c.url, &error);
    ASSERT_EQ(ep.has_value(), c.ok) << c.url;
    if (!c.ok) {
      EXPECT_NE(error.find(c.url), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(ep->tls, c.tls) << c.url;
    EXPECT_EQ(ep->host, c.host) << c.url;
    EXPECT_EQ(ep->port, c.port) << c.url;
    EXPECT_EQ(ep->hostHeader, c.hostHeader) << c.url;
    EXPECT_EQ(ep->target, c.target) << c.url;
  }
}

TEST(SocketIOProtocol, DecodesPacketsAndRejectsGarbage) {
  auto ev = socketio::ParsePacket(R"(2["a",{"k":1}])");
  ASSERT_TRUE(ev);
  EXPECT_EQ(ev->type, socketio::SocketPacket::Event);
  EXPECT_EQ(ev->nsp, "/");
  EXPECT_FALSE(ev->ackId);
  EXPECT_EQ(ev->payload, json::parse(R"(["a",{"k":1}])"));

  auto withAck = socketio::ParsePacket(R"(2/chat,17["b"])");
  ASSERT_TRUE(withAck);
  EXPECT_EQ(withAck->nsp, "/chat");
  EXPECT_EQ(withAck->ackId, 17u);

  auto connect = socketio::ParsePacket(R"(0{"sid":"xyz"})");
  ASSERT_TRUE(connect);
  EXPECT_EQ(connect->type, socketio::SocketPacket::Connect);
  EXPECT_EQ(connect->payload["sid"], "xyz");

  auto disconnect = socketio::ParsePacket("1");
  ASSERT_TRUE(disconnect);
  EXPECT_TRUE(disconnect->payload.is_null());

  for (const char* bad : {"", "9[]", "2[\"a\",", "2{bad json}", "200000000000000000000[]"})
    EXPECT_FALSE(socketio::ParsePacket(bad)) << bad;

  EXPECT_EQ(socketio::EncodeEvent("Ad", json{{"s", "Işık"}}), "42[\"Ad\",{\"s\":\"Işık\"}]");
  // Broken UTF-8 from a caller must not throw out of the encoder.
  EXPECT_NO_THROW(socketio::EncodeEvent("x", json("\xff\xfe")));

  auto hs = socketio::ParseHandshake(
      R"({"sid":"s1","upgrades":[],"pingInterval":300,"pingTimeout":200,"maxPayload":1000})");
  ASSERT_TRUE(hs);
  EXPECT_EQ(hs->sid, "s1");
  EXPECT_EQ(hs->pingInterval, 300);
  EXPECT_EQ(hs->pingTimeout, 200);
  EXPECT_EQ(hs->maxPayload, 1000);
  EXPECT_FALSE(socketio::ParseHandshake("not json"));
}

TEST(SocketIOReconnectDelay, FollowsTheJavaScriptClientsBackOff) {
  SocketIOOptions o;  // 1 s doubling to 5 s, randomisation 0.5
  struct Case {
    int attempt;
    double random;
    int64_t ms;
  };
  const Case cases[] = {
      {0, 0.0, 1000},   // even tenth: minus 0
      {1, 0.0, 2000},   //
      {2, 0.0, 4000},   //
      {3, 0.0, 5000},   // 8000 capped
      {40, 0.0, 5000},  // no overflow
      {0, 0.15, 1075},  // odd tenth (1): plus floor(0.15 * 0.5 * 1000)
      {0, 0.25, 875},   // even tenth (2): minus 125
      {2, 0.99, 5000},  // 4000 + 1980 capped
      {1, 0.95, 2950},  // odd tenth (9): plus 950
  };
  for (const auto& c : cases)
    EXPECT_EQ(SocketIOReconnectDelay(c.attempt, o, c.random).count(), c.ms) << c.attempt << " " << c.random;
  o.randomizationFactor = 0;
  EXPECT_EQ(SocketIOReconnectDelay(1, o, 0.95).count(), 2000);
}

// ---- against the server -------------------------------------------------------------------

class SocketIOClientTest : public ::testing::TestWithParam<testing::Delivery> {
 protected:
  // Starts (or restarts on `port`) the echo server with extra arguments.
  void StartServer(std::vector<std::string> args = {}, int port = 0) {
    args.push_back("--port");
    args.push_back(std::to_string(port));
    port_ = server_.Start(testing::EchoServerScript(), args);
  }

  SocketIOOptions Options(const std::string& scheme = "ws", const std::string& host = "127.0.0.1") {
    SocketIOOptions o;
    o.url = scheme + "://" + host + ":" + std::to_string(port_);
    // Short back-off so that recovery tests take a fraction of a second.
    o.reconnectionDelay = 100ms;
    o.reconnectionDelayMax = 400ms;
    o.connectTimeout = 3s;
    queue_.Watch(o);
    return o;
  }

  std::unique_ptr<SocketIOClient> MakeClient(SocketIOOptions o, const std::vector<std::string>& names = {}) {
    auto c = std::make_unique<SocketIOClient>(std::move(o), queue_.Poster());
    rec_.Attach(*c, names);
    return c;
  }

  bool WaitFor(const std::string& name, int count, std::chrono::milliseconds timeout = 10s) {
    return queue_.RunUntil([&] { return rec_.Count(name) >= count; }, timeout);
  }

  NodeProcess server_;
  int port_ = 0;
  MainQueue queue_{GetParam()};
  Recorder rec_;
};

TEST_P(SocketIOClientTest, ConnectsAndRoundTripsTurkishTextAndOneMebibyte) {
  StartServer();
  auto client = MakeClient(Options(), {"echo"});
  EXPECT_FALSE(client->Emit("echo", json{{"early", true}})) << "an emit before the connection is lost";
  client->Connect();
  ASSERT_TRUE(WaitFor("open", 1));
  EXPECT_TRUE(client->IsConnected());
  ASSERT_TRUE(rec_.Last("open")->data.contains("sid"));
  EXPECT_GT(client->MaxPayload(), 1024u * 1024u);

  const std::string turkish = "Şişli'de çığ gibi büyüyen ÖĞRENCİ ışığı: İıĞğÜüŞşÖöÇç \"quoted\" \\ /";
  json small{{"text", turkish}, {"n", 42}, {"nested", {{"a", json::array({1, "ı", nullptr})}}}};
  ASSERT_TRUE(client->Emit("echo", small));
  ASSERT_TRUE(WaitFor("echo", 1));
  EXPECT_EQ(rec_.Last("echo")->data, small);

  std::string big;
  while (big.size() < 1024 * 1024) big += "İğneyi kendine, çuvaldızı başkasına batır. ";
  big.resize(1024 * 1024 - 1);  // a cut may split a two-byte letter
  big = json(big).dump(-1, ' ', false, json::error_handler_t::ignore);
  big = big.substr(1, big.size() - 2);
  json large{{"text", big}};
  ASSERT_TRUE(client->Emit("echo", large));
  ASSERT_TRUE(WaitFor("echo", 2, 20s));
  EXPECT_EQ(rec_.Last("echo")->data["text"].get<std::string>().size(), big.size());
  EXPECT_TRUE(rec_.Last("echo")->data == large);
  EXPECT_EQ(rec_.Count("error"), 0);
}

// A hostile server's frames: a payload nested 100 000 deep (a few hundred kilobytes) and
// malformed packets are refused and logged; the connection and later events carry on.
TEST_P(SocketIOClientTest, RefusesHostileFramesAndKeepsTheConnection) {
  StartServer();
  auto client = MakeClient(Options(), {"echo", "deep"});
  client->Connect();
  ASSERT_TRUE(WaitFor("open", 1));
  std::string deep = "42[\"deep\",";
  for (int i = 0; i < 100000; ++i) deep += '[';
  for (int i = 0; i < 100000; ++i) deep += ']';
  deep += ']';
  for (const std::string& text : {deep, std::string("42[\"deep\",{]"), std::string("4x"), std::string("9")})
    ASSERT_TRUE(client->Emit("raw", json{{"text", text}}));
  ASSERT_TRUE(client->Emit("echo", json{{"after", true}}));
  ASSERT_TRUE(WaitFor("echo", 1));
  EXPECT_EQ(rec_.Count("deep"), 0);
  EXPECT_EQ(rec_.Count("close"), 0);
  EXPECT_TRUE(client->IsConnected());
}

// Connection state recovery as socket.io clients speak it: the session id and the offset of
// the last packet go with the CONNECT after a drop, and the server replays what was sent
// meanwhile. A restarted server knows neither: "open" says so.
TEST_P(SocketIOClientTest, AShortDropRecoversTheSessionAndItsMissedEvents) {
  StartServer({"--recovery"});
  auto client = MakeClient(Options(), {"echo", "session", "bare"});
  client->Connect();
  ASSERT_TRUE(WaitFor("session", 1));
  ASSERT_TRUE(WaitFor("open", 1));
  const json first = rec_.Last("open")->data;
  EXPECT_EQ(first["recovered"], false);
  ASSERT_TRUE(first["pid"].is_string());
  EXPECT_EQ(rec_.Last("session")->data, json({{"recovered", false}})) << "the offset is no argument";

  // Answered 300 ms later, while the transport is down: the answer is replayed.
  ASSERT_TRUE(client->Emit("slow_echo", json{{"ms", 300}, {"n", 1}}));
  ASSERT_TRUE(client->Emit("bare", json::object()));
  ASSERT_TRUE(WaitFor("bare", 1));
  EXPECT_EQ(rec_.Last("bare")->data, json::object());
  ASSERT_TRUE(client->Emit("drop", json::object()));
  ASSERT_TRUE(WaitFor("close", 1));
  ASSERT_TRUE(WaitFor("open", 2));
  EXPECT_EQ(rec_.Last("open")->data["recovered"], true);
  EXPECT_EQ(rec_.Last("open")->data["sid"], first["sid"]);
  ASSERT_TRUE(WaitFor("echo", 1, 5s));
  EXPECT_EQ(rec_.Last("echo")->data, json({{"ms", 300}, {"n", 1}}));
  ASSERT_TRUE(WaitFor("session", 2));
  EXPECT_EQ(rec_.Last("session")->data, json({{"recovered", true}})) << "the server saw it recovered too";
  EXPECT_EQ(rec_.Count("bare"), 1) << "nothing is replayed twice";

  // A new server process on the same port cannot recover anything.
  const int port = port_;
  server_.Kill();
  StartServer({"--recovery"}, port);
  ASSERT_TRUE(WaitFor("open", 3, 10s));
  EXPECT_EQ(rec_.Last("open")->data["recovered"], false);
  EXPECT_NE(rec_.Last("open")->data["pid"], first["pid"]);
  ASSERT_TRUE(client->Emit("echo", json{{"after", "restart"}}));
  ASSERT_TRUE(WaitFor("echo", 2));
}

TEST_P(SocketIOClientTest, RefusesAnEventLargerThanTheServersLimit) {
  StartServer({"--max-payload", "2000"});
  auto client = MakeClient(Options(), {"echo"});
  client->Connect();
  ASSERT_TRUE(WaitFor("open", 1));
  EXPECT_EQ(client->MaxPayload(), 2000u);
  EXPECT_FALSE(client->Emit("echo", json{{"text", std::string(2000, 'x')}}));
  ASSERT_TRUE(client->Emit("echo", json{{"text", "fits"}}));
  ASSERT_TRUE(WaitFor("echo", 1));
  EXPECT_EQ(rec_.Last("echo")->data["text"], "fits");
  // The refused event did not cost the connection.
  EXPECT_EQ(rec_.Count("close"), 0);
  EXPECT_TRUE(client->IsConnected());
}

TEST_P(SocketIOClientTest, KeepsOrderUnderABurstOfTenThousandEventsBothWays) {
  StartServer();
  auto client = MakeClient(Options(), {"echo", "burst_item"});
  client->Connect();
  ASSERT_TRUE(WaitFor("open", 1));
  constexpr int kCount = 10000;
  for (int i = 0; i < kCount; ++i) ASSERT_TRUE(client->Emit("echo", json{{"i", i}}));
  client->Emit("burst", json{{"count", kCount}});
  ASSERT_TRUE(queue_.RunUntil(
      [&] { return rec_.Count("echo") == kCount && rec_.Count("burst_item") == kCount; }, 30s));
  int nextEcho = 0, nextBurst = 0;
  for (const auto& e : rec_.events) {
    if (e.name == "echo") {
      EXPECT_EQ(e.data["i"], nextEcho++);
    } else if (e.name == "burst_item") {
      EXPECT_EQ(e.data["i"], nextBurst++);
    }
  }
  EXPECT_EQ(nextEcho, kCount);
  EXPECT_EQ(nextBurst, kCount);
}

// An event is handed over at once while the owner has run everything before it, and batched
// while a batch waits. A task the poster never runs must not hold back what comes after it.
TEST_P(SocketIOClientTest, KeepsDeliveringWhenThePosterDropsATask) {
  StartServer();
  auto poster = queue_.Poster();
  std::atomic<int> posted{0}, dropAt{-1};  // the poster runs on the I/O thread
  auto client = std::make_unique<SocketIOClient>(Options(), [&, poster](std::function<void()> task) {
    if (posted++ == dropAt) return;
    poster(std::move(task));
  });
  rec_.Attach(*client, {"echo"});
  client->Connect();
  ASSERT_TRUE(WaitFor("open", 1));
  dropAt = posted.load();  // the task of the next event never runs
  ASSERT_TRUE(client->Emit("echo", json{{"i", 0}}));
  queue_.RunFor(100ms);
  EXPECT_EQ(rec_.Count("echo"), 0);
  for (int i = 1; i <= 20; ++i) {
    ASSERT_TRUE(client->Emit("echo", json{{"i", i}}));
    ASSERT_TRUE(WaitFor("echo", i)) << "echo " << i << " was held back";
    EXPECT_EQ(rec_.Last("echo")->data["i"], i);
  }
}

// Waiting for a reply, the game's loop reads the socket itself, racing the I/O thread: either
// way each reply arrives once, in order, and the "_RCA_" before its reply.
TEST_P(SocketIOClientTest, RepliesReachTheWaitingThreadOnceAndInOrder) {
  StartServer();
  auto client = MakeClient(Options(), {"_RCA_", "request"});
  client->Connect();
  ASSERT_TRUE(WaitFor("open", 1));
  const int before = queue_.PostsFromOwner();
  constexpr int kRounds = 200;
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_TRUE(client->Emit("request", json{{"hash", std::to_string(i)}}));
    ASSERT_TRUE(WaitFor("request", i + 1)) << "reply " << i;
  }
  std::vector<std::string> seen;
  for (const auto& e : rec_.events)
    if (e.name == "_RCA_" || e.name == "request")
      seen.push_back(e.name + " " + e.data["hash"].get<std::string>());
  ASSERT_EQ(seen.size(), 2u * kRounds);
  for (int i = 0; i < kRounds; ++i) {
    EXPECT_EQ(seen[2 * i], "_RCA_ " + std::to_string(i));
    EXPECT_EQ(seen[2 * i + 1], "request " + std::to_string(i));
  }
  if (GetParam() == testing::Delivery::LoopReads) {
    EXPECT_GT(queue_.PostsFromOwner(), before) << "the waiting thread never read a reply itself";
  }
}

TEST_P(SocketIOClientTest, ReconnectsAfterTheServerDisconnectsOrDropsTheSocket) {
  StartServer();
  auto client = MakeClient(Options(), {"echo"});
  client->Connect();
  ASSERT_TRUE(WaitFor("open", 1));
  std::string firstSid = rec_.Last("open")->data["sid"];

  client->Emit("kick", json::object());
  ASSERT_TRUE(WaitFor("close", 1));
  EXPECT_EQ(rec_.Last("close")->data["reason"], "io server disconnect");
  EXPECT_FALSE(client->Emit("echo", json{{"lost", true}})) << "an emit while disconnected is lost";
  ASSERT_TRUE(WaitFor("open", 2));
  EXPECT_NE(rec_.Last("open")->data["sid"], firstSid);

  client->Emit("drop", json::object());
  ASSERT_TRUE(WaitFor("close", 2));
  EXPECT_EQ(rec_.Last("close")->data["reason"], "transport close");
  ASSERT_TRUE(WaitFor("open", 3));

  ASSERT_TRUE(client->Emit("echo", json{{"after", "reconnect"}}));
  ASSERT_TRUE(WaitFor("echo", 1));
  EXPECT_EQ(rec_.Last("echo")->data["after"], "reconnect");
  EXPECT_EQ(rec_.Count("echo"), 1) << "nothing sent while disconnected came back";
}

TEST_P(SocketIOClientTest, DetectsAStoppedServerWithinThePingWindowAndRecovers) {
  const int interval = 300, timeout = 200;
  StartServer({"--ping-interval", std::to_string(interval), "--ping-timeout", std::to_string(timeout)});
  auto client = MakeClient(Options(), {"echo"});
  client->Connect();
  ASSERT_TRUE(WaitFor("open", 1));
  // A few pings answered: the connection must survive them.
  queue_.RunFor(std::chrono::milliseconds(3 * interval));
  ASSERT_EQ(rec_.Count("close"), 0);

  auto stoppedAt = std::chrono::steady_clock::now();
  server_.Signal(SIGSTOP);
  ASSERT_TRUE(WaitFor("close", 1, 5s));
  EXPECT_EQ(rec_.Last("close")->data["reason"], "ping timeout");
  auto detectedAfter =
      std::chrono::duration_cast<std::chrono::milliseconds>(rec_.Last("close")->at - stoppedAt);
  // The last sign of life came before the stop, so the window is an upper bound; the slack
  // covers the trip through the queue.
  EXPECT_LE(detectedAfter.count(), interval + timeout + 250);
  EXPECT_FALSE(client->IsConnected());

  queue_.RunFor(500ms);  // attempts against a frozen server
  server_.Signal(SIGCONT);
  ASSERT_TRUE(WaitFor("open", 2, 10s));
  ASSERT_TRUE(client->Emit("echo", json{{"alive", true}}));
  ASSERT_TRUE(WaitFor("echo", 1));
}

TEST_P(SocketIOClientTest, RecoversWhenTheServerProcessIsRestartedOnTheSamePort) {
  StartServer();
  auto client = MakeClient(Options(), {"echo"});
  client->Connect();
  ASSERT_TRUE(WaitFor("open", 1));
  int port = port_;
  server_.Kill();
  ASSERT_TRUE(WaitFor("close", 1));
  queue_.RunFor(300ms);  // at least one refused attempt
  EXPECT_GE(rec_.Count("error"), 1);
  StartServer({}, port);
  ASSERT_EQ(port_, port);
  ASSERT_TRUE(WaitFor("open", 2, 10s));
  ASSERT_TRUE(client->Emit("echo", json{{"generation", 2}}));
  ASSERT_TRUE(WaitFor("echo", 1));
  EXPECT_EQ(rec_.Last("echo")->data["generation"], 2);
}

TEST_P(SocketIOClientTest, ReportsARefusedNamespaceConnectAndKeepsTrying) {
  StartServer();
  auto o = Options();
  o.auth = json{{"token", "bad"}};
  auto client = MakeClient(o);
  client->Connect();
  ASSERT_TRUE(WaitFor("error", 2));
  EXPECT_EQ(rec_.events.front().data["message"], "not authorised");
  EXPECT_EQ(rec_.events.front().data["data"]["code"], "AUTH");
  EXPECT_EQ(rec_.Count("open"), 0);
}

// ---- TLS --------------------------------------------------------------------------------

class SocketIOTlsTest : public SocketIOClientTest {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(testing::TestTmpDir()) /
           ("sio-tls-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string d = dir_.string();
    std::ofstream(d + "/ext.cnf") << "subjectAltName=DNS:localhost\n"
                                     "basicConstraints=CA:FALSE\n"
                                     "keyUsage=digitalSignature,keyEncipherment\n"
                                     "extendedKeyUsage=serverAuth\n";
    const std::string cmd =
        "cd '" + d +
        "' && "
        "openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj '/CN=Lettrovex "
        "Test CA' "
        ">/dev/null 2>&1 && "
        "openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj '/CN=localhost' "
        ">/dev/null 2>&1 && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile ext.cnf >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "openssl failed";
    StartServer({"--tls-cert", d + "/server.pem", "--tls-key", d + "/server.key"});
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

TEST_P(SocketIOTlsTest, ConnectsToAServerOfTheTrustedAuthority) {
  auto o = Options("wss", "localhost");
  o.caFile = (dir_ / "ca.pem").string();
  auto client = MakeClient(o, {"echo"});
  client->Connect();
  ASSERT_TRUE(WaitFor("open", 1)) << (rec_.Last("error") ? rec_.Last("error")->data.dump() : "");
  ASSERT_TRUE(client->Emit("echo", json{{"secure", "güvenli"}}));
  ASSERT_TRUE(WaitFor("echo", 1));
  EXPECT_EQ(rec_.Last("echo")->data["secure"], "güvenli");
}

TEST_P(SocketIOTlsTest, RefusesAWrongHostNameOrAnUnknownAuthority) {
  struct Case {
    const char* host;
    bool withCa;
  };
  for (const Case& c : {Case{"127.0.0.1", true}, Case{"localhost", false}}) {
    SCOPED_TRACE(std::string(c.host) + (c.withCa ? " with the test CA" : " with the system CAs only"));
    rec_.events.clear();
    auto o = Options("wss", c.host);
    if (c.withCa) o.caFile = (dir_ / "ca.pem").string();
    auto client = MakeClient(o);
    client->Connect();
    ASSERT_TRUE(WaitFor("error", 2));
    EXPECT_EQ(rec_.Count("open"), 0);
    std::string message = rec_.events.front().data["message"];
    EXPECT_NE(message.find("TLS handshake"), std::string::npos) << message;
    EXPECT_NE(message.find("certificate verify failed"), std::string::npos) << message;
  }
}

TEST(SocketIOClientSetup, AMissingCaFileIsReportedOnce) {
  MainQueue queue;
  Recorder rec;
  SocketIOOptions o;
  o.url = "wss://localhost:1";
  o.caFile = "/nonexistent/ca.pem";
  SocketIOClient client(o, queue.Poster());
  rec.Attach(client);
  client.Connect();
  ASSERT_TRUE(queue.RunUntil([&] { return rec.Count("error") == 1; }, 5s));
  queue.RunFor(300ms);
  EXPECT_EQ(rec.Count("error"), 1);
  EXPECT_NE(rec.events[0].data["message"].get<std::string>().find("/nonexistent/ca.pem"), std::string::npos);
}

// ---- closing ----------------------------------------------------------------------------

// Destroys the client and fails, rather than hangs, if that does not finish.
void DestroyWithoutHanging(std::unique_ptr<SocketIOClient>& client) {
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  std::thread([&client, done] {
    client.reset();
    done->set_value();
  }).detach();
  ASSERT_EQ(finished.wait_for(5s), std::future_status::ready) << "closing hung";
}

TEST_P(SocketIOClientTest, ClosingDuringConnectDoesNotHangAndDeliversNothingMore) {
  // A listener that never accepts: TCP connects, the WebSocket upgrade never gets an answer.
  boost::asio::io_context ioc;
  boost::asio::ip::tcp::acceptor silent(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
  port_ = silent.local_endpoint().port();
  auto client = MakeClient(Options());
  client->Connect();
  queue_.RunFor(200ms);
  EXPECT_TRUE(rec_.events.empty());
  client->Close();
  queue_.RunFor(300ms);
  EXPECT_TRUE(rec_.events.empty()) << rec_.events.front().name;
  client->Connect();  // and once more, destroyed while connecting
  queue_.RunFor(100ms);
  DestroyWithoutHanging(client);
  queue_.RunFor(100ms);  // whatever was queued is stale and must be harmless
  EXPECT_TRUE(rec_.events.empty());
}

TEST_P(SocketIOClientTest, ClosingDuringTheReconnectWaitDoesNotHang) {
  boost::asio::io_context ioc;
  {
    boost::asio::ip::tcp::acceptor probe(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    port_ = probe.local_endpoint().port();
  }  // nothing listens there now: every attempt is refused
  auto o = Options();
  o.reconnectionDelay = 2s;  // so the client surely sits in the wait
  auto client = MakeClient(o);
  client->Connect();
  ASSERT_TRUE(WaitFor("error", 1));
  EXPECT_NE(rec_.events[0].data["message"].get<std::string>().find("connect failed"), std::string::npos);
  DestroyWithoutHanging(client);
  queue_.RunFor(100ms);
  EXPECT_EQ(rec_.Count("error"), 1);
}

TEST_P(SocketIOClientTest, ClosingOrDestroyingFromInsideAHandlerIsSafe) {
  StartServer();
  {
    auto client = MakeClient(Options());
    client->On("open", [&](const std::string&, const json&) { client->Close(); });
    client->Connect();
    ASSERT_TRUE(WaitFor("open", 1));
    EXPECT_FALSE(client->IsConnected());
    queue_.RunFor(200ms);
    EXPECT_EQ(rec_.events.size(), 1u) << "nothing is delivered after Close";
  }
  // Destroyed by its own handler while the rest of a burst is still on its way.
  auto client = MakeClient(Options(), {"echo"});
  SocketIOClient* raw = client.get();
  int echoes = 0;
  client->On("open", [&, raw](const std::string&, const json&) {
    for (int i = 0; i < 50; ++i) raw->Emit("echo", json{{"i", i}});
  });
  client->On("echo", [&](const std::string&, const json&) {
    if (++echoes == 3) client.reset();
  });
  client->Connect();
  ASSERT_TRUE(queue_.RunUntil([&] { return client == nullptr; }, 10s));
  queue_.RunFor(300ms);  // the rest of the burst is stale now
  EXPECT_EQ(echoes, 3);
}

// The destructor gives up on the I/O thread after closeTimeout while the graceful close is
// still under way (here the I/O thread is held up inside it, as a loaded machine does). The
// connection must still be released: its socket closed, nothing of it left behind.
TEST_P(SocketIOClientTest, DestroyingWhileTheGracefulCloseIsHeldUpReleasesTheConnection) {
  StartServer();
  auto o = Options();
  o.closeTimeout = 50ms;
  std::atomic<int> socketFd{-1};
  o.socketWatch = [fd = &socketFd, watch = o.socketWatch](int s, bool open,
                                                          const std::function<void()>& readNow) {
    if (watch) watch(s, open, readNow);
    if (open) {
      fd->store(s);
    } else {
      std::this_thread::sleep_for(600ms);  // the I/O thread, late for its close timer
    }
  };
  auto client = MakeClient(o);
  client->Connect();
  ASSERT_TRUE(WaitFor("open", 1));
  const int fd = socketFd.load();
  ASSERT_GE(fd, 0);
  client.reset();
  // The descriptor is closed, or reused by something that is not our connection.
  sockaddr_in peer{};
  socklen_t len = sizeof peer;
  const bool stillOurs = ::fcntl(fd, F_GETFD) != -1 &&
                         ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0 &&
                         ntohs(peer.sin_port) == port_;
  EXPECT_FALSE(stillOurs) << "the connection outlived its client";
}

TEST_P(SocketIOClientTest, ExitingWhileConnectedIsClean) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  StartServer();
  int port = port_;
  EXPECT_EXIT(
      {
        static MainQueue queue(GetParam());
        SocketIOOptions o;
        o.url = "ws://127.0.0.1:" + std::to_string(port);
        queue.Watch(o);
        static SocketIOClient client(o, queue.Poster());
        static bool opened = false;
        client.On("open", [](const std::string&, const json&) { opened = true; });
        client.Connect();
        queue.RunUntil([] { return opened; }, 10s);
        for (int i = 0; i < 100; ++i) client.Emit("echo", json{{"i", i}});
        std::exit(opened ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

// Every test against the server runs both ways.
std::string DeliveryName(const ::testing::TestParamInfo<testing::Delivery>& info) {
  return info.param == testing::Delivery::IoThread ? "IoThread" : "LoopReads";
}
const auto kDeliveries = ::testing::Values(testing::Delivery::IoThread, testing::Delivery::LoopReads);
INSTANTIATE_TEST_SUITE_P(Delivery, SocketIOClientTest, kDeliveries, DeliveryName);
INSTANTIATE_TEST_SUITE_P(Delivery, SocketIOTlsTest, kDeliveries, DeliveryName);

}  // namespace
}  // namespace lv
