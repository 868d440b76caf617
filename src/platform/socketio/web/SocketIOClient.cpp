// The Socket.IO client in the page: the browser's WebSocket carries the frames, and the same
// Engine.IO / Socket.IO packet code as on the desktop (SocketIOProtocol.h) reads and writes
// them. The browser calls back on the page's main thread, which is also the thread that owns
// the client, so there is no I/O thread: timers are the browser's, and events still go through
// the poster (queued, in arrival order), as the owner expects.
#include "platform/socketio/SocketIOClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>
#include <spdlog/spdlog.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "platform/socketio/SocketIODispatch.h"
#include "platform/socketio/SocketIOProtocol.h"

namespace lv {

using json = nlohmann::ordered_json;

struct SocketIOClient::Impl {
  enum class Phase { Idle, Connecting, Joining, Connected, Waiting };

  Impl(SocketIOOptions opt, MainThreadPoster post, std::weak_ptr<Dispatch> d)
      : options(std::move(opt)),
        poster(std::move(post)),
        dispatch(std::move(d)),
        rng(std::random_device{}()) {
    std::string error;
    if (auto ep = socketio::ParseUrl(options.url, &error))
      url = std::string(ep->tls ? "wss://" : "ws://") + ep->hostHeader + ep->target;
    else
      setupError = error;
  }
  ~Impl() {
    CancelTimers();
    Drop();
  }

