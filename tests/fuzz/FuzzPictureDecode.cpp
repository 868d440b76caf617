// libFuzzer target: bytes as a picture server or a damaged cache file may hold them, checked and
// decoded by the client's picture codec (under small ceilings, so that a run stays quick). A
// picture that comes out is never larger than the ceilings or its header, is ARGB, and its PNG
// passed the chunk check; a refused one always says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/PictureCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  lv::PictureLimits limits;
  limits.maxSide = 512;
  limits.maxPixels = 256 * 256;
  limits.maxDecodeBytes = 4 << 20;
  lv::DecodedPicture picture = lv::DecodePicture(bytes, limits);
  if (!picture) {
    if (picture.error.empty()) __builtin_trap();
    return 0;
  }
  int w = 0, h = 0;
  if (!lv::ReadPictureSize(bytes, &w, &h)) __builtin_trap();
  const SDL_Surface* s = picture.surface.get();
  if (s->w != w || s->h != h || w > limits.maxSide || h > limits.maxSide ||
      static_cast<long long>(w) * h > limits.maxPixels)
    __builtin_trap();
  if (s->format->format != SDL_PIXELFORMAT_ARGB8888) __builtin_trap();
  if (lv::EstimateDecodeBytes(bytes) > limits.maxDecodeBytes) __builtin_trap();
  if (lv::SniffPictureFormat(bytes) == lv::PictureFormat::Png) {
    std::string critical, error;
    if (!lv::CheckPngChunks(bytes, &critical, &error)) __builtin_trap();
    if (critical.size() > bytes.size()) __builtin_trap();
  }
  return 0;
}
