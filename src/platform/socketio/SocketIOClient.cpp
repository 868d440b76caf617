#include "platform/socketio/SocketIOClient.h"

#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <spdlog/spdlog.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cerrno>
#include <cmath>
#include <deque>
#include <future>
#include <mutex>
#include <random>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/socketio/SocketIODispatch.h"
#include "platform/socketio/SocketIOProtocol.h"
#include "platform/socketio/WebSocketFrames.h"

#ifndef LETTROVEX_VERSION
#define LETTROVEX_VERSION "dev"
#endif

namespace lv {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kReadMessageMax = 64 * 1024 * 1024;

// Everything the client writes to one connection goes through its Wire: our own frames
// (framed here, one WebSocket text frame per packet) and the few the WebSocket layer writes
// itself (upgrade request, close, pong), in the order they were handed in. Frames handed in
// while a write is under way are collected and leave together in the next write, so a burst
// costs one system call. On a plain socket an idle connection takes a frame straight from
// the calling thread with one non-blocking send: a lone request then needs no wake-up of
// the I/O thread on its way out. Thread-safe; the asynchronous writes run on the I/O thread.
class Wire {
 public:
  // After a direct send, frames within this gap are left to the I/O thread, which sends
  // whatever has gathered in one write (a caller emitting a burst pays one system call).
  static constexpr auto kDirectGap = std::chrono::microseconds(50);

  explicit Wire(asio::any_io_executor ex) : ex_(std::move(ex)) {}

  // Set once, before the first frame: what writes the gathered frames on the I/O thread.
  void SetFlush(std::function<void()> flush) {
    std::lock_guard lock(mutex_);
    flushOnIoThread_ = std::move(flush);
  }

  // After the TCP connect: the descriptor that direct sends may use (plain sockets only).
  void SetDirectFd(int fd) {
    std::lock_guard lock(mutex_);
    if (!closed_) fd_ = fd;
  }

  // Events may be sent (the namespace is joined) until the close begins.
  void SetOpen(bool open) {
    std::lock_guard lock(mutex_);
    open_ = open;
  }

  // Frames a text packet and sends or queues it. `event` frames need an open wire. False
  // when the wire refused it (closed, failed, or not open for events).
  bool SendText(std::string_view payload, bool event) { return SendFrame(kOpText, payload, event); }

  // A control frame (pong, close) with its payload.
  bool SendControl(int opcode, std::string_view payload) { return SendFrame(opcode, payload, false); }

  static constexpr int kOpText = 0x1, kOpClose = 0x8, kOpPong = 0xA;

  bool SendFrame(int opcode, std::string_view payload, bool event) {
    std::unique_lock lock(mutex_);
    if (closed_ || failed_ || (event && !open_)) return false;
    if (!busy_ && pending_.empty() && fd_ >= 0) {
      auto now = Clock::now();
      if (now - lastDirect_ >= kDirectGap) {
        lastDirect_ = now;
        scratch_.clear();
        AppendFrame(scratch_, opcode, payload);
        std::size_t sent = 0;
        while (sent < scratch_.size()) {
          ssize_t n =
              ::send(fd_, scratch_.data() + sent, scratch_.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
          if (n > 0) {
            sent += static_cast<std::size_t>(n);
          } else if (n < 0 && errno == EINTR) {
            continue;
          } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
          } else {
            failed_ = true;
            ::shutdown(fd_, SHUT_RDWR);  // the pending read fails: the connection is given up
            return false;
          }
        }
        if (sent == scratch_.size()) return true;
        pending_.insert(pending_.end(), scratch_.begin() + static_cast<std::ptrdiff_t>(sent), scratch_.end());
        ScheduleLocked();
        return true;
      }
    }
    AppendFrame(pending_, opcode, payload);
    ScheduleLocked();
    return true;
  }

  // Bytes the WebSocket layer framed itself (I/O thread).
  bool SendRaw(const void* data, std::size_t size) {
    std::lock_guard lock(mutex_);
    if (closed_ || failed_) return false;
    auto p = static_cast<const char*>(data);
    pending_.insert(pending_.end(), p, p + size);
    ScheduleLocked();
    return true;
  }

  // I/O thread: the next batch to write, or false when there is none (the wire is idle).
  bool TakeBatch(std::vector<char>& out) {
    std::lock_guard lock(mutex_);
    out.clear();
    if (closed_ || failed_ || pending_.empty()) {
      busy_ = false;
      RunDrainedLocked();
      return false;
    }
    out.swap(pending_);
    busy_ = true;
    return true;
  }

  // I/O thread: a write failed; what is queued is lost with the connection.
  void Fail() {
    std::lock_guard lock(mutex_);
    failed_ = true;
    busy_ = false;
    pending_.clear();
    RunDrainedLocked();
  }

  // I/O thread: runs `fn` (posted) once everything handed in so far is written.
  void WhenDrained(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    drained_ = std::move(fn);
    if (!busy_ && pending_.empty()) RunDrainedLocked();
  }

  // I/O thread, before the socket closes: no thread may use its descriptor after this.
  void Close() {
    std::function<void()> drop;  // may hold the connection: released outside the lock
    std::lock_guard lock(mutex_);
    closed_ = true;
    open_ = false;
    fd_ = -1;
    pending_.clear();
    drop.swap(drained_);
  }

 private:
  void ScheduleLocked() {
    if (busy_) return;
    busy_ = true;
    asio::post(ex_, flushOnIoThread_);
  }

  void RunDrainedLocked() {
    if (!drained_) return;
    asio::post(ex_, std::move(drained_));
    drained_ = nullptr;
  }

  // One final, masked frame (RFC 6455: a client masks every frame).
  void AppendFrame(std::vector<char>& out, int opcode, std::string_view payload) {
    const std::size_t n = payload.size();
    out.push_back(static_cast<char>(0x80 | (opcode & 0x0F)));
    if (n < 126) {
      out.push_back(static_cast<char>(0x80 | n));
    } else if (n < 65536) {
      out.push_back(static_cast<char>(0x80 | 126));
      out.push_back(static_cast<char>((n >> 8) & 0xff));
      out.push_back(static_cast<char>(n & 0xff));
    } else {
      out.push_back(static_cast<char>(0x80 | 127));
      for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((static_cast<uint64_t>(n) >> shift) & 0xff));
    }
    const uint32_t key = NextMaskKey();
    char mask[4] = {static_cast<char>(key >> 24), static_cast<char>(key >> 16), static_cast<char>(key >> 8),
                    static_cast<char>(key)};
    out.insert(out.end(), mask, mask + 4);
    std::size_t at = out.size();
    out.resize(at + n);
    char* dst = out.data() + at;
    for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<char>(payload[i] ^ mask[i & 3]);
  }

