#include "platform/socketio/SocketIOClient.h"

#include <openssl/ssl.h>
#include <spdlog/spdlog.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cmath>
#include <deque>
#include <future>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/socketio/SocketIOProtocol.h"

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

std::chrono::milliseconds SocketIOReconnectDelay(int attempt, const SocketIOOptions& options, double random01) {
  double ms = static_cast<double>(options.reconnectionDelay.count()) * std::pow(2.0, std::min(attempt, 60));
  if (options.randomizationFactor > 0) {
    double deviation = std::floor(random01 * options.randomizationFactor * ms);
    ms = (static_cast<int64_t>(std::floor(random01 * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
  }
  ms = std::min(ms, static_cast<double>(options.reconnectionDelayMax.count()));
  return std::chrono::milliseconds(static_cast<int64_t>(std::max(ms, 0.0)));
}

namespace {

constexpr std::size_t kReadMessageMax = 64 * 1024 * 1024;

// The layer under the WebSocket stream. It accepts every write at once into a buffer and
// writes that buffer in one system call; while corked (the client has more frames queued)
// it only collects, so a burst of frames leaves in one write instead of one each. Reads pass
// straight through. Writes reach the socket in the order they were accepted, also those the
// WebSocket layer makes itself (close, pong).
template <class Next>
class CoalescingStream {
 public:
  using executor_type = typename Next::executor_type;
  using next_layer_type = Next;

  template <class... Args>
  explicit CoalescingStream(Args&&... args) : next_(std::forward<Args>(args)...) {}

  executor_type get_executor() noexcept { return next_.get_executor(); }
  Next& next_layer() noexcept { return next_; }
  const Next& next_layer() const noexcept { return next_; }

  // The write in flight keeps this alive through it (the connection that owns the stream).
  void SetOwner(std::weak_ptr<void> owner) { owner_ = std::move(owner); }

  void Cork() { corked_ = true; }
  void Uncork() {
    corked_ = false;
    Flush();
  }

  template <class MutableBufferSequence, class ReadHandler>
  auto async_read_some(const MutableBufferSequence& buffers, ReadHandler&& handler) {
    return next_.async_read_some(buffers, std::forward<ReadHandler>(handler));
  }

  template <class ConstBufferSequence, class WriteHandler>
  auto async_write_some(const ConstBufferSequence& buffers, WriteHandler&& handler) {
    return asio::async_initiate<WriteHandler, void(beast::error_code, std::size_t)>(
        [this](auto&& h, const ConstBufferSequence& b) {
          beast::error_code ec = error_;
          std::size_t n = 0;
          if (!ec) {
            n = asio::buffer_size(b);
            std::size_t at = pending_.size();
            pending_.resize(at + n);
            asio::buffer_copy(asio::buffer(pending_.data() + at, n), b);
            if (!corked_) Flush();
          }
          auto ex = asio::get_associated_executor(h, next_.get_executor());
          asio::post(ex, beast::bind_front_handler(std::move(h), ec, n));
        },
        handler, buffers);
  }

 private:
  void Flush() {
    if (inflight_ || pending_.empty() || error_) return;
    auto keep = owner_.lock();
    if (!keep) return;
    inflight_ = true;
    writing_.swap(pending_);
    asio::async_write(next_, asio::buffer(writing_), [this, keep](beast::error_code ec, std::size_t) {
      inflight_ = false;
      writing_.clear();
      if (ec) {
        error_ = ec;  // the reads fail as well; the connection is given up
        pending_.clear();
        return;
      }
      if (!corked_) Flush();
    });
  }

  Next next_;
  std::weak_ptr<void> owner_;
  std::vector<char> pending_;
  std::vector<char> writing_;
  bool corked_ = false;
  bool inflight_ = false;
  beast::error_code error_;
};

// The WebSocket layer tears down what is under us.
template <class Next, class TeardownHandler>
void async_teardown(beast::role_type role, CoalescingStream<Next>& stream, TeardownHandler&& handler) {
  using beast::websocket::async_teardown;
  async_teardown(role, stream.next_layer(), std::forward<TeardownHandler>(handler));
}

template <class Next>
void teardown(beast::role_type role, CoalescingStream<Next>& stream, beast::error_code& ec) {
  using beast::websocket::teardown;
  teardown(role, stream.next_layer(), ec);
}

// One attempt's socket with its own buffers, so that a stale completion of an abandoned
// connection can never touch the state of the next one.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using Done = std::function<void(beast::error_code, const char* stage)>;
  using IoDone = std::function<void(beast::error_code)>;

  explicit Connection(asio::io_context& ioc) : closeTimer(ioc) {}
  virtual ~Connection() = default;

  // TCP connect, TLS handshake (for wss) and WebSocket upgrade.
  virtual void Open(const tcp::resolver::results_type& endpoints, const socketio::Endpoint& url, Done done) = 0;
  virtual void Read(IoDone done) = 0;
  virtual void WriteFront(IoDone done) = 0;
  virtual void GracefulClose(IoDone done) = 0;
  virtual void Abort() = 0;
  virtual bool GotText() const = 0;
  // While corked, written frames are only collected; Uncork() sends them in one write.
  virtual void Cork() = 0;
  virtual void Uncork() = 0;

  beast::flat_buffer readBuffer;
  std::deque<std::string> writeQueue;
  bool writing = false;
  bool closing = false;  // a graceful close starts once the queue is written
  bool aborted = false;
  asio::steady_timer closeTimer;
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
  }

  void Open(const tcp::resolver::results_type& endpoints, const socketio::Endpoint& url, Done done) override {
    auto self = shared_from_this();
    ws_.next_layer().SetOwner(self);
    beast::get_lowest_layer(ws_).async_connect(
        endpoints, [this, self, url, done](beast::error_code ec, const tcp::endpoint&) {
          if (ec) return done(ec, "connect");
          beast::error_code ignored;
          beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
          if constexpr (Tls) {
            auto& tls = ws_.next_layer().next_layer();
            beast::error_code addrEc;
            asio::ip::make_address(url.host, addrEc);
            if (addrEc) SSL_set_tlsext_host_name(tls.native_handle(), url.host.c_str());  // SNI for names only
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
    ws_.async_read(readBuffer, [self = shared_from_this(), done](beast::error_code ec, std::size_t) { done(ec); });
  }

  void WriteFront(IoDone done) override {
    ws_.async_write(asio::buffer(writeQueue.front()),
                    [self = shared_from_this(), done](beast::error_code ec, std::size_t) { done(ec); });
  }

  void GracefulClose(IoDone done) override {
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this(), done](beast::error_code ec) { done(ec); });
  }

  void Abort() override {
    aborted = true;
    beast::error_code ec;
    closeTimer.cancel();
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(ws_).socket().close(ec);
  }

  bool GotText() const override { return ws_.got_text(); }
  void Cork() override { ws_.next_layer().Cork(); }
  void Uncork() override { ws_.next_layer().Uncork(); }

 private:
  void Upgrade(const socketio::Endpoint& url, const Done& done) {
    ws_.async_handshake(url.hostHeader, url.target, [self = shared_from_this(), done](beast::error_code ec) {
      done(ec, "WebSocket handshake");
    });
  }

  Ws ws_;
};

using PlainConnection = WsConnection<websocket::stream<CoalescingStream<beast::tcp_stream>>, false>;
using TlsConnection = WsConnection<websocket::stream<CoalescingStream<beast::ssl_stream<beast::tcp_stream>>>, true>;

}  // namespace

// Main-thread side: the handlers and the generation that tells current events from stale ones.
struct SocketIOClient::Dispatch {
  std::unordered_map<std::string, std::shared_ptr<const std::vector<Handler>>> handlers;
  uint64_t generation = 0;

  void Run(uint64_t gen, const std::string& name, const json& data) {
    if (gen != generation) return;
    auto it = handlers.find(name);
    if (it == handlers.end()) return;
    auto list = it->second;  // a handler may add handlers while we iterate
    for (const auto& h : *list) {
      if (gen != generation) return;  // a handler closed the client
      try {
        h(name, data);
      } catch (const std::exception& e) {
        spdlog::error("[SocketIO] handler of \"{}\" threw: {}", name, e.what());
      }
    }
  }
};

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
      if (ec) setupError = "cannot load the certificate authority file \"" + options.caFile + "\": " + ec.message();
    }
  }

  // ---- delivery ------------------------------------------------------------------------
  // Events are collected while the I/O thread works through what is ready and handed over
  // together (FlushEvents), so that a burst costs the owner thread one task and one
  // wake-up instead of one per event. The order stays that of arrival.
  struct Event {
    uint64_t gen;
    std::string name;
    json data;
  };

  void Deliver(const char* name, json data) { Deliver(std::string(name), std::move(data)); }
  void Deliver(std::string name, json data) { outbox.push_back({generation, std::move(name), std::move(data)}); }

  void FlushEvents() {
    if (outbox.empty()) return;
    std::vector<Event> events;
    events.swap(outbox);
    outbox.reserve(events.size());
    poster([w = dispatch, events = std::move(events)] {
      auto d = w.lock();
      if (!d) return;
      for (const auto& e : events) d->Run(e.gen, e.name, e.data);  // Run skips stale events
    });
  }

  // ---- the I/O thread ------------------------------------------------------------------
  // Serves the I/O until stopped, handing the collected events over after each round of
  // ready work (at most kRoundHandlers handlers, so a flood cannot hold events back). With
  // busyPollWindow set it keeps polling that long after any activity instead of sleeping:
  // a reply or the caller's next emit often follows within tens of microseconds, and a sleep
  // plus a wake-up would cost as much again.
  static constexpr int kRoundHandlers = 64;
  void Run() {
    auto lastActivity = Clock::now();
    while (!ioc.stopped()) {
      int n = 0;
      while (n < kRoundHandlers && ioc.poll_one() > 0) ++n;
      FlushEvents();
      if (n > 0) {
        lastActivity = Clock::now();
        continue;
      }
      if (ioc.stopped()) break;
      if (options.busyPollWindow.count() > 0 && Clock::now() - lastActivity < options.busyPollWindow) continue;
      if (ioc.run_one() == 0) break;
      lastActivity = Clock::now();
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
                               lastFrame = Clock::now();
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
    auto delay = SocketIOReconnectDelay(attempts++, options, std::uniform_real_distribution<double>(0, 1)(rng));
    spdlog::info("[SocketIO] reconnecting in {} ms", delay.count());
    phase = Phase::Waiting;
    reconnectTimer.expires_after(delay);
    reconnectTimer.async_wait([this](beast::error_code ec) {
      if (ec || phase != Phase::Waiting) return;
      Attempt();
    });
  }

  void TearDown() {
    connected = false;
    pingTimer.cancel();
    deadlineTimer.cancel();
    if (conn) conn->Abort();
    conn.reset();
  }

  void Stop() {
    reconnectTimer.cancel();
    pingTimer.cancel();
    deadlineTimer.cancel();
    resolver.cancel();
    bool wasOpen = phase == Phase::Connected;
    phase = Phase::Idle;
    connected = false;
    auto c = std::move(conn);
    if (!c) return;
    if (!wasOpen) return c->Abort();
    // Leave the namespace, then close the WebSocket; the timer drops the socket if the
    // peer does not take part.
    c->writeQueue.push_back("41");
    c->closing = true;
    c->closeTimer.expires_after(options.closeTimeout);
    c->closeTimer.async_wait([c](beast::error_code ec) {
      if (!ec) c->Abort();
    });
    if (!c->writing) Write(c);
  }

  // ---- reading -------------------------------------------------------------------------
  void ReadNext(const std::shared_ptr<Connection>& c) {
    c->Read([this, c](beast::error_code ec) {
      if (c != conn) return;
      if (ec) {
        if (ec == websocket::error::closed) return Lost(c, "transport close");
        return Lost(c, "transport error: " + ec.message());
      }
      lastFrame = Clock::now();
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
        Send(c, options.auth.is_null() ? std::string("40") : "40" + options.auth.dump());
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
    auto p = socketio::ParsePacket(text);
    if (!p) {
      spdlog::warn("[SocketIO] malformed packet ignored: {}", text.substr(0, 80));
      return;
    }
    if (p->nsp != "/") return;  // only the default namespace is ours
    switch (p->type) {
      case socketio::SocketPacket::Connect: {
        if (phase != Phase::Joining) return;
        phase = Phase::Connected;
        deadlineTimer.cancel();
        attempts = 0;
        connected = true;
        json data = p->payload.is_object() ? std::move(p->payload) : json::object();
        spdlog::info("[SocketIO] connected");
        Deliver("open", std::move(data));
        return;
      }
      case socketio::SocketPacket::Disconnect:
        return Lost(c, "io server disconnect");
      case socketio::SocketPacket::ConnectError:
        return Lost(c, "connect error", p->payload.is_object() ? std::move(p->payload) : json{{"message", p->payload}});
      case socketio::SocketPacket::Event: {
        if (phase != Phase::Connected) return;
        if (!p->payload.is_array() || p->payload.empty() || !p->payload[0].is_string()) {
          spdlog::warn("[SocketIO] event without a name ignored");
          return;
        }
        std::string name = p->payload[0].get<std::string>();
        if (name == "open" || name == "error" || name == "close") {
          spdlog::warn("[SocketIO] server event with the reserved name \"{}\" ignored", name);
          return;
        }
        json arg = p->payload.size() > 1 ? std::move(p->payload[1]) : json::object();
        Deliver(std::move(name), std::move(arg));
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
      auto silent = Clock::now() - lastFrame;
      if (silent >= pingLimit) return Lost(c, "ping timeout");
      ArmPingTimer(c, pingLimit - silent);
    });
  }

  // ---- writing -------------------------------------------------------------------------
  void Send(const std::shared_ptr<Connection>& c, std::string frame) {
    c->writeQueue.push_back(std::move(frame));
    if (!c->writing) Write(c);
  }

  void Write(const std::shared_ptr<Connection>& c) {
    if (c->aborted) return;
    if (c->writeQueue.empty()) {
      c->writing = false;
      c->Uncork();  // whatever the queue held leaves in one write
      if (c->closing) {
        c->GracefulClose([c](beast::error_code) { c->Abort(); });
      }
      return;
    }
    c->writing = true;
    c->Cork();
    c->WriteFront([this, c](beast::error_code ec) {
      if (ec) {
        c->writing = false;
        if (c == conn) Lost(c, "transport error: " + ec.message());
        return;
      }
      c->writeQueue.pop_front();
      Write(c);
    });
  }

  // Takes every frame Emit() queued since the last call: one wake-up of this thread per burst.
  void TakeEmits() {
    std::vector<std::string> frames;
    {
      std::lock_guard lock(emitMutex);
      frames.swap(emitFrames);
    }
    if (phase != Phase::Connected || !conn) {
      spdlog::info("[SocketIO] {} event(s) lost, not connected", frames.size());
      return;
    }
    for (auto& f : frames) conn->writeQueue.push_back(std::move(f));
    if (!conn->writing) Write(conn);
  }

  SocketIOOptions options;
  MainThreadPoster poster;
  std::weak_ptr<Dispatch> dispatch;
  std::atomic<bool> connected{false};
  std::atomic<std::size_t> maxPayload{0};
  std::mutex emitMutex;
  std::vector<std::string> emitFrames;  // emitted, not yet taken by the I/O thread
  std::vector<Event> outbox;            // I/O thread: events not yet handed over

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
  Phase phase = Phase::Idle;
  uint64_t generation = 0;
  int attempts = 0;
  Clock::time_point lastFrame;
  Clock::duration pingLimit{std::chrono::seconds(45)};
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
  if (finished.wait_for(impl_->options.closeTimeout + std::chrono::milliseconds(100)) != std::future_status::ready)
    impl_->ioc.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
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
    spdlog::warn("[SocketIO] \"{}\" refused: {} bytes exceed the server's limit of {}", event, frame.size(), limit);
    return false;
  }
  Impl* impl = impl_.get();
  bool wake;
  {
    std::lock_guard lock(impl->emitMutex);
    wake = impl->emitFrames.empty();
    impl->emitFrames.push_back(std::move(frame));
  }
  if (wake) asio::post(impl->ioc, [impl] { impl->TakeEmits(); });
  return true;
}

bool SocketIOClient::IsConnected() const { return impl_->connected.load(); }

std::size_t SocketIOClient::MaxPayload() const { return impl_->maxPayload.load(); }

}  // namespace lv
