#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/MainThread.h"
#include "platform/services/Http.h"

namespace lv {
namespace {

// A tiny HTTP/1.1 server on an ephemeral loopback port, one connection at a time. "/stall"
// accepts the request and never answers (the connection is held until the server stops).
class TestServer {
 public:
  TestServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0)
      std::abort();
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~TestServer() {
    stop_ = true;
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(fd_);
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int requests() const { return requests_; }

 private:
  static std::string Response(const std::string& path) {
    auto reply = [](int code, const char* reason, const std::string& body, const std::string& extra = "") {
      std::string head =
          "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\nConnection: close\r\n" + extra;
      if (code != 204)
        head += "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
      return head + "\r\n" + body;
    };
    if (path == "/ok") return reply(200, "OK", "hello LETTROVEX-PROBE-OK");
    if (path == "/empty") return reply(204, "No Content", "");
    if (path == "/299") return reply(299, "Odd", "odd");
    if (path == "/big") return reply(200, "OK", std::string(100000, 'x'));
    if (path == "/redirect") return reply(302, "Found", "", "Location: /ok\r\n");
    if (path == "/ftp-redirect") return reply(302, "Found", "", "Location: ftp://127.0.0.1/x\r\n");
    return reply(404, "Not Found", "not here");
  }

  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      ++requests_;
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 2000) <= 0) break;
        const ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      const size_t sp1 = request.find(' ');
      const size_t sp2 = request.find(' ', sp1 + 1);
      const std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
      if (path == "/stall") {
        held_.push_back(c);
        continue;
      }
      const std::string out = Response(path);
      size_t sent = 0;
      while (sent < out.size()) {
        const ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::shutdown(c, SHUT_WR);
      ::close(c);
    }
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::vector<int> held_;
  std::thread thread_;
};

// A port where nothing listens: bound, read, closed again.
int ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

HttpOptions Quick() {
  HttpOptions o;
  o.timeoutSeconds = 5;
  return o;
}

TEST(HttpGet, StatusAndBody) {
  TestServer server;
  struct Row {
    const char* path;
    int status;
    std::string body;
    bool ok;
  };
  const Row rows[] = {
      {"/ok", 200, "hello LETTROVEX-PROBE-OK", true},
      {"/empty", 204, "", true},
      {"/299", 299, "odd", true},
      {"/missing", 404, "not here", false},
      {"/redirect", 200, "hello LETTROVEX-PROBE-OK", true},
  };
  for (const auto& row : rows) {
    const HttpResponse r = HttpGet(server.Url(row.path), Quick());
    EXPECT_EQ(r.status, row.status) << row.path;
    EXPECT_EQ(r.body, row.body) << row.path;
    EXPECT_EQ(r.ok(), row.ok) << row.path;
    EXPECT_EQ(r.error, "") << row.path;
  }
}

TEST(HttpGet, FailuresComeBackAsErrorsNotExceptions) {
  const HttpResponse refused = HttpGet("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/ok", Quick());
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.ok());
  EXPECT_FALSE(refused.error.empty());

  TestServer server;
  HttpOptions shortWait;
  shortWait.timeoutSeconds = 0.3;
  const HttpResponse stalled = HttpGet(server.Url("/stall"), shortWait);
  EXPECT_EQ(stalled.status, 0);
  EXPECT_TRUE(stalled.timedOut);
  EXPECT_FALSE(stalled.error.empty());

  for (const char* bad : {"", "not a url", "ftp://127.0.0.1/x", "file:///etc/passwd"}) {
    const HttpResponse r = HttpGet(bad, Quick());
    EXPECT_FALSE(r.ok()) << bad;
    EXPECT_FALSE(r.error.empty()) << bad;
  }
  const HttpResponse viaRedirect = HttpGet(server.Url("/ftp-redirect"), Quick());
  EXPECT_FALSE(viaRedirect.ok());
}

