// Our Socket.IO client and the official JavaScript client (bench/socketio_js_client.js, run
// as a node child process) against the same dev server in the same run. Every request is
// the game's "CH_SR" envelope; the server answers "_RCA_" and then the reply.
//
//   RoundTrip:   one request at a time on one connection, emit -> "_RCA_" -> reply (the game's
//                case: one connection, a request at a time); p50/p99 and the client's CPU
//                time per request (getrusage of this process: the client's I/O thread and the
//                thread that runs the handlers). frame_loop:2 is the game's setting and the
//                headline: the game's own queue (MainThreadQueue, waiting as the frame loop
//                does when nothing is due), and the waiting thread reads the connection's
//                socket itself (SocketIOOptions::socketWatch with readNow). For comparison:
//                frame_loop:0 hands events to a plain queue on a condition variable,
//                frame_loop:1 to the game's queue with the socket not watched, frame_loop:3
//                with the socket only watched (what a TLS connection gets).
//   Throughput:  `connections` connections, each keeping kWindow requests outstanding (the
//                next one goes out as a reply comes in); requests per second, the client's
//                CPU time per request, and the CPU share of the busiest server process over
//                the same interval (near 1.0: the server, not the client, set the pace).
//   JsRoundTrip / JsThroughput: the same measurements by socket.io-client; with several
//                connections one JavaScript process per connection (a JavaScript program
//                runs one thread per process, ours one I/O thread per connection), so that
//                both sides may use as many cores.
//   RoundTripFloor: a bare blocking WebSocket client on one thread, for scale: what is left
//                of a round trip when the client costs next to nothing (server and kernel).
//   RoundTripPaired: ours (the game's setting) and the floor client, one request each in turn,
//                for the difference between them.
//   Encode/DecodeEvent: the client's own cost per event on the wire, without any I/O.
//
// For throughput the dev server runs as several worker processes on one port (`--workers`,
// default 4, or LETTROVEX_BENCH_WORKERS), each connection served by one of them, so that with
// several connections the server has capacity to spare and the clients are what is measured.
// One connection is always bounded by one single-threaded worker. Round trips all go to a
// second, single-process dev server. Both are warmed up before anything is measured. Both run
// without connection state recovery, which would keep every packet for a replay.
//
// Events reach the benchmark thread through a queue, as they reach the game's main thread.
// Run with --benchmark_repetitions=N --benchmark_enable_random_interleaving=true: the
// summary at the end gives the medians over the repetitions.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/MainThread.h"
#include "platform/socketio/SocketIOClient.h"
#include "platform/socketio/SocketIOProtocol.h"
#include "support/NodeProcess.h"

namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

constexpr int kRounds = 5000;
constexpr int kWarmup = 500;
constexpr int kCount = 20000;  // replies per connection in one throughput run
constexpr int kWindow = 32;    // requests outstanding per connection
constexpr const char* kCode = "CH_SR";

class Queue {
 public:
  // frameLoop: the game's own queue and sleep (MainThreadQueue, as Engine::run sleeps when
  // nothing is due), with the connection's socket watched; else a plain queue on a condition
  // variable.
  // watch 1: the loop reads the socket itself while it waits (the game's setting); 2: it
  // only watches it (as for a TLS connection).
  explicit Queue(bool frameLoop = false, int watch = 0) : frameLoop_(frameLoop), watch_(watch) {}
  int watch() const { return frameLoop_ ? watch_ : 0; }

  lv::MainThreadPoster Poster() {
    if (frameLoop_) return [](std::function<void()> fn) { lv::RunOnMainThread(std::move(fn)); };
    return [this](std::function<void()> fn) {
      {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(fn));
      }
      cv_.notify_one();
    };
  }
  // Runs tasks until `done` holds; false after 20 s without it.
  template <class Pred>
  bool RunUntil(Pred done) {
    auto deadline = std::chrono::steady_clock::now() + 20s;
    if (frameLoop_) {
      auto& main = lv::MainThreadQueue::instance();
      while (!done()) {
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        if (main.waitFor(left)) main.drain();
      }
      return true;
    }
    std::deque<std::function<void()>> batch;
    while (!done()) {
      {
        std::unique_lock lock(mutex_);
        if (!cv_.wait_until(lock, deadline, [&] { return !tasks_.empty(); })) return false;
        batch.swap(tasks_);
      }
      for (auto& t : batch) t();
      batch.clear();
    }
    return true;
  }

 private:
  bool frameLoop_;
  int watch_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
};