  // The masking key of a frame comes from the secure random source, as RFC 6455 asks (a key a
  // script could predict lets it shape the bytes a proxy sees); drawn 64 at a time.
  uint32_t NextMaskKey() {
    if (keysLeft_ == 0) {
      if (RAND_bytes(reinterpret_cast<unsigned char*>(keys_.data()), sizeof keys_) != 1) {
        std::random_device entropy;  // the system's source, should OpenSSL's fail
        for (auto& k : keys_) k = entropy();
      }
      keysLeft_ = keys_.size();
    }
    return keys_[--keysLeft_];
  }

  asio::any_io_executor ex_;
  std::mutex mutex_;
  int fd_ = -1;  // -1: no direct sends (TLS, not connected yet, or closed)
  std::array<uint32_t, 64> keys_{};
  std::size_t keysLeft_ = 0;
  std::function<void()> flushOnIoThread_;
  std::function<void()> drained_;
  std::vector<char> pending_;
  std::vector<char> scratch_;
  Clock::time_point lastDirect_{};
  bool busy_ = false;  // a write is in flight or scheduled on the I/O thread
  bool open_ = false;
  bool closed_ = false;
  bool failed_ = false;
};

// The layer under the WebSocket stream: reads pass straight through, writes go to the Wire.
template <class Next>
class WireStream {
 public:
  using executor_type = typename Next::executor_type;
  using next_layer_type = Next;

  template <class... Args>
  explicit WireStream(Args&&... args) : next_(std::forward<Args>(args)...) {}

  executor_type get_executor() noexcept { return next_.get_executor(); }
  Next& next_layer() noexcept { return next_; }
  const Next& next_layer() const noexcept { return next_; }

  void SetWire(std::shared_ptr<Wire> wire) { wire_ = std::move(wire); }

  // Plain sockets: reads hand over nothing past the blank line that ends the HTTP response
  // head, until that line has been read. The WebSocket layer then holds no byte of the first
  // frame, and the socket can be read by our own frame reader from there on.
  void StopAfterResponseHead() { headOnly_ = true; }

  template <class MutableBufferSequence, class ReadHandler>
  auto async_read_some(const MutableBufferSequence& buffers, ReadHandler&& handler) {
    if constexpr (std::is_same_v<Next, beast::tcp_stream>) {
      if (headOnly_)
        return asio::async_initiate<ReadHandler, void(beast::error_code, std::size_t)>(
            [this](auto&& h, const MutableBufferSequence& b) { this->ReadHead(std::move(h), b); }, handler,
            buffers);
    }
    return next_.async_read_some(buffers, std::forward<ReadHandler>(handler));
  }

  template <class ConstBufferSequence, class WriteHandler>
  auto async_write_some(const ConstBufferSequence& buffers, WriteHandler&& handler) {
    return asio::async_initiate<WriteHandler, void(beast::error_code, std::size_t)>(
        [this](auto&& h, const ConstBufferSequence& b) {
          std::vector<char> bytes(asio::buffer_size(b));
          asio::buffer_copy(asio::buffer(bytes), b);
          beast::error_code ec;
          std::size_t n = bytes.size();
          if (!wire_ || !wire_->SendRaw(bytes.data(), bytes.size())) {
            ec = asio::error::broken_pipe;
            n = 0;
          }
          auto ex = asio::get_associated_executor(h, next_.get_executor());
          asio::post(ex, beast::bind_front_handler(std::move(h), ec, n));
        },
        handler, buffers);
  }

  template <class Handler, class MutableBufferSequence>
  void ReadHead(Handler h, const MutableBufferSequence& b) {
    auto& socket = beast::get_lowest_layer(next_).socket();
    socket.async_wait(tcp::socket::wait_read, [this, h = std::move(h), b](beast::error_code ec) mutable {
      auto finish = [&h, this](beast::error_code e, std::size_t n) {
        auto ex = asio::get_associated_executor(h, next_.get_executor());
        asio::dispatch(ex, beast::bind_front_handler(std::move(h), e, n));
      };
      if (ec) return finish(ec, 0);
      const int fd = beast::get_lowest_layer(next_).socket().native_handle();
      std::array<char, 4096> peek;
      const std::size_t want = std::min(peek.size(), asio::buffer_size(b));
      const ssize_t n = ::recv(fd, peek.data(), want, MSG_PEEK | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return ReadHead(std::move(h), b);
      if (n < 0) return finish(beast::error_code(errno, asio::error::get_system_category()), 0);
      if (n == 0) return finish(asio::error::eof, 0);
      std::size_t take = static_cast<std::size_t>(n);
      static constexpr char kEnd[] = "\r\n\r\n";
      for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        const char c = peek[i];
        headEnd_ = c == kEnd[headEnd_] ? headEnd_ + 1 : (c == '\r' ? 1 : 0);
        if (headEnd_ == 4) {
          take = i + 1;
          headOnly_ = false;
          break;
        }
      }
      const ssize_t got = ::recv(fd, peek.data(), take, MSG_DONTWAIT);
      if (got != static_cast<ssize_t>(take))  // the bytes just seen are ours alone
        return finish(beast::error_code(got < 0 ? errno : EIO, asio::error::get_system_category()), 0);
      asio::buffer_copy(b, asio::buffer(peek.data(), take));
      finish({}, take);
    });
  }

  // I/O thread: writes what the Wire gathered, batch after batch, until it is idle.
  // `keep` holds the connection that owns this stream until the write completes.
  void Flush(std::shared_ptr<void> keep) {
    if (!wire_ || !wire_->TakeBatch(batch_)) return;
    asio::async_write(next_, asio::buffer(batch_), [this, keep](beast::error_code ec, std::size_t) {
      if (ec) {
        wire_->Fail();
        beast::error_code ignored;  // the pending read fails: the connection is given up
        beast::get_lowest_layer(next_).socket().shutdown(tcp::socket::shutdown_both, ignored);
        return;
      }
      Flush(keep);
    });
  }

