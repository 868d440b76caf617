// Our Socket.IO client against the real socket.io 4 server on loopback, and the official
// JavaScript client (bench/socketio_js_client.js) against the same server in the same run.
//
//   RoundTrip:  one request at a time, emit -> "_RCA_" -> reply; p50/p99 in microseconds.
//   Throughput: 20 000 requests emitted at once until every reply is in; requests per second.
//   PushBurst:  the server pushes 20 000 events at once; events per second received.
//   JsClient:   the same two measurements by socket.io-client, run as a node child process.
//   Encode/DecodeEvent: the client's own cost per event on the wire, without any I/O (the
//   loopback figures above are bounded by the single-threaded Node server).
//
// Events reach the benchmark thread through a queue, as they reach the game's main thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "../tests/interop/socketio/NodeProcess.h"
#include "platform/socketio/SocketIOClient.h"
#include "platform/socketio/SocketIOProtocol.h"

namespace {

using json = nlohmann::ordered_json;
using namespace std::chrono_literals;

constexpr int kRounds = 5000;
constexpr int kWarmup = 500;
constexpr int kBurst = 20000;

class Queue {
 public:
  lv::MainThreadPoster Poster() {
    return [this](std::function<void()> fn) {
      {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(fn));
      }
      cv_.notify_one();
    };
  }
  // Runs tasks until `done` holds; false after 10 s without it.
  template <class Pred>
  bool RunUntil(Pred done) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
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
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
};

// Every run of a benchmark adds its figure; the summary gives medians, so that
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true evens out a noisy machine.
struct Figures {
  std::vector<double> p50, p99, rate, pushRate;
};
Figures ours, theirs;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

lv::testing::NodeProcess& Server() {
  static lv::testing::NodeProcess server(std::string(LETTROVEX_SOURCE_DIR) + "/tests/interop/socketio/echo_server.js",
                                         {"--port", "0"});
  return server;
}

struct Connected {
  Queue queue;
  std::unique_ptr<lv::SocketIOClient> client;
  bool open = false;
  std::string lastHash;
  int replies = 0;
  int pushes = 0;

  explicit Connected(int64_t busyPollUs = lv::SocketIOOptions{}.busyPollWindow.count()) {
    lv::SocketIOOptions o;
    o.busyPollWindow = std::chrono::microseconds(busyPollUs);
    o.url = "ws://127.0.0.1:" + std::to_string(Server().port());
    client = std::make_unique<lv::SocketIOClient>(o, queue.Poster());
    client->On("open", [this](const std::string&, const json&) { open = true; });
    client->On("request", [this](const std::string&, const json& r) {
      ++replies;
      if (auto it = r.find("hash"); it != r.end() && it->is_string()) lastHash = it->get<std::string>();
    });
    client->On("_RCA_", [](const std::string&, const json&) {});
    client->On("burst_item", [this](const std::string&, const json&) { ++pushes; });
    client->Connect();
    queue.RunUntil([this] { return open; });
  }
};

json Envelope(int i) {
  std::string hash = "h" + std::to_string(i);
  return json{{"action", "request"}, {"hash", hash}, {"data", {{"i", i}}}};
}

void BM_RoundTrip(benchmark::State& state) {
  Connected c(state.range(0));
  if (!c.open) return state.SkipWithError("not connected");
  for (int i = 0; i < kWarmup; ++i) {
    c.client->Emit("request", Envelope(i));
    std::string want = "h" + std::to_string(i);
    c.queue.RunUntil([&] { return c.lastHash == want; });
  }
  std::vector<double> samples;
  samples.reserve(kRounds);
  int i = kWarmup;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    c.client->Emit("request", Envelope(i));
    std::string want = "h" + std::to_string(i);
    if (!c.queue.RunUntil([&] { return c.lastHash == want; })) return state.SkipWithError("reply lost");
    samples.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    ++i;
  }
  std::sort(samples.begin(), samples.end());
  double p50 = samples[samples.size() / 2];
  double p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  if (state.range(0) == lv::SocketIOOptions{}.busyPollWindow.count()) {
    ours.p50.push_back(p50);
    ours.p99.push_back(p99);
  }
  state.counters["p50_us"] = p50;
  state.counters["p99_us"] = p99;
}
// The default (no busy polling), and a 200 us window for comparison.
BENCHMARK(BM_RoundTrip)->ArgName("busy_poll_us")->Arg(0)->Arg(200)->Iterations(kRounds)->Unit(benchmark::kMicrosecond);

