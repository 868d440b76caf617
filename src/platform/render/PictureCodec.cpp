#include "platform/render/PictureCodec.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace lv {
namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

uint32_t Be32(std::string_view b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint32_t Be16(std::string_view b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 8) | uint32_t(uint8_t(b[at + 1]));
}

bool PngSize(std::string_view b, int* w, int* h) {
  // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
  if (b.size() < 33 || Be32(b, 8) != 13 || b.substr(12, 4) != "IHDR") return false;
  const uint32_t pw = Be32(b, 16), ph = Be32(b, 20);
  if (pw == 0 || ph == 0 || pw > 0x7fffffffu || ph > 0x7fffffffu) return false;
  *w = static_cast<int>(pw);
  *h = static_cast<int>(ph);
  return true;
}

struct JpegFrame {
  int w = 0, h = 0;
  int components = 0;
  bool progressive = false;
};

bool JpegHeader(std::string_view b, JpegFrame* out) {
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (uint8_t(b[i]) != 0xff) return false;
    const uint8_t marker = uint8_t(b[i + 1]);
    if (marker == 0xff) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {  // no length
      i += 2;
      continue;
    }
    if (marker == 0xd9 || marker == 0xda) return false;  // image data before any frame header
    const uint32_t len = Be16(b, i + 2);
    if (len < 2) return false;
    const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (frame) {
      if (i + 10 > b.size() || len < 8) return false;
      const int fh = static_cast<int>(Be16(b, i + 5)), fw = static_cast<int>(Be16(b, i + 7));
      if (fw == 0 || fh == 0) return false;  // a height given later (DNL) is not supported here
      out->w = fw;
      out->h = fh;
      out->components = uint8_t(b[i + 9]);
      // SOF2, SOF6, SOF10, SOF14: the decoder keeps every coefficient of the picture.
      out->progressive = marker == 0xc2 || marker == 0xc6 || marker == 0xca || marker == 0xce;
      return true;
    }
    i += 2 + len;
  }
  return false;
}

bool JpegSize(std::string_view b, int* w, int* h) {
  JpegFrame f;
  if (!JpegHeader(b, &f)) return false;
  *w = f.w;
  *h = f.h;
  return true;
}

bool IsChunkLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A JPEG that stops before its end marker is a cut download; libjpeg would fill the rest grey
// and call it a picture.
bool JpegHasEnd(std::string_view b) {
  const size_t from = b.size() > 64 ? b.size() - 64 : 2;
  for (size_t i = b.size(); i-- > from + 1;)
    if (uint8_t(b[i - 1]) == 0xff && uint8_t(b[i]) == 0xd9) return true;
  return false;
}

