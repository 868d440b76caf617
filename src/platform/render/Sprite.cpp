#include "platform/render/Sprite.h"

#include <atomic>
#include <utility>

namespace lv {

namespace {
std::atomic<unsigned> gRendererGeneration{1};
}

Sprite::Sprite(std::string name, SDL_Surface* surface, float pixelsPerUnit)
    : name_(std::move(name)), surface_(surface), ppu_(pixelsPerUnit > 0 ? pixelsPerUnit : 1.f) {}

Sprite::~Sprite() {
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

SpriteLibrary& SpriteLibrary::Instance() {
  static SpriteLibrary library;
  return library;
}

void SpriteLibrary::Add(const SpritePtr& sprite) {
  if (!sprite) return;
  std::lock_guard lock(mutex_);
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
