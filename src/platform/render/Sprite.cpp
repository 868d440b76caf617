/*
 * Turns a sprite's surface into what gets drawn: a plain texture, or a picture scaled whole, cut
 * round or composed from nine slices, as a texture or as SoftPixels. A request checks the size,
 * looks through the sprite's own list of kept pictures and, on a miss, makes the picture and hands
 * it to keepTexture or keepSoft, which store it. A process-wide generation number tells whether a
 * stored texture still exists or went with its renderer. Sprites take no lock for their lists; the
 * library of named sprites guards only its map.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "platform/render/SoftBlit.h"

namespace lv {

namespace {
// Textures are stamped with this number when they are made. A stamp that differs means the texture
// has already gone with its renderer, so it must be neither drawn nor destroyed.
std::atomic<unsigned> gRendererGeneration{1};
std::atomic<std::uint64_t> gSpriteSerial{0};
}  // namespace

// A pixelsPerUnit of zero or less becomes 1, because width() and height() divide by it.
Sprite::Sprite(std::string name, SDL_Surface* surface, float pixelsPerUnit)
    : name_(std::move(name)),
      serial_(gSpriteSerial.fetch_add(1) + 1),
      surface_(surface),
      ppu_(pixelsPerUnit > 0 ? pixelsPerUnit : 1.f) {
  // Surfaces that are not 4 bytes per pixel, have no alpha mask or cannot be locked are not
  // scanned: opaque_ stays false and they are blended as usual.
  if (surface_ && surface_->format->BytesPerPixel == 4 && surface_->format->Amask &&
      SDL_LockSurface(surface_) == 0) {
    opaque_ = true;
    const Uint32 amask = surface_->format->Amask;
    for (int y = 0; y < surface_->h && opaque_; ++y) {
      // The pitch counts bytes and may exceed w * 4, so the row is found through a byte pointer
      // before the cast.
      const auto* row =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch);
      for (int x = 0; x < surface_->w; ++x)
        if ((row[x] & amask) != amask) {
          opaque_ = false;
          break;
        }
    }
    SDL_UnlockSurface(surface_);
  }
}

Sprite::~Sprite() {
  // Must come before surface_ is freed: soft pixels kept at the sprite's own size may read that
  // surface in place.
  dropScaled();
  if (texture_ && generation_ == gRendererGeneration.load()) SDL_DestroyTexture(texture_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Sprite::RendererDestroyed() { gRendererGeneration.fetch_add(1); }

SDL_Texture* Sprite::texture(SDL_Renderer* renderer) {
  if (!surface_ || !renderer) return nullptr;
  const unsigned gen = gRendererGeneration.load();
  if (texture_ && generation_ == gen && textureRenderer_ == renderer) return texture_;
  // A texture of the current generation made for another renderer is destroyed. One of an older
  // generation is just overwritten, since destroying it again would touch freed memory.
  if (texture_ && generation_ == gen) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTextureFromSurface(renderer, surface_);
  if (texture_) {
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  }
  textureRenderer_ = renderer;
  generation_ = gen;
  return texture_;
}

void Sprite::dropScaled() {
  const bool live = scaledGeneration_ == gRendererGeneration.load();
  // Entries with soft pixels have no texture; clearing the list releases them.
  for (auto& s : scaled_)
    if (s.texture && live) SDL_DestroyTexture(s.texture);
  scaled_.clear();
}

Sprite::Scaled* Sprite::find(int w, int h, const int cuts[4], bool soft) {
  for (size_t i = 0; i < scaled_.size(); ++i) {
    const Scaled& s = scaled_[i];
    // The kind is part of the key, so a texture and soft pixels of the same size and cuts are two
    // entries.
    if (s.w != w || s.h != h || (s.soft != nullptr) != soft || !std::equal(s.cuts, s.cuts + 4, cuts))
      continue;
    // The most recently used last.
    std::rotate(scaled_.begin() + static_cast<std::ptrdiff_t>(i),
                scaled_.begin() + static_cast<std::ptrdiff_t>(i) + 1, scaled_.end());
    // With A B C D kept, a hit on B leaves A C D B. The pointer holds only until the list changes
    // again.
    return &scaled_.back();
  }
  return nullptr;
}

SDL_Texture* Sprite::findScaled(SDL_Renderer* renderer, int w, int h, const int cuts[4]) {
  const unsigned gen = gRendererGeneration.load();
  if (scaledRenderer_ != renderer || scaledGeneration_ != gen) {
    // Runs before the new generation is stored; the other way round, dropScaled would take stale
    // textures for live ones and destroy them twice.
    dropScaled();
    scaledRenderer_ = renderer;
    scaledGeneration_ = gen;
  }
  const Scaled* s = find(w, h, cuts, false);
  return s ? s->texture : nullptr;
}

// No renderer or generation to compare here: soft pixels are plain memory and do not depend on a
// renderer.
const SoftPixels* Sprite::findSoft(int w, int h, const int cuts[4]) {
  const Scaled* s = find(w, h, cuts, true);
  return s ? s->soft.get() : nullptr;
}

void Sprite::keepScaled(const Scaled& s) {
  // A few sizes per sprite are plenty (board sizes, rack, zoom); a button sprite is drawn at
  // more sizes, each small. The least recently used go first.
  auto pixels = [this] {
    long long n = 0;
    for (const Scaled& k : scaled_) n += static_cast<long long>(k.w) * k.h;
    return n;
  };
  // Makes room before adding, by count and by total area. Two pictures of 1440 x 3200 hold
  // 9,216,000 pixels; one more of 1440 x 1000 would make 10,656,000, above the limit of
  // 10,485,760, so the front entry goes. Pictures handed out earlier may be freed here, so callers
  // should ask again rather than hold on to them.
  while (!scaled_.empty() && (scaled_.size() >= 16 || pixels() + static_cast<long long>(s.w) * s.h >
                                                          static_cast<long long>(kMostScaledPixels))) {
    if (scaled_.front().texture && scaledGeneration_ == gRendererGeneration.load())
      SDL_DestroyTexture(scaled_.front().texture);
    scaled_.erase(scaled_.begin());
  }
  scaled_.push_back(s);
}

// Takes over `made` and frees it whether or not the upload works; null passes through, so a failed
// build can be handed straight in. findScaled must have run first, as it sets the renderer and
// generation this texture is later judged by.
SDL_Texture* Sprite::keepTexture(SDL_Renderer* renderer, SDL_Surface* made, int w, int h, const int cuts[4]) {
  if (!made) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, made);
  SDL_FreeSurface(made);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  Scaled kept{w, h, t};
  std::copy(cuts, cuts + 4, kept.cuts);
  keepScaled(kept);
  return t;
}

const SoftPixels* Sprite::keepSoft(SoftPixels* made, int w, int h, const int cuts[4]) {
  if (!made) return nullptr;
  Scaled kept{w, h, nullptr};
  std::copy(cuts, cuts + 4, kept.cuts);
  // The list's copy of `kept` shares this ownership, which keeps `made` valid after the return.
  kept.soft.reset(made);
  keepScaled(kept);
  return made;
}

SDL_Surface* Sprite::scaledSurface(int w, int h) const {
  // The stretch needs both surfaces in the same 32-bit format, hence the source's own format here
  // and the BytesPerPixel checks in the callers.
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface_->format->format);
  if (dst && SDL_SoftStretchLinear(surface_, nullptr, dst, nullptr) != 0) {
    SDL_FreeSurface(dst);
    return nullptr;
  }
  return dst;
}

namespace {
// Passed where the nine-slice calls pass their cuts, so all kinds of picture share one list and
// one lookup.
constexpr int kWhole[4] = {-1, -1, -1, -1};
constexpr int kRound[4] = {-2, -2, -2, -2};  // kept beside the plain and sliced sizes
}  // namespace

SDL_Texture* Sprite::textureAt(SDL_Renderer* renderer, int w, int h) {
  if (!surface_ || !renderer || w <= 0 || h <= 0) return nullptr;
  if ((w == surface_->w && h == surface_->h) || w * h > kMostScaledPixels ||
      surface_->format->BytesPerPixel != 4)
    return texture(renderer);
  if (SDL_Texture* t = findScaled(renderer, w, h, kWhole)) return t;
  SDL_Texture* t = keepTexture(renderer, scaledSurface(w, h), w, h, kWhole);
  // When scaling fails, the renderer scales the plain texture instead. The failure is not
  // remembered, so the next call tries again.
  return t ? t : texture(renderer);
}

const SoftPixels* Sprite::softAt(int w, int h) {
  if (!surface_ || w <= 0 || h <= 0 || w * h > kMostScaledPixels || surface_->format->BytesPerPixel != 4)
    return nullptr;
  if (const SoftPixels* p = findSoft(w, h, kWhole)) return p;
  // From leaves the surface with the sprite, while Take below hands the new one over to the
  // SoftPixels.
  if (w == surface_->w && h == surface_->h) return keepSoft(SoftPixels::From(surface_), w, h, kWhole);
  return keepSoft(SoftPixels::Take(scaledSurface(w, h)), w, h, kWhole);
}

namespace {
// The middle part of `src` at w : h, scaled smoothly to w x h (RGBA32).
SDL_Surface* ScaledMiddle(SDL_Surface* src, int w, int h) {
  SDL_Surface* from = src->format->format == SDL_PIXELFORMAT_RGBA32
                          ? src
                          : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  if (!from) return nullptr;
  SDL_Rect part{0, 0, from->w, from->h};
  // Compares the two aspect ratios by cross-multiplying, in 64 bits. For a 300 x 200 source and a
  // 100 x 100 target, 30000 > 20000: the source is too wide, so part.w = 200 and part.x = 50. The
  // max keeps at least one pixel when an extreme ratio rounds down to zero.
  if (static_cast<int64_t>(from->w) * h > static_cast<int64_t>(from->h) * w) {
    part.w = std::max(1, static_cast<int>(static_cast<int64_t>(from->h) * w / h));
    part.x = (from->w - part.w) / 2;
  } else {
    part.h = std::max(1, static_cast<int>(static_cast<int64_t>(from->w) * h / w));
    part.y = (from->h - part.h) / 2;
  }
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (dst && SDL_SoftStretchLinear(from, &part, dst, nullptr) != 0) {
    SDL_FreeSurface(dst);
    dst = nullptr;
  }
  if (from != src) SDL_FreeSurface(from);
  return dst;
}

// Multiplies the alpha of an RGBA32 surface by how much of each pixel lies inside the ellipse
// of its rect: a smooth edge one pixel wide.
void CutRound(SDL_Surface* s) {
  const float rx = s->w / 2.0f, ry = s->h / 2.0f, r = std::min(rx, ry);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    const float ny = (y + 0.5f - ry) / ry;
    for (int x = 0; x < s->w; ++x) {
      const float nx = (x + 0.5f - rx) / rx;
      // The distance from the centre is 1 on the ellipse itself, which gives 0.5: an alpha of 255
      // there becomes 128. Half a pixel further in it is kept whole, half a pixel further out it
      // is 0, measured along the shorter half-axis.
      const float inside = (1 - std::sqrt(nx * nx + ny * ny)) * r + 0.5f;  // pixels from the edge
      const float cover = std::clamp(inside, 0.0f, 1.0f);
      uint8_t& a = row[x * 4 + 3];
      a = static_cast<uint8_t>(std::lround(a * cover));
    }
  }
  SDL_UnlockSurface(s);
}
}  // namespace

SDL_Surface* Sprite::roundSurface(int w, int h) const {
  // ScaledMiddle returns a new surface each time, so the cut never reaches the sprite's own
  // pixels.
  SDL_Surface* dst = ScaledMiddle(surface_, w, h);
  if (dst) CutRound(dst);
  return dst;
}

SDL_Texture* Sprite::roundTextureAt(SDL_Renderer* renderer, int w, int h) {
  if (!surface_ || !renderer || w <= 0 || h <= 0 || w * h > kMostScaledPixels) return nullptr;
  if (SDL_Texture* t = findScaled(renderer, w, h, kRound)) return t;
  return keepTexture(renderer, roundSurface(w, h), w, h, kRound);
}

const SoftPixels* Sprite::softRoundAt(int w, int h) {
  if (!surface_ || w <= 0 || h <= 0 || w * h > kMostScaledPixels) return nullptr;
  if (const SoftPixels* p = findSoft(w, h, kRound)) return p;
  return keepSoft(SoftPixels::Take(roundSurface(w, h)), w, h, kRound);
}

SDL_Surface* Sprite::slicedSurface(int w, int h, const int cutX[2], const int cutY[2]) const {
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface_->format->format);
  if (!dst) return nullptr;
  SDL_FillRect(dst, nullptr, 0);
  const int W = surface_->w, H = surface_->h;
  // The borders split the source and the cuts split the target. A 30 x 30 sprite with borders of
  // 10, made at 100 x 40 with cuts 10, 90 and 10, 30, keeps its 10 x 10 corners while the middle
  // stretches to 80 x 20.
  const int sx[4] = {0, border.l, W - border.r, W}, sy[4] = {0, border.t, H - border.b, H};
  const int dx[4] = {0, cutX[0], cutX[1], w}, dy[4] = {0, cutY[0], cutY[1], h};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      SDL_Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      SDL_Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      // A border of zero or cuts that meet leave a slice empty; it is skipped, and whatever no
      // slice covers keeps the zeros of the fill.
      if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      if (SDL_SoftStretchLinear(surface_, &s, dst, &d) != 0) {
        SDL_FreeSurface(dst);
        return nullptr;
      }
    }
  }
  return dst;
}

SDL_Texture* Sprite::slicedAt(SDL_Renderer* renderer, int w, int h, const int cutX[2], const int cutY[2]) {
  if (!surface_ || !renderer || w <= 0 || h <= 0 || w * h > kMostScaledPixels ||
      surface_->format->BytesPerPixel != 4)
    return nullptr;
  // The key holds the cuts but not `border`, so the border must be settled before the first call.
  const int cuts[4] = {cutX[0], cutX[1], cutY[0], cutY[1]};
  if (SDL_Texture* t = findScaled(renderer, w, h, cuts)) return t;
  return keepTexture(renderer, slicedSurface(w, h, cutX, cutY), w, h, cuts);
}

const SoftPixels* Sprite::softSlicedAt(int w, int h, const int cutX[2], const int cutY[2]) {
  if (!surface_ || w <= 0 || h <= 0 || w * h > kMostScaledPixels || surface_->format->BytesPerPixel != 4)
    return nullptr;
  const int cuts[4] = {cutX[0], cutX[1], cutY[0], cutY[1]};
  if (const SoftPixels* p = findSoft(w, h, cuts)) return p;
  return keepSoft(SoftPixels::Take(slicedSurface(w, h, cutX, cutY)), w, h, cuts);
}

SpriteLibrary& SpriteLibrary::Instance() {
  static SpriteLibrary library;
  return library;
}

void SpriteLibrary::Add(const SpritePtr& sprite) {
  if (!sprite) return;
  std::lock_guard lock(mutex_);
  // A sprite of the same name is replaced; the old one lives on while someone still holds it.
  sprites_[sprite->name()] = sprite;
}

SpritePtr SpriteLibrary::Get(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = sprites_.find(name);
  // The pointer is copied under the lock, so the sprite outlasts a later Clear or replacement.
  return it == sprites_.end() ? nullptr : it->second;
}

bool SpriteLibrary::Has(const std::string& name) const {
  std::lock_guard lock(mutex_);
  return sprites_.count(name) != 0;
}

size_t SpriteLibrary::Count() const {
  std::lock_guard lock(mutex_);
  return sprites_.size();
}

// Must not be called from inside ForEach, which holds the same non-recursive mutex while it runs
// its callback.
void SpriteLibrary::Clear() {
  std::lock_guard lock(mutex_);
  sprites_.clear();
}

}  // namespace lv
