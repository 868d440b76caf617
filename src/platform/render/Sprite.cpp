/*
 * Keeps each picture as an SDL surface and turns it into textures only when a renderer asks.
 * texture() holds one full-size texture; textureAt() holds a short list of scaled copies and falls
 * back to texture() when it cannot or need not scale. Both compare a renderer pointer and a global
 * generation count, raised by RendererDestroyed(), to tell whether their textures still exist.
 * SpriteLibrary maps names to shared sprites under a mutex.
 */
#include "platform/render/Sprite.h"

#include <atomic>
#include <utility>

namespace lv {

namespace {
std::atomic<unsigned> gRendererGeneration{1};
std::atomic<std::uint64_t> gSpriteSerial{0};
}  // namespace

Sprite::Sprite(std::string name, SDL_Surface* surface, float pixelsPerUnit)
    : name_(std::move(name)),
      serial_(gSpriteSerial.fetch_add(1) + 1),
      surface_(surface),
      ppu_(pixelsPerUnit > 0 ? pixelsPerUnit : 1.f) {
  // The scan reads each pixel as one Uint32, so only a 4-byte surface with an alpha mask is
  // checked. Other surfaces keep opaque_ false.
  if (surface_ && surface_->format->BytesPerPixel == 4 && surface_->format->Amask &&
      SDL_LockSurface(surface_) == 0) {
    opaque_ = true;
    const Uint32 amask = surface_->format->Amask;
    for (int y = 0; y < surface_->h && opaque_; ++y) {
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
  dropScaled();
  // Once the generation has moved on, the renderer has already freed this texture, and destroying
  // it here would free it twice.
  if (texture_ && generation_ == gRendererGeneration.load()) SDL_DestroyTexture(texture_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Sprite::RendererDestroyed() { gRendererGeneration.fetch_add(1); }

SDL_Texture* Sprite::texture(SDL_Renderer* renderer) {
  if (!surface_ || !renderer) return nullptr;
  const unsigned gen = gRendererGeneration.load();
  if (texture_ && generation_ == gen && textureRenderer_ == renderer) return texture_;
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
  if (scaledGeneration_ == gRendererGeneration.load())
    for (auto& s : scaled_) SDL_DestroyTexture(s.texture);
  scaled_.clear();
}

SDL_Texture* Sprite::textureAt(SDL_Renderer* renderer, int w, int h) {
  if (!surface_ || !renderer || w <= 0 || h <= 0) return nullptr;
  if ((w == surface_->w && h == surface_->h) || w * h > 2048 * 2048 || surface_->format->BytesPerPixel != 4)
    return texture(renderer);
  const unsigned gen = gRendererGeneration.load();
  if (scaledRenderer_ != renderer || scaledGeneration_ != gen) {
    // dropScaled() tests the old scaledGeneration_, so it must run before the two fields change.
    // Otherwise pointers freed along with the old renderer would be destroyed again.
    dropScaled();
    scaledRenderer_ = renderer;
    scaledGeneration_ = gen;
  }
  for (auto& s : scaled_)
    if (s.w == w && s.h == h) return s.texture;
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, surface_->format->format);
  if (!dst) return texture(renderer);
  if (SDL_SoftStretchLinear(surface_, nullptr, dst, nullptr) != 0) {
    SDL_FreeSurface(dst);
    return texture(renderer);
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, dst);
  SDL_FreeSurface(dst);
  if (!t) return texture(renderer);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  // The front is the oldest copy added, not the least used: with six sizes stored, a seventh
  // destroys the first, whose pointer must not be used afterwards.
  if (scaled_.size() >= 6) {  // a few sizes per sprite are plenty (board sizes, rack, zoom)
    SDL_DestroyTexture(scaled_.front().texture);
    scaled_.erase(scaled_.begin());
  }
  scaled_.push_back({w, h, t});
  return t;
}

SpriteLibrary& SpriteLibrary::Instance() {
  static SpriteLibrary library;
  return library;
}

void SpriteLibrary::Add(const SpritePtr& sprite) {
  if (!sprite) return;
  std::lock_guard lock(mutex_);
  // A second sprite of the same name replaces the first, which lives on while someone else still
  // holds it.
  sprites_[sprite->name()] = sprite;
}

SpritePtr SpriteLibrary::Get(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = sprites_.find(name);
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

void SpriteLibrary::Clear() {
  std::lock_guard lock(mutex_);
  sprites_.clear();
}

}  // namespace lv
