// libFuzzer target: a byte stream as a server may send it, taken apart by the client's frame
// reader. The first byte chooses where the stream is cut into reads; whatever the cuts, the
// frames that come out must be the same as from the stream read whole, nothing comes after an
// error, and no message is over the limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/socketio/WebSocketFrames.h"

using namespace lv::websocket_frames;

namespace {

constexpr std::size_t kLimit = 4096;

void TakeAll(Reader& r, std::vector<Frame>& out) {
  Frame f;
  while (r.Next(f)) {
    if ((f.kind == Frame::Kind::Text || f.kind == Frame::Kind::Binary) && f.payload.size() > kLimit)
      __builtin_trap();
    if (!out.empty() && out.back().kind == Frame::Kind::Error) __builtin_trap();  // nothing after an error
    out.push_back(f);
  }
  if (r.Buffered() > r.Held()) __builtin_trap();
}

bool Same(const std::vector<Frame>& a, const std::vector<Frame>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].payload != b[i].payload || a[i].closeCode != b[i].closeCode)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + data[0] % 17;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  Reader whole(kLimit);
  whole.Feed(stream);
  std::vector<Frame> a;
  TakeAll(whole, a);

  Reader pieces(kLimit);
  std::vector<Frame> b;
  for (std::size_t at = 0; at < stream.size(); at += step) {
    pieces.Feed(stream.substr(at, step));
    TakeAll(pieces, b);
  }
  if (!Same(a, b)) __builtin_trap();
  return 0;
}
