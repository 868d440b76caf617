// From a reply's arrival on the client's socket to the game's handler running on the main
// thread, through the real frame loop (Engine::run on the real clock, at 540 x 960, offscreen
// or in a window of the SDL backend): while the client idles (nothing due: the loop sleeps)
// and while it animates (a board screen with a turning logo, every frame drawn).
//
// The client emits a request from a timer every 40-80 ms (random), as the game does from its
// screens; a small Socket.IO server on a thread of this process answers each one after
// `reply_delay_us` (0: a server on this machine; 5000: one a few milliseconds away, the game's
// case) and notes the time just before it writes the answer (so the figure includes the write
// and the loopback, a few microseconds). The handler notes when it runs; the difference is the
// figure (p50, p90, p99, max).
//
// The frame loop watches the connection's socket while it sleeps, as the game's does
// (SocketIOOptions::socketWatch, MainThreadQueue::watch). For comparison in the same run,
// every other request goes out with the socket unwatched: `*_unwatched_us` are those replies.
//
//   bench_socketio_delivery [--benchmark_filter=...]    # window:1 needs a DISPLAY (xvfb-run)
//
// One run per configuration (each of them 300 replies, half of them watched); the figures are
// counters.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "BoardScene.h"
#include "app/art/SpriteFactory.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Tween.h"
#include "platform/render/SdlBackends.h"
#include "platform/socketio/SocketIOClient.h"
#include "platform/socketio/SocketIOProtocol.h"