void BM_Throughput(benchmark::State& state) {
  Connected c;
  if (!c.open) return state.SkipWithError("not connected");
  // Built beforehand, as the JavaScript script builds its envelopes in the loop too; the
  // encoding is part of Emit and is measured.
  std::vector<json> envelopes;
  for (int i = 0; i < kBurst; ++i) envelopes.push_back(Envelope(i));
  int64_t done = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int target = c.replies + kBurst;
    for (const auto& e : envelopes) c.client->Emit("request", e);
    if (!c.queue.RunUntil([&] { return c.replies >= target; })) return state.SkipWithError("replies lost");
    done += kBurst;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double rate = static_cast<double>(done) / seconds;
  ours.rate.push_back(rate);
  state.counters["requests_per_s"] = rate;
}
BENCHMARK(BM_Throughput)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PushBurst(benchmark::State& state) {
  Connected c;
  if (!c.open) return state.SkipWithError("not connected");
  int64_t done = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int target = c.pushes + kBurst;
    c.client->Emit("burst", json{{"count", kBurst}});
    if (!c.queue.RunUntil([&] { return c.pushes >= target; })) return state.SkipWithError("pushes lost");
    done += kBurst;
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  double rate = static_cast<double>(done) / seconds;
  ours.pushRate.push_back(rate);
  state.counters["events_per_s"] = rate;
}
BENCHMARK(BM_PushBurst)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_EncodeEvent(benchmark::State& state) {
  const json envelope = Envelope(12345);
  for (auto _ : state) benchmark::DoNotOptimize(lv::socketio::EncodeEvent("request", envelope));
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

void BM_JsClient(benchmark::State& state) {
  std::string cmd = "node '" + std::string(LETTROVEX_SOURCE_DIR) + "/bench/socketio_js_client.js' --port " +
                    std::to_string(Server().port()) + " --rounds " + std::to_string(kRounds) + " --count " +
                    std::to_string(kBurst) + " --repeat 5";
  for (auto _ : state) {
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return state.SkipWithError("cannot run node");
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    if (pclose(p) != 0) return state.SkipWithError("socketio_js_client.js failed");
    auto j = json::parse(out, nullptr, false);
    if (!j.is_object()) return state.SkipWithError("unexpected output");
    for (auto [key, list] : {std::pair{"p50_us", &theirs.p50}, std::pair{"p99_us", &theirs.p99},
                             std::pair{"requests_per_s", &theirs.rate}, std::pair{"push_events_per_s", &theirs.pushRate}}) {
      list->push_back(j.value(key, 0.0));
      state.counters[key] = list->back();
    }
  }
}
BENCHMARK(BM_JsClient)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!ours.p50.empty() && !theirs.p50.empty() && !ours.rate.empty() && !ours.pushRate.empty()) {
    double p50 = Median(ours.p50), jp50 = Median(theirs.p50);
    double rate = Median(ours.rate), jrate = Median(theirs.rate);
    double push = Median(ours.pushRate), jpush = Median(theirs.pushRate);
    std::printf("\nmedians of %zu / %zu runs (ours / socket.io-client)\n", ours.p50.size(), theirs.p50.size());
    std::printf("round trip p50: ours %.1f us, socket.io-client %.1f us, ratio %.2f (target <= 0.80)\n", p50, jp50,
                p50 / jp50);
    std::printf("round trip p99: ours %.1f us, socket.io-client %.1f us\n", Median(ours.p99), Median(theirs.p99));
    std::printf("requests: ours %.0f req/s, socket.io-client %.0f req/s, ratio %.2f (target >= 1.50)\n", rate, jrate,
                rate / jrate);
    std::printf("pushed events: ours %.0f ev/s, socket.io-client %.0f ev/s, ratio %.2f\n", push, jpush, push / jpush);
  }
  return 0;
}