TEST(HttpGet, BodyCap) {
  TestServer server;
  HttpOptions capped = Quick();
  capped.maxBodyBytes = 1000;
  const HttpResponse tooBig = HttpGet(server.Url("/big"), capped);
  EXPECT_FALSE(tooBig.ok());
  EXPECT_NE(tooBig.error.find("larger than 1000"), std::string::npos) << tooBig.error;

  capped.truncateAtLimit = true;
  capped.maxBodyBytes = 80;
  const HttpResponse cut = HttpGet(server.Url("/big"), capped);
  EXPECT_TRUE(cut.ok()) << cut.error;
  EXPECT_TRUE(cut.truncated);
  EXPECT_EQ(cut.status, 200);
  EXPECT_EQ(cut.body, std::string(80, 'x'));

  const HttpResponse whole = HttpGet(server.Url("/big"), Quick());
  EXPECT_TRUE(whole.ok());
  EXPECT_FALSE(whole.truncated);
  EXPECT_EQ(whole.body.size(), 100000u);
}

// Stands in for the engine's main-thread queue: posted work runs only when the test drains it.
class FakeMainThread {
 public:
  MainThreadPoster Poster() {
    return [this](std::function<void()> fn) {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(fn));
    };
  }
  // Runs what has been posted; waits (up to 5 s) until at least `count` items arrived in total.
  void DrainUntil(size_t count) {
    for (int i = 0; i < 500 && posted() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::deque<std::function<void()>> work;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      work.swap(queue_);
    }
    for (auto& fn : work) {
      ++ran_;
      fn();
    }
  }
  size_t posted() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ran_ + queue_.size();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  size_t ran_ = 0;
};

TEST(HttpClient, ResultsArriveThroughThePoster) {
  TestServer server;
  FakeMainThread main;
  HttpClient client(main.Poster());
  const std::thread::id mainId = std::this_thread::get_id();
  std::vector<std::pair<int, std::string>> results;
  bool onMain = true;
  for (const char* path : {"/ok", "/missing", "/empty"}) {
    client.Get(server.Url(path), [&](const HttpResponse& r) {
      onMain = onMain && std::this_thread::get_id() == mainId;
      results.emplace_back(r.status, r.body);
    });
  }
  EXPECT_TRUE(results.empty());  // nothing runs before the main thread drains its queue
  main.DrainUntil(3);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(onMain);
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results[0], (std::pair<int, std::string>{200, "hello LETTROVEX-PROBE-OK"}));
  EXPECT_EQ(results[1], (std::pair<int, std::string>{204, ""}));
  EXPECT_EQ(results[2], (std::pair<int, std::string>{404, "not here"}));
  EXPECT_EQ(client.Outstanding(), 0u);
}

TEST(HttpClient, CancelledRequestsNeverCallBack) {
  TestServer server;
  FakeMainThread main;
  HttpClient client(main.Poster(), 1);
  int calls = 0;
  const auto done = client.Get(server.Url("/ok"), [&](const HttpResponse&) { ++calls; });
  for (int i = 0; i < 500 && main.posted() < 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(main.posted(), 1u);
  EXPECT_TRUE(client.Cancel(done));  // finished and posted, not yet delivered
  main.DrainUntil(1);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(client.Cancel(done));
}

TEST(HttpClient, ShutdownAbortsStalledTransfersWithoutHanging) {
  TestServer server;
  FakeMainThread main;
  int calls = 0;
  {
    HttpClient client(main.Poster(), 2);
    HttpOptions longWait;
    longWait.timeoutSeconds = 60;
    for (int i = 0; i < 4; ++i)
      client.Get(
          server.Url("/stall"), [&](const HttpResponse&) { ++calls; }, longWait);
    for (int i = 0; i < 500 && server.requests() < 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(client.Outstanding(), 4u);
    client.Shutdown();
    EXPECT_EQ(client.Outstanding(), 0u);
    EXPECT_EQ(client.Get(server.Url("/ok"), [&](const HttpResponse&) { ++calls; }), 0u);
  }
  main.DrainUntil(0);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace lv

namespace lv {
namespace {

TEST(HttpClient, SharedClientDeliversThroughTheEnginesMainThreadQueue) {
  TestServer server;
  MainThreadQueue::instance().clear();
  std::string body;
  SharedHttp().Get(server.Url("/ok"), [&](const HttpResponse& r) { body = r.body; });
  for (int i = 0; i < 500 && MainThreadQueue::instance().size() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(body.empty());  // only the frame's drain delivers it
  EXPECT_EQ(MainThreadQueue::instance().drain(), 1u);
  EXPECT_EQ(body, "hello LETTROVEX-PROBE-OK");
  ShutdownSharedHttp();
}

}  // namespace
}  // namespace lv