  void Deliver(std::string name, json data) {
    poster([w = dispatch, gen = generation, name = std::move(name), data = std::move(data)] {
      if (auto d = w.lock()) d->Run(gen, name, data);
    });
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
      spdlog::error("[SocketIO] {}", setupError);
      phase = Phase::Idle;
      Deliver("error", json{{"message", setupError}});
      return;
    }
    phase = Phase::Connecting;
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
      socket = 0;
      return Lost("cannot open a WebSocket to " + url);
    }
    spdlog::info("[SocketIO] connecting to {}", options.url);
    emscripten_websocket_set_onmessage_callback(socket, this, &Impl::OnMessage);
    emscripten_websocket_set_onclose_callback(socket, this, &Impl::OnClose);
    emscripten_websocket_set_onerror_callback(socket, this, &Impl::OnError);
    deadlineTimer = emscripten_set_timeout(&Impl::OnConnectTimeout,
                                           static_cast<double>(options.connectTimeout.count()), this);
  }

  void Lost(const std::string& reason, json errorData = nullptr) {
    const bool wasOpen = phase == Phase::Connected;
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
    reconnectTimer = emscripten_set_timeout(&Impl::OnReconnect, static_cast<double>(delay.count()), this);
  }

  void TearDown() {
    beforeOpen.clear();
    connected = false;
    CancelTimers();
    Drop();
  }

  void Stop() {
    // A client that closes on purpose ends its session: nothing is recovered afterwards.
    sessionPid.clear();
    lastOffset.clear();
    beforeOpen.clear();
    CancelTimers();
    const bool wasOpen = phase == Phase::Connected;
    phase = Phase::Idle;
    connected = false;
    if (!socket) return;
    // Leave the namespace first; the browser closes the socket once that is written.
    if (wasOpen) emscripten_websocket_send_utf8_text(socket, "41");
    Drop();
  }

  void Drop() {
    if (!socket) return;
    emscripten_websocket_set_onmessage_callback(socket, nullptr, nullptr);
    emscripten_websocket_set_onclose_callback(socket, nullptr, nullptr);
    emscripten_websocket_set_onerror_callback(socket, nullptr, nullptr);
    emscripten_websocket_close(socket, 1000, "");
    emscripten_websocket_delete(socket);
    socket = 0;
  }

  void CancelTimers() {
    for (long* t : {&reconnectTimer, &pingTimer, &deadlineTimer}) {
      if (*t) emscripten_clear_timeout(*t);
      *t = 0;
    }
  }

  // ---- the browser's callbacks ------------------------------------------------------------
  static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (!e->isText) {
      spdlog::warn("[SocketIO] binary frame ignored");
      return EM_TRUE;
    }
    // A text frame comes with its terminating NUL counted.
    std::string_view text(reinterpret_cast<const char*>(e->data), e->numBytes > 0 ? e->numBytes - 1 : 0);
    self->lastFrame = emscripten_get_now();
    self->OnFrame(text);
    return EM_TRUE;
  }
  static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* e, void* user) {
    auto* self = static_cast<Impl*>(user);
    self->Lost(e->wasClean ? "transport close" : "transport error");
    return EM_TRUE;
  }
  static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* user) {
    static_cast<Impl*>(user)->Lost("transport error");
    return EM_TRUE;
  }
  static void OnConnectTimeout(void* user) {
    auto* self = static_cast<Impl*>(user);
    self->deadlineTimer = 0;
    if (self->phase != Phase::Connected) self->Lost("connect timeout");
  }
  static void OnReconnect(void* user) {
    auto* self = static_cast<Impl*>(user);
    self->reconnectTimer = 0;
    if (self->phase == Phase::Waiting) self->Attempt();
  }
  static void OnPingCheck(void* user) {
    auto* self = static_cast<Impl*>(user);
    self->pingTimer = 0;
    const double silent = emscripten_get_now() - self->lastFrame;
    if (silent >= self->pingLimitMs) return self->Lost("ping timeout");
    self->ArmPingTimer(self->pingLimitMs - silent);
  }

  void ArmPingTimer(double afterMs) {
    if (pingTimer) emscripten_clear_timeout(pingTimer);
    pingTimer = emscripten_set_timeout(&Impl::OnPingCheck, afterMs, this);
  }

  // ---- packets --------------------------------------------------------------------------
  void Send(const std::string& frame) {
    if (socket) emscripten_websocket_send_utf8_text(socket, frame.c_str());
  }

  void OnFrame(std::string_view text) {
    if (text.empty()) return;
    switch (static_cast<socketio::EnginePacket>(text[0])) {
      case socketio::EnginePacket::Open: {
        if (phase != Phase::Connecting) return;
        auto hs = socketio::ParseHandshake(text.substr(1));
        if (!hs) return Lost("bad handshake");
        pingLimitMs = static_cast<double>(hs->pingInterval + hs->pingTimeout);
        maxPayload = static_cast<std::size_t>(hs->maxPayload);
        phase = Phase::Joining;
        ArmPingTimer(pingLimitMs);
        const json auth = socketio::ConnectAuth(options.auth, sessionPid, lastOffset);
        Send(auth.is_null() ? std::string("40")
                            : "40" + auth.dump(-1, ' ', false, json::error_handler_t::replace));
        return;
      }
      case socketio::EnginePacket::Close:
        return Lost("transport close");
      case socketio::EnginePacket::Ping:
        Send("3" + std::string(text.substr(1)));
        return;
      case socketio::EnginePacket::Message:
        return OnPacket(text.substr(1));
      case socketio::EnginePacket::Pong:
      case socketio::EnginePacket::Noop:
      case socketio::EnginePacket::Upgrade:
        return;
    }
    spdlog::warn("[SocketIO] unknown packet ignored: {}", text.substr(0, 40));
  }

  bool DecodeServerEvent(socketio::Packet&& p, socketio::Event& e) {
    std::string why;
    if (!socketio::DecodeEvent(std::move(p), !sessionPid.empty(), e, &why)) {
      spdlog::warn("[SocketIO] {} ignored", why);
      return false;
    }
    if (e.offset) lastOffset = std::move(*e.offset);
    if (e.name == "open" || e.name == "error" || e.name == "close") {
      spdlog::warn("[SocketIO] server event with the reserved name \"{}\" ignored", e.name);
      return false;
    }
    return true;
  }

  void OnPacket(std::string_view text) {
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
        if (deadlineTimer) emscripten_clear_timeout(deadlineTimer);
        deadlineTimer = 0;
        attempts = 0;
        connected = true;
        json data = p->payload.is_object() ? std::move(p->payload) : json::object();
        const std::string pid =
            data.contains("pid") && data["pid"].is_string() ? data["pid"].get<std::string>() : "";
        const bool recovered = !sessionPid.empty() && pid == sessionPid;
        if (!recovered) lastOffset.clear();
        sessionPid = pid;
        data["recovered"] = recovered;
        spdlog::info("[SocketIO] connected{}", recovered ? " (state recovered)" : "");
        Deliver("open", std::move(data));
        for (auto& e : beforeOpen) Deliver(std::move(e.name), std::move(e.arg));
        beforeOpen.clear();
        return;
      }
      case socketio::SocketPacket::Disconnect:
        return Lost("io server disconnect");
      case socketio::SocketPacket::ConnectError:
        return Lost("connect error",
                    p->payload.is_object() ? std::move(p->payload) : json{{"message", p->payload}});
      case socketio::SocketPacket::Event: {
        if (phase != Phase::Connected && phase != Phase::Joining) return;
        socketio::Event e;
        if (!DecodeServerEvent(std::move(*p), e)) return;
        if (phase == Phase::Connected) return Deliver(std::move(e.name), std::move(e.arg));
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

  SocketIOOptions options;
  MainThreadPoster poster;
  std::weak_ptr<Dispatch> dispatch;
  std::string url;
  std::string setupError;
  EMSCRIPTEN_WEBSOCKET_T socket = 0;
  Phase phase = Phase::Idle;
  bool connected = false;
  std::size_t maxPayload = 0;
  uint64_t generation = 0;
  int attempts = 0;
  long reconnectTimer = 0, pingTimer = 0, deadlineTimer = 0;
  double lastFrame = 0;  // emscripten_get_now() of the last frame received
  double pingLimitMs = 45000;
  static constexpr std::size_t kBeforeOpenMax = 4096;
  std::string sessionPid;
  std::string lastOffset;
  std::vector<socketio::Event> beforeOpen;
  std::mt19937_64 rng;
};