 private:
  Next next_;
  std::shared_ptr<Wire> wire_;
  std::vector<char> batch_;
  bool headOnly_ = false;
  int headEnd_ = 0;  // how much of the blank line that ends the head was seen
};

// The WebSocket layer tears down what is under us.
template <class Next, class TeardownHandler>
void async_teardown(beast::role_type role, WireStream<Next>& stream, TeardownHandler&& handler) {
  using beast::websocket::async_teardown;
  async_teardown(role, stream.next_layer(), std::forward<TeardownHandler>(handler));
}

template <class Next>
void teardown(beast::role_type role, WireStream<Next>& stream, beast::error_code& ec) {
  using beast::websocket::teardown;
  teardown(role, stream.next_layer(), ec);
}

class Connection;

// A plain connection's socket once the WebSocket handshake is done, read by our own frame
// reader rather than the WebSocket layer, so that the owner thread may read it too: while it
// waits, it is woken by the data as the I/O thread is, and whichever of the two comes first
// reads. Events are handed over by the thread that read them, in arrival order (the lock is
// held from the read to the hand-over). What only the I/O thread may handle (the namespace
// answer, a close, an error) waits in `slow`, and nothing read after it overtakes it.
struct DirectReader {
  using Frame = websocket_frames::Frame;
  std::mutex mutex;
  int fd = -1;         // -1 until the handshake is done, and once the socket closes
  bool ended = false;  // end of stream or an error seen: nothing more is read
  // Events may be handed over by either thread (the namespace is joined).
  bool flowing = false;
  bool withOffset = false;  // the server recovers states: an event's last text is its offset
  bool slowBusy = false;    // `slow` has frames the I/O thread has not finished with
  std::deque<Frame> slow;
  websocket_frames::Reader frames{kReadMessageMax};
  std::shared_ptr<Wire> wire;       // for the answers to pings
  std::weak_ptr<Connection> owner;  // locked on the I/O thread only (it owns the connection)

  void Close() {
    std::lock_guard lock(mutex);
    fd = -1;
    flowing = false;
  }
};

// One attempt's socket with its own buffers, so that a stale completion of an abandoned
// connection can never touch the state of the next one.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using Done = std::function<void(beast::error_code, const char* stage)>;
  using IoDone = std::function<void(beast::error_code)>;

  explicit Connection(asio::io_context& ioc)
      : closeTimer(ioc), wire(std::make_shared<Wire>(ioc.get_executor())) {}
  virtual ~Connection() = default;

  // TCP connect, TLS handshake (for wss) and WebSocket upgrade.
  virtual void Open(const tcp::resolver::results_type& endpoints, const socketio::Endpoint& url,
                    Done done) = 0;
  virtual void Read(IoDone done) = 0;
  virtual void GracefulClose(IoDone done) = 0;
  virtual void Abort() = 0;
  virtual bool GotText() const = 0;
  // Plain connections, after the handshake: waits (once) until the socket is readable.
  virtual void WaitReadable(IoDone done) = 0;

  // I/O thread: hands the socket to the owner's watch once it is connected, and takes it
  // back before the socket closes.
  void Watch(int fd) {
    if (!watch || watchedFd >= 0) return;
    watchedFd = fd;
    watch(fd, true, readNow);
  }
  void Unwatch() {
    if (watchedFd < 0) return;
    watch(watchedFd, false, nullptr);
    watchedFd = -1;
  }

  beast::flat_buffer readBuffer;
  bool aborted = false;
  std::function<void(int, bool, const std::function<void()>&)> watch;  // the owner's socketWatch
  std::function<void()> readNow;  // what the owner thread may call to read (plain sockets)
  int watchedFd = -1;
  asio::steady_timer closeTimer;
  std::shared_ptr<Wire> wire;            // every write goes through it
  std::shared_ptr<DirectReader> direct;  // plain connections: our own reading
  IoDone closed;                         // a graceful close of a direct connection, once done
};

