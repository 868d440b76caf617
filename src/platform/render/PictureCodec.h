// Pictures from the network and the picture cache: PNG and JPEG only, checked before they are
// decoded (what a server sends may be an error page, a cut file or a header that claims a
// surface of gigabytes), decoded by SDL_image into ARGB surfaces, and encoded for the cache.
// Safe on any thread: nothing here touches a renderer.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Sprite.h"

namespace lv {

enum class PictureFormat { Unknown, Png, Jpeg };

// The format by its first bytes (the cache's ".lvimg" files hold either).
PictureFormat SniffPictureFormat(std::string_view bytes);

struct PictureLimits {
  int maxSide = 4096;             // pixels, either side
  long long maxPixels = 8 << 20;  // width x height: 32 MiB as a surface
  // What the decode may hold at once (EstimateDecodeBytes): the bytes, the decoded surface, its
  // ARGB copy and, for a progressive JPEG, the decoder's coefficients of the whole picture.
  long long maxDecodeBytes = 96ll << 20;
};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

struct DecodedPicture {
  SurfacePtr surface;  // ARGB8888; null on failure
  std::string error;   // why there is no surface
  explicit operator bool() const { return surface != nullptr; }
};

// The width and height a PNG's header or a JPEG's frame header declares; false when the bytes
// are not a PNG or JPEG whose header can be read.
bool ReadPictureSize(std::string_view bytes, int* width, int* height);

// A PNG's chunk structure, walked within the file's bytes: IHDR first, every chunk's length
// within what is left of the file, a type of four letters, image data, and IEND. On success
// `critical` holds the PNG with only the chunks the decoder needs (the critical ones and tRNS):
// text, profiles and the rest never reach it. False with the reason otherwise.
bool CheckPngChunks(std::string_view bytes, std::string* critical, std::string* error);

// The bytes a decode of these bytes holds at its peak (see PictureLimits::maxDecodeBytes); -1
// when the header cannot be read.
long long EstimateDecodeBytes(std::string_view bytes);

// Checks the bytes (a PNG or a JPEG, complete, its chunks within the file, within the pixel and
// memory ceilings) and decodes them.
DecodedPicture DecodePicture(std::string_view bytes, const PictureLimits& limits = {});

// The cache's encoding: PNG when either side is 256 pixels or less (lossless for small
// pictures), else JPEG at quality 75. False (and a reason) when the encoder fails.
bool EncodePictureForCache(SDL_Surface* surface, std::string* out, std::string* error = nullptr);
inline constexpr int kCachePngMaxSide = 256;
inline constexpr int kCacheJpegQuality = 75;

// A sprite made from a decoded picture (takes the surface).
SpritePtr MakePictureSprite(std::string name, DecodedPicture&& picture);

}  // namespace lv