SocketIOClient::SocketIOClient(SocketIOOptions options, MainThreadPoster poster)
    : dispatch_(std::make_shared<Dispatch>()),
      impl_(std::make_unique<Impl>(std::move(options), std::move(poster), dispatch_)) {}

SocketIOClient::~SocketIOClient() { Close(); }

void SocketIOClient::On(const std::string& event, Handler handler) {
  auto& slot = dispatch_->handlers[event];
  auto list = slot ? std::make_shared<std::vector<Handler>>(*slot) : std::make_shared<std::vector<Handler>>();
  list->push_back(std::move(handler));
  slot = std::move(list);
}

void SocketIOClient::Connect() {
  if (started_) return;
  started_ = true;
  impl_->Start(++dispatch_->generation);
}

void SocketIOClient::Close() {
  ++dispatch_->generation;  // whatever is already queued for us is now stale
  if (!started_) return;
  started_ = false;
  impl_->Stop();
}

bool SocketIOClient::Emit(const std::string& event, const nlohmann::ordered_json& data) {
  if (!impl_->connected || !impl_->socket) {
    spdlog::info("[SocketIO] \"{}\" lost, not connected", event);
    return false;
  }
  std::string frame = socketio::EncodeEvent(event, data);
  if (impl_->maxPayload > 0 && frame.size() > impl_->maxPayload) {
    spdlog::warn("[SocketIO] \"{}\" refused: {} bytes exceed the server's limit of {}", event, frame.size(),
                 impl_->maxPayload);
    return false;
  }
  return emscripten_websocket_send_utf8_text(impl_->socket, frame.c_str()) == EMSCRIPTEN_RESULT_SUCCESS;
}

bool SocketIOClient::IsConnected() const { return impl_->connected; }

std::size_t SocketIOClient::MaxPayload() const { return impl_->maxPayload; }

}  // namespace lv
