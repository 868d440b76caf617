/*
 * Checks random strings, time stamps and page fetching without depending on real randomness, time
 * or outside servers. Fixed bytes are fed to the string generator, a fixed clock to the time
 * functions, and a small HTTP server on the loopback address answers the fetches. One statistical
 * test does use the default random source.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <map>
#include <stdexcept>
#include <thread>

#include "core/Utility.h"

namespace lv {
namespace {

// The order matters for the expected strings: a to z are indices 0 to 25, A to Z are 26 to 51, and
// the digits are 52 to 61.
const std::string kAlphaNum = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Hands out a fixed byte sequence, then zeros.
Utility::ByteSource Bytes(std::deque<uint8_t> bytes) {
  // The queue is shared because a std::function may be copied. All copies then consume the same
  // bytes, and none starts again from the beginning.
  auto shared = std::make_shared<std::deque<uint8_t>>(std::move(bytes));
  return [shared](uint8_t* out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (shared->empty()) {
        // Zero is an index that any non-empty set accepts, so a draw that runs past the given
        // bytes still ends.
        out[i] = 0;
      } else {
        out[i] = shared->front();
        shared->pop_front();
      }
    }
  };
}

TEST(RandomString, ZeroLengthIsEmpty) { EXPECT_EQ(Utility::RandomString(0, kAlphaNum), ""); }

TEST(RandomString, RejectsBadArguments) {
  std::string tooMany;  // 257 distinct two-byte characters
  // Code points 0x100 to 0x200 take two bytes each in UTF-8. The first, 0x100, becomes 0xC4 0x80.
  for (char32_t c = 0x100; c < 0x100 + 257; ++c) {
    tooMany += static_cast<char>(0xC0 | (c >> 6));
    tooMany += static_cast<char>(0x80 | (c & 0x3F));
  }
  const struct {
    int length;
    std::string chars;
    std::string message;
  } cases[] = {
      {-1, kAlphaNum, "length cannot be less than zero."},
      {4, "", "allowedChars may not be empty."},
      {4, tooMany, "allowedChars may contain no more than 256 characters."},
  };
  for (const auto& c : cases) {
    try {
      Utility::RandomString(c.length, c.chars);
      // Reached only when no exception was thrown, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // 256 distinct characters are still allowed.
  tooMany.resize(tooMany.size() - 2);
  // Dropping the last two bytes removes one whole character and leaves 256. Three drawn characters
  // of two bytes each make 6 bytes.
  EXPECT_EQ(Utility::RandomString(3, tooMany).size(), 6u);
}

TEST(RandomString, SkipsBytesAtOrAbove248For62Characters) {
  // 248 is 4 × 62, so bytes from there up would favour the first characters and are skipped. The
  // rest are taken modulo 62: 247 gives 61 (9), 0 gives a, 61 gives 9, 62 gives 0 (a) and 173
  // gives 49 (X).
  std::deque<uint8_t> bytes{248, 249, 250, 251, 252, 253, 254, 255, 247, 0, 61, 62, 173};
  EXPECT_EQ(Utility::RandomString(5, kAlphaNum, Bytes(bytes)), "9a9aX");
}

TEST(RandomString, DrawsAnotherBlockWhenTheFirstIsRejected) {
  // The 128 refused bytes far exceed the two characters wanted, so the generator has to keep
  // drawing until it reaches 1 and 2, which give b and c.
  std::deque<uint8_t> bytes(128, 255);
  bytes.push_back(1);
  bytes.push_back(2);
  EXPECT_EQ(Utility::RandomString(2, kAlphaNum, Bytes(bytes)), "bc");
}

// In the first case the bytes 0, 1 and 2 give b, a and c, 255 is skipped, and 3 modulo 3 is 0,
// which gives b again.
TEST(RandomString, DropsDuplicateCharactersKeepingFirstOrder) {
  // Distinct set "bac" (n = 3, bytes from 255 skipped).
  EXPECT_EQ(Utility::RandomString(4, "babca", Bytes({0, 1, 255, 2, 3})), "bacb");
  // Multi-byte characters are drawn whole.
  EXPECT_EQ(Utility::RandomString(3, "çİı", Bytes({0, 1, 2})), "çİı");
}

TEST(RandomString, LargeDrawIsUniform) {
  const int n = 62 * 10000;
  const std::string s = Utility::RandomString(n, kAlphaNum);
  ASSERT_EQ(s.size(), static_cast<size_t>(n));
  std::map<char, int> counts;
  for (char c : s) counts[c]++;
  // A character that never appeared would have no entry and would be missing from the sum below,
  // so all 62 must be present first.
  ASSERT_EQ(counts.size(), 62u);
  double chi2 = 0;
  const double expected = n / 62.0;
  // Each count is expected to be 10000, so a count that is off by 100 adds exactly 1 to the sum.
  for (auto& [c, k] : counts) chi2 += (k - expected) * (k - expected) / expected;
  // 61 degrees of freedom: the mean is 61; above 125 happens with a probability of ~3e-6.
  EXPECT_LT(chi2, 125.0);
}

TEST(Time, TimestampIsTheTruncatedCurrentTime) {
  Utility::SetClockForTesting([] { return 1700000000.999; });
  EXPECT_DOUBLE_EQ(Utility::GetCurrentTime(), 1700000000.999);
  // The fraction .999 is cut off; rounding would give 1700000001.
  EXPECT_EQ(Utility::GetTimestamp(), 1700000000);
  // An empty function brings the device clock back, for the checks below and for later tests.
  Utility::SetClockForTesting({});
  const double now = Utility::GetCurrentTime();
  EXPECT_GT(now, 1.6e9);  // the real device clock, in seconds
  // The second may change between the two readings, hence the allowance of 1.
  EXPECT_LE(Utility::GetTimestamp(), static_cast<int64_t>(now) + 1);
}

// A loopback HTTP server answering each path with a fixed status and body.
class TinyHttpServer {
 public:
  struct Reply {
    int status;
    std::string body;
  };
  explicit TinyHttpServer(std::map<std::string, Reply> routes) : routes_(std::move(routes)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname reads back below. Parallel test
    // runs therefore do not collide.
    addr.sin_port = 0;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(fd_, 8) != 0) {
      throw std::runtime_error("cannot listen");
    }
    socklen_t len = sizeof(addr);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The thread starts last, once the socket and port are set. Since listen has already
    // succeeded, a client may connect as soon as the constructor returns.
    thread_ = std::thread([this] { Serve(); });
  }
  ~TinyHttpServer() {
    stop_ = true;
    // On Linux this wakes a thread blocked in accept, which then returns an error and ends Serve.
    // Without it the join could wait forever.
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  void Serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string req;
      char buf[1024];
      // The request may arrive in pieces, so reading goes on until the blank line that ends the
      // headers, or until the client closes.
      while (req.find("\r\n\r\n") == std::string::npos) {
        ssize_t k = recv(c, buf, sizeof(buf), 0);
        if (k <= 0) break;
        req.append(buf, static_cast<size_t>(k));
      }
      const auto start = req.find(' ') + 1;
      // The path lies between the first two spaces of the request line: "GET /short HTTP/1.1"
      // gives "/short".
      const std::string path = req.substr(start, req.find(' ', start) - start);
      auto it = routes_.find(path);
      const Reply reply = it == routes_.end() ? Reply{404, "missing"} : it->second;
      std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\nConnection: close\r\n";
      // A 204 reply has no body by the HTTP rules, so it is sent without a length.
      if (reply.status != 204) head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
      const std::string out = head + "\r\n" + (reply.status == 204 ? "" : reply.body);
      // MSG_NOSIGNAL turns writing to a closed connection into an error; otherwise SIGPIPE could
      // end the test process.
      send(c, out.data(), out.size(), MSG_NOSIGNAL);
      close(c);
    }
  }
  std::map<std::string, Reply> routes_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A successful fetch gives exactly 80 characters: longer pages are cut and shorter ones are filled
// with zero characters, such as 15 + 65 for "/short". An empty 204 page is thus 80 zeros, while a
// failure is an empty string. Status 298 still counts as success and 299 does not.
TEST(GetHtmlFromUri, KeepsEightyCharactersOfASuccessfulPage) {
  const std::string longBody(300, 'x');
  TinyHttpServer server({{"/short", {200, "<html>ok</html>"}},
                         {"/long", {200, longBody}},
                         {"/empty", {204, ""}},
                         {"/edge", {298, "fine"}},
                         {"/s299", {299, "not counted"}},
                         {"/s404", {404, "gone"}},
                         {"/s500", {500, "broken"}}});
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {"/short", std::string("<html>ok</html>") + std::string(65, '\0')},
      {"/long", std::string(80, 'x')},
      {"/empty", std::string(80, '\0')},
      {"/edge", std::string("fine") + std::string(76, '\0')},
      {"/s299", ""},
      {"/s404", ""},
      {"/s500", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utility::GetHtmlFromUri(server.Url(c.path)), c.expected) << c.path;
}

TEST(GetHtmlFromUri, UnreachableServerGivesEmptyText) {
  // A port that was just free: nothing listens there any more.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding without listening just reserves a port number to read back. After the close, a
  // connection to it is refused.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
  socklen_t len = sizeof(addr);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.sin_port);
  close(fd);
  EXPECT_EQ(Utility::GetHtmlFromUri("http://127.0.0.1:" + std::to_string(port) + "/"), "");
  EXPECT_EQ(Utility::GetHtmlFromUri("not a url"), "");
}

}  // namespace
}  // namespace lv