void InitDecoders() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// An SDL stream that appends what is written to a string.
SDL_RWops* StringWriter(std::string* out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = out;
  rw->size = [](SDL_RWops* ctx) -> Sint64 {
    return static_cast<std::string*>(ctx->hidden.unknown.data1)->size();
  };
  rw->seek = [](SDL_RWops* ctx, Sint64, int whence) -> Sint64 {
    // Encoders only ask where they are; writing is append-only.
    auto* s = static_cast<std::string*>(ctx->hidden.unknown.data1);
    return whence == RW_SEEK_CUR || whence == RW_SEEK_END ? static_cast<Sint64>(s->size()) : -1;
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t num) -> size_t {
    static_cast<std::string*>(ctx->hidden.unknown.data1)->append(static_cast<const char*>(p), size * num);
    return num;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

}  // namespace

PictureFormat SniffPictureFormat(std::string_view b) {
  if (b.size() >= 8 && b.substr(0, 8) == std::string_view(reinterpret_cast<const char*>(kPngSignature), 8))
    return PictureFormat::Png;
  if (b.size() >= 3 && uint8_t(b[0]) == 0xff && uint8_t(b[1]) == 0xd8 && uint8_t(b[2]) == 0xff)
    return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

bool CheckPngChunks(std::string_view b, std::string* critical, std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (SniffPictureFormat(b) != PictureFormat::Png) return fail("not a PNG picture");
  std::string kept(b.substr(0, 8));
  size_t at = 8;
  bool sawData = false;
  for (bool first = true;; first = false) {
    if (b.size() - at < 12) return fail("PNG chunk cut short");
    const uint32_t length = Be32(b, at);
    // The length never exceeds 2^31 - 1, and the chunk (length, type, data, CRC) fits what is left.
    if (length > 0x7fffffffu) return fail("PNG chunk length out of range");
    if (length > b.size() - at - 12) return fail("PNG chunk runs past the end of the file");
    const std::string_view type = b.substr(at + 4, 4);
    if (!std::all_of(type.begin(), type.end(), IsChunkLetter)) return fail("PNG chunk type invalid");
    if (first != (type == "IHDR")) return fail(first ? "PNG without IHDR first" : "PNG with a second IHDR");
    const bool isCritical = type[0] >= 'A' && type[0] <= 'Z';
    if (type == "IDAT") sawData = true;
    if (isCritical || type == "tRNS") kept.append(b.substr(at, 12 + length));
    at += 12 + length;
    if (type == "IEND") break;
  }
  if (!sawData) return fail("PNG without image data");
  if (critical) *critical = std::move(kept);
  return true;
}

long long EstimateDecodeBytes(std::string_view bytes) {
  int w = 0, h = 0;
  JpegFrame frame;
  switch (SniffPictureFormat(bytes)) {
    case PictureFormat::Png:
      if (!PngSize(bytes, &w, &h)) return -1;
      // The bytes and their copy without ancillary chunks, the surface and its ARGB copy.
      return 2ll * static_cast<long long>(bytes.size()) + 8ll * w * h;
    case PictureFormat::Jpeg: {
      if (!JpegHeader(bytes, &frame)) return -1;
      long long total = static_cast<long long>(bytes.size()) + 8ll * frame.w * frame.h;
      if (frame.progressive) {
        // 64 coefficients of 2 bytes per 8 x 8 block and component (subsampling ignored: an
        // upper bound).
        const long long blocks = ((frame.w + 7ll) / 8) * ((frame.h + 7ll) / 8);
        total += blocks * 64 * 2 * std::max(1, frame.components);
      }
      return total;
    }
    case PictureFormat::Unknown:
      break;
  }
  return -1;
}

bool ReadPictureSize(std::string_view bytes, int* width, int* height) {
  int w = 0, h = 0;
  bool ok = false;
  switch (SniffPictureFormat(bytes)) {
    case PictureFormat::Png:
      ok = PngSize(bytes, &w, &h);
      break;
    case PictureFormat::Jpeg:
      ok = JpegSize(bytes, &w, &h);
      break;
    case PictureFormat::Unknown:
      break;
  }
  if (ok) {
    if (width) *width = w;
    if (height) *height = h;
  }
  return ok;
}

DecodedPicture DecodePicture(std::string_view bytes, const PictureLimits& limits) {
  DecodedPicture out;
  const PictureFormat format = SniffPictureFormat(bytes);
  if (format == PictureFormat::Unknown) {
    out.error = bytes.empty() ? "no bytes" : "not a PNG or JPEG picture";
    return out;
  }
  int w = 0, h = 0;
  if (!ReadPictureSize(bytes, &w, &h)) {
    out.error = "unreadable picture header";
    return out;
  }
  if (w > limits.maxSide || h > limits.maxSide || static_cast<long long>(w) * h > limits.maxPixels) {
    out.error = "picture too large (" + std::to_string(w) + " x " + std::to_string(h) + ")";
    return out;
  }
  if (const long long need = EstimateDecodeBytes(bytes); need > limits.maxDecodeBytes) {
    out.error = "picture needs too much memory to decode (" + std::to_string(need >> 20) + " MiB)";
    return out;
  }
  if (format == PictureFormat::Jpeg && !JpegHasEnd(bytes)) {
    out.error = "cut JPEG picture";
    return out;
  }
  // A chunk that claims more bytes than the file has made the decoder wait for them for ever.
  std::string png;
  if (format == PictureFormat::Png) {
    if (!CheckPngChunks(bytes, &png, &out.error)) return out;
    bytes = png;
  }
  InitDecoders();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    out.error = SDL_GetError();
    return out;
  }
  SurfacePtr decoded(IMG_LoadTyped_RW(rw, 1, format == PictureFormat::Png ? "PNG" : "JPG"));
  if (!decoded) {
    out.error = std::string("undecodable picture: ") + IMG_GetError();
    return out;
  }
  if (decoded->w != w || decoded->h != h) {
    out.error = "picture size differs from its header";
    return out;
  }
  out.surface.reset(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!out.surface) out.error = SDL_GetError();
  return out;
}

bool EncodePictureForCache(SDL_Surface* surface, std::string* out, std::string* error) {
  if (!surface || !out) {
    if (error) *error = "no picture";
    return false;
  }
  InitDecoders();
  out->clear();
  SDL_RWops* rw = StringWriter(out);
  if (!rw) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const bool png = surface->w <= kCachePngMaxSide || surface->h <= kCachePngMaxSide;
  const int rc = png ? IMG_SavePNG_RW(surface, rw, 1) : IMG_SaveJPG_RW(surface, rw, 1, kCacheJpegQuality);
  if (rc != 0 || out->empty()) {
    if (error) *error = std::string("cannot encode the picture: ") + IMG_GetError();
    out->clear();
    return false;
  }
  return true;
}

SpritePtr MakePictureSprite(std::string name, DecodedPicture&& picture) {
  if (!picture.surface) return nullptr;
  return std::make_shared<Sprite>(std::move(name), picture.surface.release());
}

}  // namespace lv