// Every run of a benchmark adds its figures; the summary gives medians.
std::map<std::string, std::vector<double>> figures;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Workers() {
  const char* env = std::getenv("LETTROVEX_BENCH_WORKERS");
  int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 4;
}

lv::test::NodeProcess& Server() {
  static lv::test::NodeProcess server(
      std::string(LETTROVEX_SOURCE_DIR) + "/devserver/server.js",
      {"--port", "0", "--seed", "1", "--recovery-ms", "0", "--workers", std::to_string(Workers())});
  return server;
}

// Round trips of every client go to this one server process, so that they all meet the
// same process on the same CPU (with several workers each connection would get the next
// worker in turn, wherever the system happens to run it).
lv::test::NodeProcess& RoundTripServer() {
  static lv::test::NodeProcess server(std::string(LETTROVEX_SOURCE_DIR) + "/devserver/server.js",
                                      {"--port", "0", "--seed", "1", "--recovery-ms", "0"});
  return server;
}

// The server's worker processes: the children of the process we started.
const std::vector<pid_t>& ServerPids() {
  static std::vector<pid_t> pids = [] {
    std::vector<pid_t> out;
    pid_t parent = Server().pid();
    if (DIR* d = opendir("/proc")) {
      while (dirent* e = readdir(d)) {
        pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(f)), {});
        auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) out.push_back(pid);
      }
      closedir(d);
    }
    if (out.empty()) out.push_back(parent);  // a single process serves
    return out;
  }();
  return pids;
}

// utime + stime in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(f)), {});
  auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 0; i < 13 && rest >> field; ++i)
    if (i == 11 || i == 12) ticks += std::atof(field.c_str());
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double OwnCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return s(u.ru_utime) + s(u.ru_stime);
}

std::string NextHash() {
  static uint64_t counter = 0;
  ++counter;
  std::string s;
  for (uint64_t v = counter; v > 0; v /= 36)
    s.insert(s.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[v % 36]);
  return "h" + s;
}

// Built per request, as the request layer and the JavaScript script do.
json Envelope(const std::string& hash) {
  return json{{"action", kCode}, {"hash", hash}, {"data", json::object()}};
}

struct Link {
  std::unique_ptr<lv::SocketIOClient> client;
  bool open = false;
  std::string lastHash;
  int64_t replies = 0;
  int64_t sent = 0;
  int64_t target = 0;

  Link(Queue& queue, int port) {
    lv::SocketIOOptions o;
    o.reconnection = false;
    o.url = "ws://127.0.0.1:" + std::to_string(port);
    if (queue.watch())
      o.socketWatch = [read = queue.watch() == 1](int fd, bool watch, const std::function<void()>& readNow) {
        lv::MainThreadQueue::instance().watch(fd, watch, read ? readNow : nullptr);
      };
    client = std::make_unique<lv::SocketIOClient>(o, queue.Poster());
    client->On("open", [this](const std::string&, const json&) { open = true; });
    client->On("_RCA_", [](const std::string&, const json&) {});
    client->On(kCode, [this](const std::string&, const json& r) {
      ++replies;
      if (auto it = r.find("hash"); it != r.end() && it->is_string()) lastHash = it->get<std::string>();
      if (sent < target) Send();
    });
  }
  void Send() {
    ++sent;
    client->Emit(kCode, Envelope(NextHash()));
  }
};

