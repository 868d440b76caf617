#pragma once

// A Socket.IO 5 / Engine.IO 4 client over a WebSocket-only transport (ws:// and wss://).
//
// The client owns one I/O thread. Everything the server sends, and the client's own "open",
// "error" and "close" events, is handed to the poster given at construction in arrival
// order; events that arrive together share one posted task (a burst costs the owner thread
// one wake-up). Handlers therefore run on whatever thread drains that queue (the game's main
// thread). On(), Connect(), Close() and the destructor belong to that thread;
// Emit() may be called from any thread. On a plain connection the owner thread may also read
// the socket while it waits (SocketIOOptions::socketWatch's readNow); what it reads still
// goes through the poster, in order with what the I/O thread reads.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/socketio/SocketIOConnection.h"

namespace lv {

// Queues a task for the thread that owns the client. Must queue, never run the task inline.
using MainThreadPoster = std::function<void(std::function<void()>)>;

struct SocketIOOptions {
  // "ws://host[:port][/path][?query]" or "wss://..." (or the same with http:// / https://,
  // as the server setting is written). Without a path the client uses
  // "/socket.io/"; "EIO=4" and "transport=websocket" are added to the query when missing.
  std::string url;
  // A PEM file of extra trusted certificate authorities, on top of the system ones.
  std::string caFile;
  // Sent with the namespace CONNECT packet when not null (socket.io's "auth").
  nlohmann::ordered_json auth;

  // Reconnection with the back-off of the official JavaScript client.
  bool reconnection = true;
  std::chrono::milliseconds reconnectionDelay{1000};
  std::chrono::milliseconds reconnectionDelayMax{5000};
  double randomizationFactor = 0.5;

  // From the start of an attempt until the server accepted the namespace CONNECT.
  std::chrono::milliseconds connectTimeout{20000};
  // How long a graceful close may take before the socket is simply dropped.
  std::chrono::milliseconds closeTimeout{250};

  // Optional, called on the I/O thread: `open` true with the descriptor of each connection's
  // socket once it is connected, false before that socket closes. The owner thread may watch
  // it while it sleeps (MainThreadQueue::watch): data arriving then wakes it at the same time
  // as the I/O thread, rather than only when the I/O thread posts what it read.
  // On a plain (ws://) connection `readNow` comes with `open`: the owner thread may call it
  // when the socket is readable, and then reads the socket itself, racing the I/O thread
  // for it. Events it reads go through the poster from the calling thread, in arrival order
  // with the I/O thread's; anything else it leaves to the I/O thread. A reply then costs the
  // waiting owner one wake-up instead of two (the I/O thread's, then its own). It does
  // nothing before the namespace is joined, and is safe to call until `open` false and a
  // little after (it holds the connection through a weak reference). Null for wss://.
  std::function<void(int fd, bool open, const std::function<void()>& readNow)> socketWatch;
};

// Delay before reconnection attempt number `attempt` (0 for the first after a loss),
// `random01` in [0, 1). Doubling from reconnectionDelay, capped at reconnectionDelayMax,
// spread by randomizationFactor the way socket.io-client does it.
std::chrono::milliseconds SocketIOReconnectDelay(int attempt, const SocketIOOptions& options,
                                                 double random01);

class SocketIOClient final : public SocketIOConnection {
 public:
  // The client's own events carry: "open" {"sid", "pid"?, "recovered"}, "error" {"message", ...},
  // "close" {"reason"}. "recovered" is true when the server restored the previous connection's
  // state (socket.io's connection state recovery): what it sent meanwhile is replayed.
  using Handler = SocketIOConnection::Handler;

  SocketIOClient(SocketIOOptions options, MainThreadPoster poster);
  // Closes (gracefully when possible) and stops the I/O thread; returns within about
  // closeTimeout even when the peer does not answer.
  ~SocketIOClient() override;

  SocketIOClient(const SocketIOClient&) = delete;
  SocketIOClient& operator=(const SocketIOClient&) = delete;

  // Adds a handler for an event name; several handlers per name run in the order added.
  void On(const std::string& event, Handler handler) override;

  // Starts connecting; the client then stays connected by itself until Close().
  // Does nothing while already started.
  void Connect() override;

  // Sends an event with one JSON argument. Returns false when the event was dropped: not
  // connected (the event is lost, as the protocol above us expects) or larger than the
  // server's maxPayload (refused, logged). An event accepted while the connection drops
  // before it is written is lost as well.
  bool Emit(const std::string& event, const nlohmann::ordered_json& data) override;

  // Stops the connection and any reconnection. Returns at once; no event is delivered
  // after it returns (events already queued for the owner thread are discarded).
  // Safe from inside a handler. Connect() may start the client again.
  void Close() override;

  // True between "open" and the loss of the connection (as seen by the I/O thread).
  bool IsConnected() const;

  // The server's limit of one packet, learnt from the handshake (0 before the first one).
  std::size_t MaxPayload() const;

 private:
  struct Dispatch;
  struct Impl;
  std::shared_ptr<Dispatch> dispatch_;
  std::unique_ptr<Impl> impl_;
  bool started_ = false;
};

}  // namespace lv
