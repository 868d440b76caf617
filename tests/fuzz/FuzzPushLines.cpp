// libFuzzer target: a push-notification stream as a service may send it, split into lines by the
// push layer's reader and each line read as JSON. The first byte chooses where the stream is cut
// into network reads; whatever the cuts, the same lines come out as from the stream read whole,
// and the reader refuses at the same point. No line is empty, longer than the limit or holds a
// line feed. A line that reads as JSON dumps and reads back to the same text (bad characters in
// its strings became U+FFFD, so the dump is valid UTF-8 and reads again).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/DesktopPush.h"
#include "platform/services/JsonUtil.h"

namespace {

struct Read {
  std::vector<std::string> lines;
  bool ok = true;
};

void Check(std::string_view line) {
  if (line.empty() || line.size() > lv::PushLineReader::kMaxLine) __builtin_trap();
  if (line.find('\n') != std::string_view::npos) __builtin_trap();
  lv::Json value;
  if (!lv::json::Parse(line, value)) return;
  const std::string dumped = lv::json::Dump(value);
  lv::Json again;
  if (!lv::json::Parse(dumped, again) || lv::json::Dump(again) != dumped) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 23;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  Read whole;
  {
    lv::PushLineReader reader;
    whole.ok = reader.Feed(stream, [&](std::string_view l) {
      Check(l);
      whole.lines.emplace_back(l);
    });
  }
  Read pieces;
  {
    lv::PushLineReader reader;
    for (std::size_t at = 0; at < stream.size() && pieces.ok; at += step)
      pieces.ok =
          reader.Feed(stream.substr(at, step), [&](std::string_view l) { pieces.lines.emplace_back(l); });
  }
  if (whole.ok != pieces.ok || whole.lines != pieces.lines) __builtin_trap();
  return 0;
}