// A bare blocking WebSocket client on the calling thread (no I/O thread, no queue): the
// floor of a round trip against the server, what is left when the client costs next to
// nothing (server and kernel). For scale only.
class BlockingClient {
 public:
  explicit BlockingClient(int port) : ws_(ioc_) {
    using tcp = boost::asio::ip::tcp;
    ws_.next_layer().connect(
        tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    ws_.next_layer().set_option(tcp::no_delay(true));
    ws_.handshake("127.0.0.1", "/socket.io/?EIO=4&transport=websocket");
    ws_.text(true);
    Next();  // the Engine.IO open packet
    ws_.write(boost::asio::buffer(std::string("40")));
    Next();  // the namespace CONNECT
  }
  // One request, back when its reply is in; throws on a transport error.
  void RoundTrip() {
    static const std::string reply = std::string("42[\"") + kCode + "\"";
    std::string frame = lv::socketio::EncodeEvent(kCode, Envelope(NextHash()));
    ws_.write(boost::asio::buffer(frame));
    for (std::string m = Next(); m.rfind(reply, 0) != 0; m = Next())
      if (m == "2") ws_.write(boost::asio::buffer(std::string("3")));
  }

 private:
  std::string Next() {
    buffer_.consume(buffer_.size());
    ws_.read(buffer_);
    return boost::beast::buffers_to_string(buffer_.data());
  }
  boost::asio::io_context ioc_;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
  boost::beast::flat_buffer buffer_;
};

// One request on `link`, back when its reply has reached the queue's thread.
bool OneRoundTrip(Queue& queue, Link& link) {
  std::string hash = NextHash();
  link.client->Emit(kCode, Envelope(hash));
  return queue.RunUntil([&] { return link.lastHash == hash; });
}

double Micros(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

void BM_RoundTrip(benchmark::State& state) {
  const bool frameLoop = state.range(0) != 0;
  Queue queue(frameLoop, state.range(0) >= 2 ? static_cast<int>(state.range(0)) - 1 : 0);
  Link link(queue, RoundTripServer().port());
  link.client->Connect();
  if (!queue.RunUntil([&] { return link.open; })) return state.SkipWithError("not connected");
  for (int i = 0; i < kWarmup; ++i)
    if (!OneRoundTrip(queue, link)) return state.SkipWithError("reply lost");
  std::vector<double> samples;
  samples.reserve(kRounds);
  const double cpu0 = OwnCpuSeconds();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (!OneRoundTrip(queue, link)) return state.SkipWithError("reply lost");
    samples.push_back(Micros(t0));
  }
  const double cpu = (OwnCpuSeconds() - cpu0) * 1e6 / static_cast<double>(samples.size());
  double p50 = Percentile(samples, 0.5), p99 = Percentile(samples, 0.99);
  static const char* const kWho[] = {"plain", "loop", "ours", "watched"};
  const std::string who = kWho[state.range(0)];
  figures[who + "/p50"].push_back(p50);
  figures[who + "/p99"].push_back(p99);
  figures[who + "/rtcpu"].push_back(cpu);
  state.counters["p50_us"] = p50;
  state.counters["p99_us"] = p99;
  state.counters["cpu_us_per_request"] = cpu;
}
BENCHMARK(BM_RoundTrip)
    ->ArgName("frame_loop")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMicrosecond);