namespace lv {
namespace {

using Clock = std::chrono::steady_clock;
using json = nlohmann::ordered_json;
constexpr int kReplies = 300;

// Speaks just enough Engine.IO 4 / Socket.IO 5 for one client: the open packet, the namespace
// connect, and an answer "A" {"n"} for every event "Q" {"n"}, `delay` after it came.
class StampServer {
 public:
  explicit StampServer(std::chrono::microseconds delay)
      : delay_(delay), acceptor_(ioc_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~StampServer() {
    stop_ = true;
    boost::system::error_code ec;
    acceptor_.close(ec);
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return acceptor_.local_endpoint().port(); }
  // When the answer to request n was about to be written.
  Clock::time_point sentAt(int n) {
    std::lock_guard lock(mutex_);
    return n >= 0 && n < static_cast<int>(sent_.size()) ? sent_[static_cast<std::size_t>(n)]
                                                        : Clock::time_point{};
  }

 private:
  void Serve() {
    namespace ws = boost::beast::websocket;
    try {
      boost::asio::ip::tcp::socket socket(ioc_);
      acceptor_.accept(socket);
      socket.set_option(boost::asio::ip::tcp::no_delay(true));
      ws::stream<boost::asio::ip::tcp::socket> stream(std::move(socket));
      stream.accept();
      stream.text(true);
      auto send = [&](const std::string& s) { stream.write(boost::asio::buffer(s)); };
      send(R"(0{"sid":"bench","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
      boost::beast::flat_buffer buffer;
      while (!stop_) {
        buffer.consume(buffer.size());
        stream.read(buffer);
        const std::string m = boost::beast::buffers_to_string(buffer.data());
        if (m.rfind("40", 0) == 0) {
          send(R"(40{"sid":"bench-ns"})");
          continue;
        }
        if (m.rfind("42", 0) != 0) continue;
        const json packet = json::parse(m.substr(2), nullptr, false);
        if (!packet.is_array() || packet.size() < 2 || packet[0] != "Q") continue;
        const int n = packet[1].value("n", -1);
        if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
        {
          // Noted before the write: the client may well have handled the answer before the
          // write returns here.
          std::lock_guard lock(mutex_);
          if (n >= 0) {
            if (sent_.size() <= static_cast<std::size_t>(n)) sent_.resize(static_cast<std::size_t>(n) + 1);
            sent_[static_cast<std::size_t>(n)] = Clock::now();
          }
        }
        send(socketio::EncodeEvent("A", json{{"n", n}}));
      }
    } catch (const std::exception&) {
      // the client went away: the run is over
    }
  }

  std::chrono::microseconds delay_;
  boost::asio::io_context ioc_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Clock::time_point> sent_;
};

// What a run collects; owned by the benchmark (the requester goes with its scene).
struct Samples {
  std::vector<double> watched, unwatched;  // microseconds from the write to the handler
  std::atomic<int> fd{-1};                 // the connection's socket, from socketWatch
  std::mutex mutex;
  std::function<void()> readNow;  // and how the loop reads it itself (guarded by mutex)
};

// Emits a request at random intervals and notes how long each answer took to reach it.
class Requester : public Behaviour {
 public:
  SocketIOClient* client = nullptr;
  StampServer* server = nullptr;
  Samples* samples = nullptr;

  void Start() override {
    client->On("open", [this](const std::string&, const json&) { Next(); });
    client->On("A", [this](const std::string&, const json& a) {
      const Clock::time_point now = Clock::now();
      const int n = a.value("n", -1);
      const double us = std::chrono::duration<double, std::micro>(now - server->sentAt(n)).count();
      (n % 2 == 0 ? samples->watched : samples->unwatched).push_back(us);
      if (static_cast<int>(samples->watched.size() + samples->unwatched.size()) >= kReplies)
        Application::Quit(0);
    });
    client->Connect();
  }

 private:
  void Next() {
    std::uniform_real_distribution<float> gap(0.04f, 0.08f);
    Invoke("send", gap(rng_), [this] {
      // Even requests are answered while the loop watches the socket, odd ones while not.
      const int fd = samples->fd.load();
      std::function<void()> readNow;
      {
        std::lock_guard lock(samples->mutex);
        readNow = samples->readNow;
      }
      MainThreadQueue::instance().unwatch(fd);
      if (sent_ % 2 == 0) {
        if (readNow)
          MainThreadQueue::instance().watch(fd, readNow);
        else
          MainThreadQueue::instance().watch(fd);
      }
      client->Emit("Q", json{{"n", sent_++}});
      Next();
    });
  }
  std::mt19937 rng_{7};
  int sent_ = 0;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void BM_ReplyToHandler(benchmark::State& state) {
  const bool animating = state.range(0) != 0;
  const auto delay = std::chrono::microseconds(state.range(1));
  const bool window = state.range(2) != 0;
  if (window && !std::getenv("DISPLAY")) return state.SkipWithError("the window backend needs a DISPLAY");
  Samples samples;
  std::int64_t frames = 0, drawn = 0;
  double seconds = 0;
  for (auto _ : state) {
    StampServer server(delay);
    EngineOptions o;
    if (window)
      o.backend = std::make_unique<SdlWindowBackend>(540, 960);
    else
      o.backend = std::make_unique<OffscreenBackend>(540, 960);
    Engine engine(std::move(o));
    std::string error;
    if (!engine.start(&error)) return state.SkipWithError(error.c_str());
    SpriteLibrary::Instance().Clear();
    art::BuildArt(1.125f);
    SocketIOOptions so;
    so.url = "ws://127.0.0.1:" + std::to_string(server.port());
    so.reconnection = false;
    so.socketWatch = [&samples](int fd, bool open, const std::function<void()>& readNow) {
      {
        std::lock_guard lock(samples.mutex);
        samples.readNow = open ? readNow : nullptr;
      }
      samples.fd = open ? fd : -1;
      if (!open) MainThreadQueue::instance().unwatch(fd);
    };
    SocketIOClient client(so, [](std::function<void()> fn) { RunOnMainThread(std::move(fn)); });
    Requester* requester = nullptr;
    SceneManager::Register("Board", [&](Element& root) {
      bench::BuildBoardScene(root);
      if (animating) {
        Element* logo = bench::Box(root, "Logo", {200, 20}, {80, 80});
        bench::Img(*logo, "logo_loading");
        DORotate(logo, -360, 1, RotateMode::FastBeyond360)
            ->SetEase(Ease::Linear)
            ->SetLoops(-1, LoopType::Incremental);
      }
      requester = root.add<Requester>();
      requester->samples = &samples;
      requester->client = &client;
      requester->server = &server;
    });
    SceneManager::LoadScene("Board");
    const auto t0 = Clock::now();
    const std::int64_t drawn0 = engine.backend().framesDrawn();
    engine.run();
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    frames = Time::frameCount();
    drawn = engine.backend().framesDrawn() - drawn0;
    client.Close();
  }
  if (samples.watched.size() + samples.unwatched.size() < kReplies)
    return state.SkipWithError("replies lost");
  state.counters["p50_us"] = Percentile(samples.watched, 0.5);
  state.counters["p90_us"] = Percentile(samples.watched, 0.9);
  state.counters["p99_us"] = Percentile(samples.watched, 0.99);
  state.counters["max_us"] = Percentile(samples.watched, 1.0);
  state.counters["p50_unwatched_us"] = Percentile(samples.unwatched, 0.5);
  state.counters["p90_unwatched_us"] = Percentile(samples.unwatched, 0.9);
  state.counters["frames_per_s"] = static_cast<double>(frames) / seconds;
  state.counters["drawn_per_s"] = static_cast<double>(drawn) / seconds;
}
BENCHMARK(BM_ReplyToHandler)
    ->ArgNames({"animating", "reply_delay_us", "window"})
    ->ArgsProduct({{0, 1}, {0, 5000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lv

int main(int argc, char** argv) {
  spdlog::set_level(spdlog::level::off);  // the game switches the log off as well
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