template <class Ws, bool Tls>
class WsConnection final : public Connection {
 public:
  template <class... Args>
  WsConnection(asio::io_context& ioc, Args&&... args) : Connection(ioc), ws_(std::forward<Args>(args)...) {
    ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& req) {
      req.set(beast::http::field::user_agent, "Lettrovex/" LETTROVEX_VERSION);
    }));
    ws_.read_message_max(kReadMessageMax);
    ws_.auto_fragment(false);
    ws_.text(true);
    ws_.next_layer().SetWire(wire);
    if constexpr (!Tls) {
      direct = std::make_shared<DirectReader>();
      direct->wire = wire;
    }
  }
  // Before the socket goes: no other thread may use its descriptor any more.
  ~WsConnection() override {
    Unwatch();
    wire->Close();
    if (direct) direct->Close();
  }

  void Open(const tcp::resolver::results_type& endpoints, const socketio::Endpoint& url, Done done) override {
    auto self = shared_from_this();
    wire->SetFlush([w = std::weak_ptr<Connection>(self), this] {
      if (auto keep = w.lock()) ws_.next_layer().Flush(keep);
    });
    beast::get_lowest_layer(ws_).async_connect(
        endpoints, [this, self, url, done](beast::error_code ec, const tcp::endpoint&) {
          if (ec) return done(ec, "connect");
          beast::error_code ignored;
          auto& socket = beast::get_lowest_layer(ws_).socket();
          socket.set_option(tcp::no_delay(true), ignored);
          if constexpr (!Tls) wire->SetDirectFd(socket.native_handle());
          Watch(socket.native_handle());
          if constexpr (Tls) {
            auto& tls = ws_.next_layer().next_layer();
            beast::error_code addrEc;
            asio::ip::make_address(url.host, addrEc);
            if (addrEc)
              SSL_set_tlsext_host_name(tls.native_handle(), url.host.c_str());  // SNI for names only
            tls.set_verify_mode(ssl::verify_peer);
            tls.set_verify_callback(ssl::host_name_verification(url.host));
            tls.async_handshake(ssl::stream_base::client, [this, self, url, done](beast::error_code ec2) {
              if (ec2) return done(ec2, "TLS handshake");
              Upgrade(url, done);
            });
          } else {
            Upgrade(url, done);
          }
        });
  }

  void Read(IoDone done) override {
    ws_.async_read(readBuffer,
                   [self = shared_from_this(), done](beast::error_code ec, std::size_t) { done(ec); });
  }

  void GracefulClose(IoDone done) override {
    Unwatch();  // the WebSocket layer closes the socket itself at the end
    if constexpr (!Tls) {
      // Our reader sees the peer's close frame (or the end of the stream) and calls `done`.
      closed = std::move(done);
      const char normal[2] = {static_cast<char>(1000 >> 8), static_cast<char>(1000 & 0xff)};
      if (!wire->SendControl(Wire::kOpClose, std::string_view(normal, 2))) {
        auto d = std::move(closed);
        closed = nullptr;
        d(asio::error::broken_pipe);
      }
      return;
    }
    ws_.async_close(websocket::close_code::normal,
                    [self = shared_from_this(), done](beast::error_code ec) { done(ec); });
  }

  void WaitReadable(IoDone done) override {
    beast::get_lowest_layer(ws_).socket().async_wait(
        tcp::socket::wait_read, [self = shared_from_this(), done](beast::error_code ec) { done(ec); });
  }

  void Abort() override {
    aborted = true;
    closed = nullptr;
    Unwatch();
    wire->Close();  // no other thread uses the descriptor from here on
    if (direct) direct->Close();
    beast::error_code ec;
    closeTimer.cancel();
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(ws_).socket().close(ec);
  }

  bool GotText() const override { return ws_.got_text(); }

 private:
  void Upgrade(const socketio::Endpoint& url, const Done& done) {
    if constexpr (!Tls) ws_.next_layer().StopAfterResponseHead();
    ws_.async_handshake(url.hostHeader, url.target,
                        [this, self = shared_from_this(), done](beast::error_code ec) {
                          if (!ec) TakeOverReading();
                          done(ec, "WebSocket handshake");
                        });
  }

  // Plain sockets: from here our own frame reader reads the socket.
  void TakeOverReading() {
    if constexpr (!Tls) {
      std::lock_guard lock(direct->mutex);
      if (!aborted) direct->fd = beast::get_lowest_layer(ws_).socket().native_handle();
    }
  }

  Ws ws_;
};

using PlainConnection = WsConnection<websocket::stream<WireStream<beast::tcp_stream>>, false>;
using TlsConnection = WsConnection<websocket::stream<WireStream<beast::ssl_stream<beast::tcp_stream>>>, true>;

}  // namespace

// I/O side. Every member below `thread` is touched only on the I/O thread.
struct SocketIOClient::Impl {
  enum class Phase { Idle, Connecting, Handshaking, Joining, Connected, Waiting };

  Impl(SocketIOOptions opt, MainThreadPoster post, std::weak_ptr<Dispatch> d)
      : options(std::move(opt)),
        poster(std::move(post)),
        dispatch(std::move(d)),
        work(asio::make_work_guard(ioc)),
        resolver(ioc),
        reconnectTimer(ioc),
        pingTimer(ioc),
        deadlineTimer(ioc),
        rng(std::random_device{}()) {
    std::string error;
    if (auto ep = socketio::ParseUrl(options.url, &error)) {
      endpoint = *ep;
      if (endpoint.tls) SetUpTls();
    } else {
      setupError = error;
    }
  }

  void SetUpTls() {
    tls = std::make_unique<ssl::context>(ssl::context::tls_client);
    tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                     ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    beast::error_code ec;
    tls->set_default_verify_paths(ec);
    if (ec) spdlog::warn("[SocketIO] system certificate authorities not loaded: {}", ec.message());
    if (!options.caFile.empty()) {
      tls->load_verify_file(options.caFile, ec);
      if (ec)
        setupError = "cannot load the certificate authority file \"" + options.caFile + "\": " + ec.message();
    }
  }

  // ---- delivery ------------------------------------------------------------------------
  // While the owner thread has caught up with everything handed to it, an event is handed
  // over the moment it is parsed: the owner is most likely waiting, and the answer to a
  // request should not wait for the I/O thread's next look at the socket. While a handed-
  // over batch has not run yet, events are collected and go together at the end of the
  // round of ready work (FlushEvents), so a burst costs the owner thread one task and one
  // wake-up per round instead of one per event. The order stays that of arrival.
  struct Event {
    uint64_t gen;
    std::string name;
    json data;
  };

  // Either thread (the owner thread hands over what it read itself). The poster is called
  // under the lock, so that two threads' hand-overs keep their order.
  void Deliver(const char* name, json data) { Deliver(std::string(name), std::move(data)); }
  void Deliver(std::string name, json data) {
    std::lock_guard lock(outboxMutex);
    outbox.push_back({generation.load(), std::move(name), std::move(data)});
    if (unrun->load() == 0) FlushLocked();
  }

  void FlushEvents() {
    std::lock_guard lock(outboxMutex);
    FlushLocked();
  }

  void FlushLocked() {
    if (outbox.empty()) return;
    std::vector<Event> events;
    events.swap(outbox);
    outbox.reserve(events.size());
    unrun->fetch_add(1);
    poster([w = dispatch, events = std::move(events), unrun = unrun] {
      if (auto d = w.lock())
        for (const auto& e : events) d->Run(e.gen, e.name, e.data);  // Run skips stale events
      unrun->fetch_sub(1);
    });
  }

  // ---- the I/O thread ------------------------------------------------------------------
  // Serves the I/O until stopped, handing the collected events over after each round of
  // ready work (at most kRoundHandlers handlers, so a flood cannot hold events back), and
  // sleeps in the system's wait for I/O between rounds.
  static constexpr int kRoundHandlers = 64;
  void Run() {
    while (!ioc.stopped()) {
      int n = 0;
      while (n < kRoundHandlers && ioc.poll_one() > 0) ++n;
      FlushEvents();
      if (n > 0) continue;
      if (ioc.stopped() || ioc.run_one() == 0) break;
    }
    FlushEvents();
  }