void BM_RoundTripFloor(benchmark::State& state) {
  std::vector<double> samples;
  try {
    BlockingClient client(RoundTripServer().port());
    for (auto _ : state) {
      for (int i = 0; i < kWarmup + kRounds; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        client.RoundTrip();
        if (i >= kWarmup) samples.push_back(Micros(t0));
      }
    }
  } catch (const std::exception& e) {
    return state.SkipWithError(e.what());
  }
  double p50 = Percentile(samples, 0.5);
  figures["floor/p50"].push_back(p50);
  state.counters["p50_us"] = p50;
  state.counters["p99_us"] = Percentile(samples, 0.99);
}
BENCHMARK(BM_RoundTripFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

// Our client and the blocking floor client, one request each in turn on the same server
// process: both meet the same moment-to-moment state of the machine, so the difference between
// them is sharper than between separate runs.
void BM_RoundTripPaired(benchmark::State& state) {
  Queue queue(true, 1);
  Link link(queue, RoundTripServer().port());
  link.client->Connect();
  if (!queue.RunUntil([&] { return link.open; })) return state.SkipWithError("not connected");
  std::vector<double> ours, floor;
  try {
    BlockingClient blocking(RoundTripServer().port());
    for (auto _ : state) {
      for (int i = 0; i < kWarmup + kRounds; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        if (!OneRoundTrip(queue, link)) return state.SkipWithError("reply lost");
        double a = Micros(t0);
        t0 = std::chrono::steady_clock::now();
        blocking.RoundTrip();
        double c = Micros(t0);
        if (i < kWarmup) continue;
        ours.push_back(a);
        floor.push_back(c);
      }
    }
  } catch (const std::exception& e) {
    return state.SkipWithError(e.what());
  }
  state.counters["ours_p50_us"] = Percentile(ours, 0.5);
  state.counters["floor_p50_us"] = Percentile(floor, 0.5);
  figures["paired/ours"].push_back(Percentile(ours, 0.5));
  figures["paired/floor"].push_back(Percentile(floor, 0.5));
}
BENCHMARK(BM_RoundTripPaired)->Iterations(1)->Unit(benchmark::kMillisecond);

// Keeps kWindow requests in flight on every link until `perLink` more replies each.
bool Pump(Queue& queue, std::vector<std::unique_ptr<Link>>& links, int64_t perLink) {
  for (auto& l : links) {
    l->target = l->sent + perLink;
    l->replies = l->sent;  // every earlier request has been answered
  }
  for (auto& l : links)
    for (int i = 0; i < kWindow && l->sent < l->target; ++i) l->Send();
  return queue.RunUntil([&] {
    for (auto& l : links)
      if (l->replies < l->target) return false;
    return true;
  });
}

void BM_Throughput(benchmark::State& state) {
  Queue queue;
  std::vector<std::unique_ptr<Link>> links;
  for (int64_t i = 0; i < state.range(0); ++i)
    links.push_back(std::make_unique<Link>(queue, Server().port()));
  for (auto& l : links) l->client->Connect();
  if (!queue.RunUntil(
          [&] { return std::all_of(links.begin(), links.end(), [](auto& l) { return l->open; }); }))
    return state.SkipWithError("not connected");
  if (!Pump(queue, links, 2000)) return state.SkipWithError("replies lost");  // warm-up
  double rate = 0, cpu = 0, busiest = 0;
  for (auto _ : state) {
    const auto& pids = ServerPids();
    std::vector<double> server0;
    for (pid_t p : pids) server0.push_back(CpuSeconds(p));
    double cpu0 = OwnCpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    if (!Pump(queue, links, kCount)) return state.SkipWithError("replies lost");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double total = static_cast<double>(kCount) * static_cast<double>(links.size());
    rate = total / seconds;
    cpu = (OwnCpuSeconds() - cpu0) * 1e6 / total;
    busiest = 0;
    for (size_t i = 0; i < pids.size(); ++i)
      busiest = std::max(busiest, (CpuSeconds(pids[i]) - server0[i]) / seconds);
  }
  std::string key = "/c" + std::to_string(state.range(0));
  figures["ours/rate" + key].push_back(rate);
  figures["ours/cpu" + key].push_back(cpu);
  figures["ours/server" + key].push_back(busiest);
  state.counters["requests_per_s"] = rate;
  state.counters["cpu_us_per_request"] = cpu;
  state.counters["server_busiest"] = busiest;
}
BENCHMARK(BM_Throughput)
    ->ArgName("connections")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Before anything is measured: every server process answers enough requests for its
// JavaScript engine to have compiled the request path, so that no client meets a cold one.
bool WarmUpServers() {
  Queue queue;
  std::vector<std::unique_ptr<Link>> links;
  for (int i = 0; i < Workers(); ++i) links.push_back(std::make_unique<Link>(queue, Server().port()));
  links.push_back(std::make_unique<Link>(queue, RoundTripServer().port()));
  for (auto& l : links) l->client->Connect();
  if (!queue.RunUntil(
          [&] { return std::all_of(links.begin(), links.end(), [](auto& l) { return l->open; }); }))
    return false;
  return Pump(queue, links, kCount);
}

void BM_EncodeEvent(benchmark::State& state) {
  const json envelope = Envelope("h12345");
  for (auto _ : state) benchmark::DoNotOptimize(lv::socketio::EncodeEvent(kCode, envelope));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeEvent);

void BM_DecodeEvent(benchmark::State& state) {
  const std::string frame =
      R"(2["request",{"hash":"h12345","servertime":1700000000.123,"data":{"player":{"pid":"p1","pn":"Işıl","level":7}}}])";
  for (auto _ : state) benchmark::DoNotOptimize(lv::socketio::ParsePacket(frame));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeEvent);

std::optional<json> RunJs(int port, const std::string& args) {
  std::string cmd = "node '" + std::string(LETTROVEX_SOURCE_DIR) + "/bench/socketio_js_client.js' --port " +
                    std::to_string(port) + " " + args;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  if (pclose(p) != 0) return std::nullopt;
  auto j = json::parse(out, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  return j;
}

void BM_JsRoundTrip(benchmark::State& state) {
  for (auto _ : state) {
    auto j = RunJs(RoundTripServer().port(), "--mode roundtrip --rounds " + std::to_string(kRounds));
    if (!j) return state.SkipWithError("socketio_js_client.js failed");
    for (const char* key : {"p50", "p99"}) {
      double v = j->value(std::string(key) + "_us", 0.0);
      figures[std::string("js/") + key].push_back(v);
      state.counters[std::string(key) + "_us"] = v;
    }
    const double cpu = j->value("cpu_us_per_request", 0.0);
    figures["js/rtcpu"].push_back(cpu);
    state.counters["cpu_us_per_request"] = cpu;
  }
}
BENCHMARK(BM_JsRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_JsThroughput(benchmark::State& state) {
  std::string pids;
  for (pid_t p : ServerPids()) pids += (pids.empty() ? "" : ",") + std::to_string(p);
  for (auto _ : state) {
    // One process per connection.
    auto j =
        RunJs(Server().port(), "--mode throughput --connections 1 --processes " +
                                   std::to_string(state.range(0)) + " --window " + std::to_string(kWindow) +
                                   " --count " + std::to_string(kCount) + " --server-pids " + pids);
    if (!j) return state.SkipWithError("socketio_js_client.js failed");
    std::string key = "/c" + std::to_string(state.range(0));
    for (auto [field, name] : {std::pair{"requests_per_s", "rate"}, std::pair{"cpu_us_per_request", "cpu"},
                               std::pair{"server_busiest", "server"}}) {
      double v = j->value(field, 0.0);
      figures[std::string("js/") + name + key].push_back(v);
      state.counters[field] = v;
    }
  }
}
BENCHMARK(BM_JsThroughput)
    ->ArgName("connections")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The system's load averages (1, 5, 15 minutes): the machine is shared, and figures are only
// comparable with the load they were taken at.
std::string LoadAverage() {
  std::ifstream f("/proc/loadavg");
  double a = 0, b = 0, c = 0;
  if (!(f >> a >> b >> c)) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", a, b, c);
  return text;
}

int main(int argc, char** argv) {
  spdlog::set_level(spdlog::level::off);  // the game switches the log off as well
  const std::string loadBefore = LoadAverage();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!WarmUpServers()) {
    std::fprintf(stderr, "the dev server did not answer the warm-up\n");
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nload average before: %s, after: %s\n", loadBefore.c_str(), LoadAverage().c_str());
  auto m = [](const std::string& key) { return Median(figures[key]); };
  if (figures.count("ours/p50") && figures.count("js/p50")) {
    std::printf(
        "\nmedians of %zu / %zu runs (ours / socket.io-client); round trips against one dev server "
        "process, throughput against %d workers\n",
        figures["ours/p50"].size(), figures["js/p50"].size(), Workers());
    std::printf(
        "one connection, one request at a time, the game's setting (the frame loop's queue, the socket "
        "read by the waiting loop): round trip p50 ours %.1f us, "
        "socket.io-client %.1f us, ratio %.2f (target <= 0.80); CPU per request ours %.1f us, "
        "socket.io-client %.1f us, ratio %.2f (target <= 1.00)\n",
        m("ours/p50"), m("js/p50"), m("ours/p50") / m("js/p50"), m("ours/rtcpu"), m("js/rtcpu"),
        m("ours/rtcpu") / m("js/rtcpu"));
    std::printf("round trip p99: ours %.1f us, socket.io-client %.1f us\n", m("ours/p99"), m("js/p99"));
    for (auto [key, what] :
         {std::pair{"plain", "handed to a plain queue on a condition variable"},
          std::pair{"loop", "through the frame loop's queue, socket not watched"},
          std::pair{"watched", "through the frame loop's queue, socket only watched (as for TLS)"}}) {
      const std::string k(key);
      if (!figures.count(k + "/p50")) continue;
      std::printf("%s: p50 %.1f us, ratio %.2f; CPU per request %.1f us, ratio %.2f; p99 %.1f us\n", what,
                  m(k + "/p50"), m(k + "/p50") / m("js/p50"), m(k + "/rtcpu"),
                  m(k + "/rtcpu") / m("js/rtcpu"), m(k + "/p99"));
    }
    if (figures.count("floor/p50"))
      std::printf(
          "round trip p50 of a bare blocking client on one thread (the floor): %.1f us, %.2f of "
          "socket.io-client's\n",
          m("floor/p50"), m("floor/p50") / m("js/p50"));
  }
  if (figures.count("paired/ours"))
    std::printf("in turn, request by request: ours %.1f us, floor %.1f us\n", m("paired/ours"),
                m("paired/floor"));
  for (const char* c : {"/c1", "/c4"}) {
    std::string k(c);
    if (!figures.count("ours/rate" + k) || !figures.count("js/rate" + k)) continue;
    std::printf(
        "%s connection(s) x %d outstanding (socket.io-client: one process per connection): ours %.0f req/s "
        "(%.1f us CPU/req, busiest server process %.0f %%), socket.io-client %.0f req/s (%.1f us CPU/req, "
        "busiest server process %.0f %%); rate ratio %.2f, CPU ratio %.2f\n",
        c + 2, kWindow, m("ours/rate" + k), m("ours/cpu" + k), 100 * m("ours/server" + k), m("js/rate" + k),
        m("js/cpu" + k), 100 * m("js/server" + k), m("ours/rate" + k) / m("js/rate" + k),
        m("ours/cpu" + k) / m("js/cpu" + k));
  }
  return 0;
}
