// libFuzzer target: the request layer against a hostile server. The input is a script, one
// step a line:
//   req CODE               the game sends request CODE (callbacks read the reply as screens do)
//   ack N                  the server acknowledges request number N (in the order they left)
//   ev NAME N JSON         the server sends event NAME with the JSON text as its argument; with
//                          N >= 0 and an object, "hash" is set to request N's hash
//   time S                 S seconds pass (the watchdog runs)
// The JSON goes through the same parser as every frame. Nothing may crash, hang, throw or trip
// the sanitizers.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzWorld.h"
#include "net/ServerOnlineAction.h"
#include "net/ServerRequest.h"

using namespace lv;

namespace {

std::string_view Word(std::string_view& line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  const size_t end = line.find(' ');
  std::string_view w = line.substr(0, end);
  line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
  return w;
}

long Number(std::string_view w, long fallback) {
  long v = fallback;
  std::from_chars(w.data(), w.data() + w.size(), v);
  return v;
}

// What a screen does with a reply: reads under "data" and walks what it finds.
void ReadReply(const Json& reply) {
  const Json* data = json::Find(reply, "data");
  if (!data) return;
  (void)json::GetInt(*data, "count");
  (void)json::GetString(*data, "error");
  if (const Json* list = json::Find(*data, "list"); list && list->is_array())
    for (const Json& item : *list) (void)json::GetString(item, "pid");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static fuzz::World& world = fuzz::World::Get();
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  std::vector<std::string> hashes;
  size_t seen = 0;
  int steps = 0;
  while (!input.empty() && steps++ < 200) {
    const size_t nl = input.find('\n');
    std::string_view line = input.substr(0, nl);
    input = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);
    const std::string_view op = Word(line);
    if (op == "req") {
      const std::string code(Word(line));
      SocketController::Request(code, Json::object(), ReadReply,
                                [](const std::string& error) { (void)error.size(); });
    } else if (op == "ack") {
      const long n = Number(Word(line), -1);
      if (n >= 0 && static_cast<size_t>(n) < hashes.size())
        world.fake->Deliver(ServerOnlineAction::RECEIVED_CLIENT_ACTION(),
                            Json{{"hash", hashes[static_cast<size_t>(n)]}});
    } else if (op == "ev") {
      const std::string name(Word(line));
      const long n = Number(Word(line), -1);
      Json arg;
      if (!json::Parse(line, arg)) continue;  // refused as the client refuses the frame
      if (n >= 0 && static_cast<size_t>(n) < hashes.size() && arg.is_object())
        arg["hash"] = hashes[static_cast<size_t>(n)];
      world.fake->Deliver(name, arg);
    } else if (op == "time") {
      const long s = Number(Word(line), 1);
      world.Step(static_cast<double>(s < 0 ? 0 : s > 120 ? 120 : s));
    }
    world.Step(0.02);
    // Requests are numbered in the order they left, the layer's own (CH_SK, CH_SR, LG_LV) too.
    for (const auto& sent = world.fake->emitted; seen < sent.size(); ++seen)
      hashes.push_back(json::GetString(sent[seen].second, "hash"));
  }
  world.Reset();
  return 0;
}