  // ---- lifecycle -----------------------------------------------------------------------
  void Start(uint64_t gen) {
    generation = gen;
    if (phase != Phase::Idle) return;
    attempts = 0;
    Attempt();
  }

  void Attempt() {
    if (!setupError.empty()) {
      // A bad address or CA file does not get better by retrying.
      spdlog::error("[SocketIO] {}", setupError);
      phase = Phase::Idle;
      Deliver("error", json{{"message", setupError}});
      return;
    }
    phase = Phase::Connecting;
    std::shared_ptr<Connection> c;
    if (endpoint.tls)
      c = std::make_shared<TlsConnection>(ioc, ioc, *tls);
    else
      c = std::make_shared<PlainConnection>(ioc, ioc);
    c->watch = options.socketWatch;
    if (c->direct) {
      c->direct->owner = c;
      c->readNow = [this, r = std::weak_ptr<DirectReader>(c->direct)] {
        if (auto reader = r.lock()) ReadOnOwner(reader);
      };
    }
    conn = c;
    spdlog::info("[SocketIO] connecting to {}", options.url);

    deadlineTimer.expires_after(options.connectTimeout);
    deadlineTimer.async_wait([this, c](beast::error_code ec) {
      if (ec || c != conn || phase == Phase::Connected) return;
      Lost(c, "connect timeout");
    });
    resolver.async_resolve(endpoint.host, endpoint.port,
                           [this, c](beast::error_code ec, tcp::resolver::results_type results) {
                             if (c != conn) return;
                             if (ec) return Lost(c, "cannot resolve " + endpoint.host + ": " + ec.message());
                             c->Open(results, endpoint, [this, c](beast::error_code ec2, const char* stage) {
                               if (c != conn) return;
                               if (ec2) return Lost(c, std::string(stage) + " failed: " + ec2.message());
                               phase = Phase::Handshaking;
                               Alive();
                               ReadNext(c);
                             });
                           });
  }

  // The current connection is gone: tell the owner, then try again after the back-off.
  void Lost(const std::shared_ptr<Connection>& c, const std::string& reason, json errorData = nullptr) {
    if (c != conn) return;
    bool wasOpen = phase == Phase::Connected;
    TearDown();
    if (wasOpen) {
      spdlog::info("[SocketIO] connection closed: {}", reason);
      Deliver("close", json{{"reason", reason}});
    } else {
      spdlog::warn("[SocketIO] connection failed: {}", reason);
      Deliver("error", errorData.is_object() ? std::move(errorData) : json{{"message", reason}});
    }
    if (!options.reconnection) {
      phase = Phase::Idle;
      return;
    }
    auto delay =
        SocketIOReconnectDelay(attempts++, options, std::uniform_real_distribution<double>(0, 1)(rng));
    spdlog::info("[SocketIO] reconnecting in {} ms", delay.count());
    phase = Phase::Waiting;
    reconnectTimer.expires_after(delay);
    reconnectTimer.async_wait([this](beast::error_code ec) {
      if (ec || phase != Phase::Waiting) return;
      Attempt();
    });
  }

  void TearDown() {
    beforeOpen.clear();  // events of a connection that never opened
    if (conn && conn->direct) conn->direct->Close();
    connected = false;
    Publish(nullptr);
    pingTimer.cancel();
    deadlineTimer.cancel();
    if (conn) conn->Abort();
    conn.reset();
  }

  void Stop() {
    // A client that closes on purpose ends its session: nothing is recovered afterwards.
    sessionPid.clear();
    SetOffset("");
    beforeOpen.clear();
    reconnectTimer.cancel();
    pingTimer.cancel();
    deadlineTimer.cancel();
    resolver.cancel();
    bool wasOpen = phase == Phase::Connected;
    phase = Phase::Idle;
    connected = false;
    Publish(nullptr);
    auto c = std::move(conn);
    if (!c) return;
    if (c->direct) {
      std::lock_guard lock(c->direct->mutex);
      c->direct->flowing = false;  // what still comes is read only to see the close
    }
    if (!wasOpen) return c->Abort();
    // Leave the namespace, then close the WebSocket once that is written; the timer drops
    // the socket if the peer does not take part. The closing connection is owned here, and
    // what it keeps itself (the wire's drained task, its `closed`) refers to it weakly: should
    // the destructor stop this thread before the close ends, nothing of it holds itself alive.
    ForgetClosed();
    closing.push_back(c);
    const std::weak_ptr<Connection> w = c;
    c->wire->SetOpen(false);
    c->wire->SendText("41", false);
    c->closeTimer.expires_after(options.closeTimeout);
    c->closeTimer.async_wait([this, w](beast::error_code ec) {
      if (auto c = w.lock(); c && !ec) EndClose(c);
    });
    c->wire->WhenDrained([this, w] {
      auto c = w.lock();
      if (!c || c->aborted) return;
      c->GracefulClose([this, w](beast::error_code) {
        if (auto c = w.lock()) EndClose(c);
      });
    });
  }

  // A connection closing on purpose is done (or given up): its socket goes.
  void EndClose(const std::shared_ptr<Connection>& c) {
    c->Abort();
    ForgetClosed();
  }

  void ForgetClosed() {
    std::erase_if(closing, [](const std::shared_ptr<Connection>& k) { return k->aborted; });
  }

  // The owner thread, once the I/O thread has ended: whatever was still closing (the thread was
  // stopped before the peer answered) or still current is dropped.
  void AbortAll() {
    if (!closing.empty())
      spdlog::info("[SocketIO] stopped with {} connection(s) still closing: dropped", closing.size());
    for (auto& c : closing) c->Abort();
    closing.clear();
    if (conn) conn->Abort();
  }

  // ---- reading -------------------------------------------------------------------------
  void Alive() { lastFrame.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed); }

  void ReadNext(const std::shared_ptr<Connection>& c) {
    if (c->direct) return WaitDirect(c);
    c->Read([this, c](beast::error_code ec) {
      if (c != conn) return;
      if (ec) {
        if (ec == websocket::error::closed) return Lost(c, "transport close");
        return Lost(c, "transport error: " + ec.message());
      }
      Alive();
      auto data = c->readBuffer.data();
      std::string_view text(static_cast<const char*>(data.data()), data.size());
      if (c->GotText())
        OnFrame(c, text);
      else
        spdlog::warn("[SocketIO] binary frame ignored ({} bytes)", text.size());
      c->readBuffer.consume(c->readBuffer.size());
      if (c == conn) ReadNext(c);
    });
  }

  // ---- reading a plain socket ourselves -----------------------------------------------
  using Frame = websocket_frames::Frame;
  // One look at the socket reads at most this much; the rest waits for the next look.
  static constexpr std::size_t kPullBudget = 256 * 1024;
  static constexpr int kLockSpins = 200;

  // I/O thread. The next wait is armed before the socket is read, so that data arriving
  // after the read found the socket empty always completes a wait (the system's wait only
  // reports arrivals, not data that is already there).
  void WaitDirect(const std::shared_ptr<Connection>& c) {
    c->WaitReadable([this, c](beast::error_code ec) {
      if (c->aborted) return;
      if (ec) return DirectEnded(c, Frame{Frame::Kind::Error, "transport error: " + ec.message(), 0});
      WaitDirect(c);
      PullOnIoThread(c);
    });
  }

  void PullOnIoThread(const std::shared_ptr<Connection>& c) {
    DirectReader& r = *c->direct;
    bool more = false;
    {
      // The owner thread holds the lock only for one read and its hand-over: waiting for it
      // without sleeping spares it the wake-up of a sleeping waiter when it lets go.
      std::unique_lock lock(r.mutex, std::try_to_lock);
      for (int i = 0; !lock && i < kLockSpins; ++i) {
        std::this_thread::yield();
        lock.try_lock();
      }
      if (!lock) lock.lock();
      more = Pull(r);
    }
    if (more)
      asio::post(ioc, [this, c] {
        if (!c->aborted) PullOnIoThread(c);
      });
    ProcessSlow(c);
  }

  // The owner thread, woken by data on the socket (MainThreadQueue::watch).
  void ReadOnOwner(const std::shared_ptr<DirectReader>& reader) {
    DirectReader& r = *reader;
    bool handOver = false;
    bool more = false;
    {
      // A busy lock: the I/O thread is reading, and posts what it reads.
      std::unique_lock lock(r.mutex, std::try_to_lock);
      if (!lock || r.fd < 0 || !r.flowing || r.slowBusy) return;
      more = Pull(r);  // what arrives after it, the I/O thread (woken too) reads
      handOver = r.slowBusy;
    }
    if (more)
      asio::post(ioc, [this, w = r.owner] {
        if (auto c = w.lock(); c && !c->aborted) PullOnIoThread(c);
      });
    FlushEvents();
    if (handOver)
      asio::post(ioc, [this, w = r.owner] {
        if (auto c = w.lock()) ProcessSlow(c);
      });
  }

  // Either thread, under the reader's lock: reads what the socket holds (up to kPullBudget),
  // takes it apart and handles what either thread may handle. True when the budget ran out
  // with data perhaps left.
  bool Pull(DirectReader& r) {
    std::size_t total = 0;
    std::array<char, 65536> buffer;
    while (r.fd >= 0 && !r.ended) {
      const ssize_t n = ::recv(r.fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (n > 0) {
        Alive();
        r.frames.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        Frame f;
        while (r.frames.Next(f))
          if (r.slowBusy || !HandleAnywhere(r, f)) {
            r.slow.push_back(std::move(f));
            r.slowBusy = true;
          }
        total += static_cast<std::size_t>(n);
        if (total >= kPullBudget) return true;
        // A short read took all there was. What comes later is a new arrival, which
        // completes the I/O thread's wait (armed before it read).
        if (static_cast<std::size_t>(n) < buffer.size()) return false;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
      r.ended = true;
      const beast::error_code ec = n == 0 ? beast::error_code(asio::error::eof)
                                          : beast::error_code(errno, asio::error::get_system_category());
      r.slow.push_back(Frame{Frame::Kind::Error, "transport error: " + ec.message(), 0});
      r.slowBusy = true;
    }
    return false;
  }

  // Either thread, under the reader's lock: false for a frame that only the I/O thread may
  // handle (it then goes to `slow`, and everything after it too).
  bool HandleAnywhere(DirectReader& r, Frame& f) {
    switch (f.kind) {
      case Frame::Kind::Ping:
        r.wire->SendControl(Wire::kOpPong, f.payload);
        return true;
      case Frame::Kind::Pong:
        return true;
      case Frame::Kind::Binary:
        spdlog::warn("[SocketIO] binary frame ignored ({} bytes)", f.payload.size());
        return true;
      case Frame::Kind::Close:
      case Frame::Kind::Error:
        return false;
      case Frame::Kind::Text:
        break;
    }
    std::string_view text = f.payload;
    if (text.empty()) return true;
    switch (static_cast<socketio::EnginePacket>(text[0])) {
      case socketio::EnginePacket::Ping:
        r.wire->SendText("3" + std::string(text.substr(1)), false);
        return true;
      case socketio::EnginePacket::Pong:
      case socketio::EnginePacket::Noop:
      case socketio::EnginePacket::Upgrade:
        return true;
      case socketio::EnginePacket::Message:
        break;
      default:
        return false;  // the handshake, a close, or something unknown: the I/O thread's
    }
    if (!r.flowing) return false;
    std::string why;
    auto p = socketio::ParsePacket(text.substr(1), &why);
    if (!p || p->nsp != "/") return false;  // refused or not ours: logged there
    switch (p->type) {
      case socketio::SocketPacket::Event:
        DeliverEvent(std::move(*p), r.withOffset);
        return true;
      case socketio::SocketPacket::Ack:
        return true;
      default:
        return false;
    }
  }

  // I/O thread: the frames only it may handle, in order.
  void ProcessSlow(const std::shared_ptr<Connection>& c) {
    DirectReader& r = *c->direct;
    for (;;) {
      std::deque<Frame> frames;
      {
        std::lock_guard lock(r.mutex);
        frames.swap(r.slow);
        if (frames.empty()) {
          r.slowBusy = false;
          return;
        }
      }
      for (auto& f : frames) {
        if (c->aborted) return;
        if (c != conn) {
          // Closing on purpose: only the end matters.
          if (f.kind == Frame::Kind::Close || f.kind == Frame::Kind::Error) {
            if (auto done = std::move(c->closed)) {
              c->closed = nullptr;
              done({});
            } else {
              EndClose(c);
            }
            return;
          }
          continue;
        }
        if (f.kind == Frame::Kind::Text) {
          OnFrame(c, f.payload);
        } else if (f.kind == Frame::Kind::Close) {
          const char normal[2] = {static_cast<char>(1000 >> 8), static_cast<char>(1000 & 0xff)};
          c->wire->SendControl(Wire::kOpClose, std::string_view(normal, 2));  // the answer the peer waits for
          return Lost(c, "transport close");
        } else if (f.kind == Frame::Kind::Error) {
          return DirectEnded(c, f);
        }
      }
    }
  }

  void DirectEnded(const std::shared_ptr<Connection>& c, const Frame& f) {
    if (c == conn)
      return Lost(c, f.payload.rfind("transport", 0) == 0 ? f.payload : "transport error: " + f.payload);
    if (auto done = std::move(c->closed)) {
      c->closed = nullptr;
      return done({});
    }
    EndClose(c);
  }

  // Either thread: an event of the joined namespace, handed over.
  void DeliverEvent(socketio::Packet&& p, bool withOffset) {
    socketio::Event e;
    if (DecodeServerEvent(std::move(p), withOffset, e)) Deliver(std::move(e.name), std::move(e.arg));
  }

  // False (logged) for an event that is not handed over. Offsets come only from a server that
  // recovers states, which gave us a session id (`withOffset`); the last one is kept.
  bool DecodeServerEvent(socketio::Packet&& p, bool withOffset, socketio::Event& e) {
    std::string why;
    if (!socketio::DecodeEvent(std::move(p), withOffset, e, &why)) {
      spdlog::warn("[SocketIO] {} ignored", why);
      return false;
    }
    if (e.offset) SetOffset(std::move(*e.offset));
    if (e.name == "open" || e.name == "error" || e.name == "close") {
      spdlog::warn("[SocketIO] server event with the reserved name \"{}\" ignored", e.name);
      return false;
    }
    return true;
  }

  void SetOffset(std::string offset) {
    std::lock_guard lock(offsetMutex);
    lastOffset = std::move(offset);
  }
  std::string Offset() {
    std::lock_guard lock(offsetMutex);
    return lastOffset;
  }

  void OnFrame(const std::shared_ptr<Connection>& c, std::string_view text) {
    if (text.empty()) return;
    switch (static_cast<socketio::EnginePacket>(text[0])) {
      case socketio::EnginePacket::Open: {
        if (phase != Phase::Handshaking) return;
        auto hs = socketio::ParseHandshake(text.substr(1));
        if (!hs) return Lost(c, "bad handshake");
        pingLimit = std::chrono::milliseconds(hs->pingInterval + hs->pingTimeout);
        maxPayload = static_cast<std::size_t>(hs->maxPayload);
        phase = Phase::Joining;
        ArmPingTimer(c, pingLimit);
        const json auth = socketio::ConnectAuth(options.auth, sessionPid, Offset());
        Send(c, auth.is_null() ? std::string("40")
                               : "40" + auth.dump(-1, ' ', false, json::error_handler_t::replace));
        return;
      }
      case socketio::EnginePacket::Close:
        return Lost(c, "transport close");
      case socketio::EnginePacket::Ping:
        Send(c, "3" + std::string(text.substr(1)));
        return;
      case socketio::EnginePacket::Message:
        return OnPacket(c, text.substr(1));
      case socketio::EnginePacket::Pong:
      case socketio::EnginePacket::Noop:
      case socketio::EnginePacket::Upgrade:
        return;
    }
    spdlog::warn("[SocketIO] unknown packet ignored: {}", text.substr(0, 40));
  }

  void OnPacket(const std::shared_ptr<Connection>& c, std::string_view text) {
    std::string why;
    auto p = socketio::ParsePacket(text, &why);
    if (!p) {
      spdlog::warn("[SocketIO] packet of {} bytes refused ({}): {}", text.size(), why, text.substr(0, 80));
      return;
    }
    if (p->nsp != "/") return;  // only the default namespace is ours
    switch (p->type) {
      case socketio::SocketPacket::Connect: {
        if (phase != Phase::Joining) return;
        phase = Phase::Connected;
        deadlineTimer.cancel();
        attempts = 0;
        c->wire->SetOpen(true);
        Publish(c->wire);
        connected = true;
        json data = p->payload.is_object() ? std::move(p->payload) : json::object();
        // The server recovered the state of the previous connection when it hands back the
        // session id we offered; the packets we missed come before or after this one.
        const std::string pid =
            data.contains("pid") && data["pid"].is_string() ? data["pid"].get<std::string>() : "";
        const bool recovered = !sessionPid.empty() && pid == sessionPid;
        if (!recovered) SetOffset("");
        sessionPid = pid;
        data["recovered"] = recovered;
        spdlog::info("[SocketIO] connected{}", recovered ? " (state recovered)" : "");
        Deliver("open", std::move(data));
        for (auto& e : beforeOpen) Deliver(std::move(e.name), std::move(e.arg));
        beforeOpen.clear();
        if (c->direct) {
          // From here events may be handed over by whichever thread reads them.
          std::lock_guard lock(c->direct->mutex);
          c->direct->flowing = true;
          c->direct->withOffset = !sessionPid.empty();
        }
        return;
      }
      case socketio::SocketPacket::Disconnect:
        return Lost(c, "io server disconnect");
      case socketio::SocketPacket::ConnectError:
        return Lost(c, "connect error",
                    p->payload.is_object() ? std::move(p->payload) : json{{"message", p->payload}});
      case socketio::SocketPacket::Event: {
        if (phase != Phase::Connected && phase != Phase::Joining) return;
        if (phase == Phase::Connected) return DeliverEvent(std::move(*p), !sessionPid.empty());
        socketio::Event e;
        if (!DecodeServerEvent(std::move(*p), !sessionPid.empty(), e)) return;
        // A replay of missed packets may precede the CONNECT answer: held until "open".
        if (beforeOpen.size() >= kBeforeOpenMax)
          return spdlog::warn("[SocketIO] event before the connection ignored");
        beforeOpen.push_back(std::move(e));
        return;
      }
      case socketio::SocketPacket::Ack:
        return;  // we never ask for acknowledgements
      case socketio::SocketPacket::BinaryEvent:
      case socketio::SocketPacket::BinaryAck:
        spdlog::warn("[SocketIO] binary packet ignored");
        return;
    }
  }

  // A connection that shows no sign of life for pingInterval + pingTimeout is dead. Any
  // frame counts: a busy server may queue its ping behind a long burst.
  void ArmPingTimer(const std::shared_ptr<Connection>& c, Clock::duration after) {
    pingTimer.expires_after(after);
    pingTimer.async_wait([this, c](beast::error_code ec) {
      if (ec || c != conn) return;
      auto silent =
          Clock::now() - Clock::time_point(Clock::duration(lastFrame.load(std::memory_order_relaxed)));
      if (silent >= pingLimit) return Lost(c, "ping timeout");
      ArmPingTimer(c, pingLimit - silent);
    });
  }

  // ---- writing -------------------------------------------------------------------------
  void Send(const std::shared_ptr<Connection>& c, const std::string& frame) {
    c->wire->SendText(frame, false);
  }

  // The wire that Emit() may use from any thread: the open connection's, or none.
  void Publish(std::shared_ptr<Wire> w) {
    std::lock_guard lock(emitMutex);
    emitWire = std::move(w);
  }

  SocketIOOptions options;
  MainThreadPoster poster;
  std::weak_ptr<Dispatch> dispatch;
  std::atomic<bool> connected{false};
  std::atomic<std::size_t> maxPayload{0};
  std::mutex emitMutex;
  std::shared_ptr<Wire> emitWire;  // guarded by emitMutex
  std::mutex outboxMutex;
  std::vector<Event> outbox;  // events not yet handed over (guarded by outboxMutex)
  // Batches handed to the poster that have not finished running (shared with the tasks,
  // which may outlive the client). A task the poster drops leaves it above zero: delivery
  // then simply stays batched.
  std::shared_ptr<std::atomic<int>> unrun = std::make_shared<std::atomic<int>>(0);

  asio::io_context ioc{1};
  asio::executor_work_guard<asio::io_context::executor_type> work;
  std::thread thread;
  std::promise<void> finished;

  socketio::Endpoint endpoint;
  std::string setupError;
  std::unique_ptr<ssl::context> tls;
  tcp::resolver resolver;
  asio::steady_timer reconnectTimer;
  asio::steady_timer pingTimer;
  asio::steady_timer deadlineTimer;
  std::shared_ptr<Connection> conn;
  std::vector<std::shared_ptr<Connection>> closing;  // closed on purpose, the close under way
  Phase phase = Phase::Idle;
  std::atomic<uint64_t> generation{0};
  int attempts = 0;
  std::atomic<Clock::rep> lastFrame{0};  // when the socket last brought anything
  Clock::duration pingLimit{std::chrono::seconds(45)};
  // Connection state recovery: the session id the server gave the last connection, the offset
  // of the last packet received on it, and events that came before the CONNECT answer.
  static constexpr std::size_t kBeforeOpenMax = 4096;
  std::string sessionPid;
  std::mutex offsetMutex;
  std::string lastOffset;  // guarded by offsetMutex (the owner thread's reads set it too)
  std::vector<socketio::Event> beforeOpen;
  std::mt19937_64 rng;
};

SocketIOClient::SocketIOClient(SocketIOOptions options, MainThreadPoster poster)
    : dispatch_(std::make_shared<Dispatch>()),
      impl_(std::make_unique<Impl>(std::move(options), std::move(poster), dispatch_)) {
  Impl* impl = impl_.get();
  impl->thread = std::thread([impl] {
    for (;;) {
      try {
        impl->Run();
        break;
      } catch (const std::exception& e) {
        spdlog::error("[SocketIO] I/O thread: {}", e.what());
      }
    }
    impl->finished.set_value();
  });
}

SocketIOClient::~SocketIOClient() {
  Close();
  impl_->work.reset();
  auto finished = impl_->finished.get_future();
  if (finished.wait_for(impl_->options.closeTimeout + std::chrono::milliseconds(100)) !=
      std::future_status::ready)
    impl_->ioc.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->AbortAll();
}

void SocketIOClient::On(const std::string& event, Handler handler) {
  auto& slot = dispatch_->handlers[event];
  auto list = slot ? std::make_shared<std::vector<Handler>>(*slot) : std::make_shared<std::vector<Handler>>();
  list->push_back(std::move(handler));
  slot = std::move(list);
}

void SocketIOClient::Connect() {
  if (started_) return;
  started_ = true;
  uint64_t gen = ++dispatch_->generation;
  Impl* impl = impl_.get();
  asio::post(impl->ioc, [impl, gen] { impl->Start(gen); });
}

void SocketIOClient::Close() {
  ++dispatch_->generation;  // whatever is already queued for us is now stale
  if (!started_) return;
  started_ = false;
  impl_->connected = false;
  Impl* impl = impl_.get();
  asio::post(impl->ioc, [impl] { impl->Stop(); });
}

bool SocketIOClient::Emit(const std::string& event, const nlohmann::ordered_json& data) {
  if (!impl_->connected.load()) {
    spdlog::info("[SocketIO] \"{}\" lost, not connected", event);
    return false;
  }
  std::string frame = socketio::EncodeEvent(event, data);
  std::size_t limit = impl_->maxPayload.load();
  if (limit > 0 && frame.size() > limit) {
    spdlog::warn("[SocketIO] \"{}\" refused: {} bytes exceed the server's limit of {}", event, frame.size(),
                 limit);
    return false;
  }
  std::shared_ptr<Wire> wire;
  {
    std::lock_guard lock(impl_->emitMutex);
    wire = impl_->emitWire;
  }
  if (!wire || !wire->SendText(frame, true)) {
    spdlog::info("[SocketIO] \"{}\" lost, not connected", event);
    return false;
  }
  return true;
}

bool SocketIOClient::IsConnected() const { return impl_->connected.load(); }

std::size_t SocketIOClient::MaxPayload() const { return impl_->maxPayload.load(); }

}  // namespace lv
